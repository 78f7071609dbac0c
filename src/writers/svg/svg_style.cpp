// The style sheet at the top of the document. Every line kind, pen, colour
// and mark is named once here as a class, so that a user restyles every
// thick line, or every red, in one place:
//   l        a stroked line, arc or outline: no fill, butt caps
//   w0-w2    pens 細線 中太 太線 (6, 12, 18 milli-inches)
//   k0-k6    line kinds (k0 is solid)
//   k1w0...  the dash pattern of a line kind drawn with a pen, as one class
//            (LibreOffice takes no selector of two classes)
//   c0-c6    colours 青 赤 紫 緑 水 黄 黒白, as the `color` the shapes use;
//            all black without --color
//   m mf mo  a point mark, filled or open, drawn with the thinnest pen
//   f        a fill (its grey or tint is the element's own fill attribute)
//   t        texts: 10 pt in a Japanese serif font
//   i        images: pixels kept sharp when scaled (optimizeSpeed for SVG 1.1
//            viewers, pixelated for browsers; librsvg 2.54 smooths them anyway)
// A dot is a dash as long as the pen is wide, never a zero-length dash.
#include <cmath>

#include "driver/context.h"
#include "writers/common/geometry.h"
#include "writers/svg/svg_document.h"
#include "writers/svg/svg_number.h"

namespace kestrode::svg {

void put_hex_colour(Writer& out, const geometry::Rgb& c) {
    static constexpr char digits[] = "0123456789abcdef";
    out.put('#');
    for (double v : {c.r, c.g, c.b}) {
        long b = std::lround(std::fmin(1.0, std::fmax(0.0, v)) * 255);
        out.put(digits[b >> 4]);
        out.put(digits[b & 15]);
    }
}

void SvgWriter::write_style() {
    Writer& out = out_;
    out.put("<style type=\"text/css\"><![CDATA[\n"
            ".l{fill:none;stroke:currentColor}\n"
            ".m{stroke:currentColor;stroke-width:");
    put_number(out, geometry::kMarkPen);
    out.put("px}\n.mf{fill:currentColor}\n.mo{fill:none}\n.f{stroke:none}\n");
    for (int w = 0; w < 3; ++w) {
        out.line(".w", w, "{stroke-width:");
        put_number(out, geometry::kPenWidth[w]);
        out.put("px}\n");
    }
    for (int w = 0; w < 3; ++w) {
        for (uint16_t k = 1; k < 7; ++k) {
            geometry::DashPattern d = geometry::dash_pattern(k, geometry::kPenWidth[w]);
            if (d.count == 0) continue;
            out.line(".k", static_cast<int>(k), "w", w, "{stroke-dasharray:");
            for (int i = 0; i < d.count; ++i) {
                if (i > 0) out.put(',');
                put_number(out, d.length[i]);
            }
            out.put("}\n");
        }
    }
    for (uint16_t c = 0; c < 7; ++c) {
        out.line(".c", static_cast<int>(c), "{color:");
        put_hex_colour(out, geometry::stroke_colour(c, ctx_.options.colour));
        out.put("}\n");
    }
    out.put(".t{fill:#000;font-size:");
    put_number(out, 10 * 1000 / 72.27);
    out.put("px;font-family:IPAMincho,'IPA明朝','Noto Serif CJK JP','Source Han Serif JP',"
            "'Hiragino Mincho ProN','Yu Mincho','MS Mincho',serif}\n"
            ".i{image-rendering:optimizeSpeed;image-rendering:pixelated}\n"
            "]]></style>\n");
}

}  // namespace kestrode::svg
