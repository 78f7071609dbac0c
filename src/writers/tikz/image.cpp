// Images: each bitmap goes to STEM-N.png (1 bit a pixel) and STEM-N.eps
// beside the output, N counting from 1 without limit, and the picture
// includes STEM-N without an extension at the image's rectangle. graphicx
// then takes the PNG with pdfTeX, LuaTeX, XeTeX and dvipdfmx, and the EPS
// with dvips, which reads no PNG. An image whose PNG cannot be written
// gets no lines; one whose EPS cannot is still drawn for the PDF engines.
//
// With --output-dir the images lie beside the figure, which a document
// elsewhere inputs as DIR/FIG.tex: the name is then read after
// \kestrodeimagedir, which kestrode.sty's \kestrodeinput sets to DIR/ and
// which is otherwise the directory LaTeX (2020-10 on) says the figure was
// input from. Each image node provides it itself, so that it holds in any
// group the picture may put the node in.
#include <algorithm>
#include <cstdlib>

#include "image/bitmap.h"
#include "image/png.h"
#include "image/side_file.h"
#include "text/sjis.h"
#include "writers/tikz/tikz_writer.h"

namespace kestrode {

std::string TikzWriter::next_image_stem() {
    std::string stem = ctx_.output_stem;
    if (stem.empty()) {
        stem = ctx_.base_name;
        std::size_t dot = stem.rfind('.');
        if (dot != std::string::npos) stem.resize(dot);
    }
    // \includegraphics reads the name as TeX: keep to characters that
    // mean nothing to it, in every engine and encoding.
    for (char& c : stem) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '+' || c == '.';
        if (!plain) c = '_';
    }
    if (stem.empty()) stem = "image";
    return stem + "-" + std::to_string(++images_);
}

void TikzWriter::draw_image(const ImageElement& image) {
    if (ctx_.options.comments) {
        out_.put("% ");
        put_line_text(sj<"(21)イメージ(">());
        out_.line(image.width, "x", image.rows, ")\n");
    }
    if (image.bitmap == nullptr) return;
    int x0 = std::min(image.low.x, image.high.x), y0 = std::min(image.low.y, image.high.y);
    int w = std::abs(int{image.high.x} - int{image.low.x}), h = std::abs(int{image.high.y} - int{image.low.y});
    if (w == 0 || h == 0) return;  // nothing to see, and graphicx cannot scale to it
    const ImageBitmap& bitmap = *image.bitmap;
    if (bitmap.pixel_width <= 0 || bitmap.rows <= 0) return;  // no file has a picture of no pixels
    std::string stem = next_image_stem();
    ++tex_nodes_;
    // Both files are written as they are made, holding no copy of either.
    if (!write_side_file_with(ctx_, stem + ".png", [&bitmap](Writer& out) { write_png(bitmap, out); })) return;
    write_side_file_with(ctx_, stem + ".eps", [&bitmap](Writer& out) { write_eps(bitmap, out); });
    out_.line("\\node[kestrode image] at (", x0, ",", y0, ") {");
    const bool beside = !ctx_.output_stem.empty();  // set by --output-dir alone
    if (beside)
        out_.put("\\providecommand\\kestrodeimagedir{\\ifdefined\\CurrentFilePath"
                 "\\ifx\\CurrentFilePath\\empty\\else\\CurrentFilePath/\\fi\\fi}%\n");
    out_.line("\\includegraphics[width=", w, "\\kestrodeunit,height=", h, "\\kestrodeunit]{",
              beside ? "\\kestrodeimagedir " : "", stem, "}};\n");
}

}  // namespace kestrode
