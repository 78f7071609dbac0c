// Images: the bitmap goes to a PBM file, placed in a \makebox with the
// pbmfile= special of the dviout family.
#include "image/bitmap.h"
#include "text/sjis.h"
#include "writers/tpic/tpic_writer.h"

namespace kestrode {

void TpicWriter::draw_image(const ImageElement& image) {
    const ConverterOptions& o = ctx_.options;
    if (o.comments) {
        comment_start();
        out_.line(sj<"(21)イメージ(">(), image.width, "x", image.rows, ")\n");
    }
    if (image.bitmap == nullptr) return;  // -t, or a size refused
    if (!next_image_file_name(naming_)) return;
    std::string name = naming_.name;
    if (!write_pbm_file(ctx_, name, *image.bitmap)) return;

    Point p1 = image.low, p2 = image.high;
    int16_t w = sub16(p2.x, p1.x);
    int16_t h = sub16(p2.y, p1.y);
    out_.line(indent(), "\\put(", p1.x, ",", neg16(p2.y), "){%\n");
    out_.line(indent(), "\\makebox(", w, ",", h, ")[lt]{%\n");
    if (o.latex_scalable) {
        auto points = static_cast<int64_t>(w / 1000.0 * 72.27);
        out_.line(indent(), "\\DRHcomp{\\DRHi}{", Unsigned16{as_u16(points)}, "}%\n");
        out_.line(indent(), "\\special{pbmfile=", name, ",hsize=\\the\\DRHi pt}}}%\n");
    } else {
        out_.line(indent(), "\\special{pbmfile=", name, ",hsize=", Fixed{w / 1000.0, 4}, "in}}}%\n");
    }
}

}  // namespace kestrode
