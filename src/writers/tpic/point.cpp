// Points: every point is a full circle; kinds 0 to 3 are filled black.
#include "text/sjis.h"
#include "writers/tpic/tpic_writer.h"

namespace kestrode {

void TpicWriter::draw_point(const PointElement& point) {
    const ElementAttributes& a = point.attributes;
    Point p = point.centre;
    int16_t r = point.radius;
    if (ctx_.options.comments) {
        comment_start();
        // For a point the width attribute selects the size name, which is why the pen below is set
        // to 0 and not to it.
        out_.line(sj<"( 0)点(">(), kPointSizeNames[a.width], kPointKindNames[a.kind], "):",
                  kColourNames[a.colour], "\n");
    }
    // Has to precede the circle, since sh shades the next figure drawn.
    if (a.kind <= 3) out_.line(indent(), "\\special{sh 1.0}%\n");
    set_pen(0);
    if (ctx_.options.latex_scalable) {
        out_.line(indent(), "\\DRHcomp{\\DRHi}{", p.x, "}\\DRHcomp{\\DRHii}{", p.y,
                  "}\\DRHcomp{\\DRHiii}{", r, "}%\n");
        // \DRHiii is read twice, once for each radius; 0.0 to 6.2832 is a whole turn in radians.
        out_.line(indent(),
                  "\\special{ar \\the\\DRHi\\space\\the\\DRHii\\space\\the\\DRHiii\\space"
                  "\\the\\DRHiii\\space 0.0 6.2832}%\n");
    } else {
        out_.line(indent(), "\\special{ar ", p.x, " ", p.y, " ", r, " ", r, " 0.0 6.2832}%\n");
    }
}

}  // namespace kestrode
