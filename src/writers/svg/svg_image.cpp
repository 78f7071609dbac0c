// Images, embedded: the bitmap as a 1-bit PNG in a data: URL, so that the
// SVG needs no file beside it. Placed as the tpic output places its PBM:
// the top left corner at the rectangle's, as wide as the rectangle, as tall
// as the bitmap's proportions make it; drawn with hard pixel edges where
// the viewer allows it (class i of the style sheet).
#include <string>

#include "elements/wrap.h"
#include "image/bitmap.h"
#include "image/png.h"
#include "writers/svg/svg_document.h"
#include "writers/svg/svg_number.h"

namespace kestrode::svg {

void SvgWriter::draw_image(const ImageElement& image) {
    if (comments_) comment() += "(21)イメージ(" + std::to_string(image.width) + "x" + std::to_string(image.rows) + ")";
    int16_t w = sub16(image.high.x, image.low.x);
    const ImageBitmap* bitmap = image.bitmap != nullptr && w > 0 ? image.bitmap : nullptr;
    if (bitmap == nullptr || bitmap->pixel_width <= 0 || bitmap->rows <= 0) {
        // Nothing to draw: the decoder has reported a bad size.
        if (comments_) out_.line("<!-- ", comment_, " -->\n");
        return;
    }
    Writer& out = out_;
    out.line("<image class=\"i\" x=\"", image.low.x, "\" y=\"", image.low.y, "\" width=\"", w, "\" height=\"");
    put_number(out, static_cast<double>(w) * bitmap->rows / bitmap->pixel_width);
    out.put("\" preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64,");
    write_png_base64(*bitmap, out);
    out.put('"');
    close("image");
}

}  // namespace kestrode::svg
