// Arcs, circles and ellipses: the ar special, turned with rt.
#include <cmath>

#include "text/sjis.h"
#include "writers/tpic/tpic_writer.h"

namespace kestrode {

namespace {

// Degrees to radians with pi cut to six decimals, as the format's tools did.
double radians(int16_t degrees) { return degrees * 3.141592 / 180.0; }

// atan2 whose zero first operand, of either sign, gives pi for a negative
// second operand and 0 otherwise (never -pi, never a negative zero).
double angle_of(double y, double x) {
    if (y == 0.0) return x < 0.0 ? 3.141592653589793 : 0.0;
    return std::atan2(y, x);
}

}  // namespace

void TpicWriter::draw_arc(const ArcElement& arc) {
    const ElementAttributes& a = arc.attributes;
    if (ctx_.options.comments) {
        comment_start();
        out_.line(sj<"( 4)円弧:">(), kColourNames[a.colour], "\n");
    }
    set_pen(a.width);

    Point c = arc.centre;
    int16_t rx = arc.rx, ry = arc.ry;
    double start = radians(arc.start);
    double end = radians(arc.end);
    double turn = radians(arc.turn);
    bool turned = arc.turn != 0 && !ctx_.options.plain_tpic;
    bool m = ctx_.options.latex_scalable;

    if (turned) {
        if (m) {
            write_centre(c);
            out_.line(indent(), "\\special{rt \\the\\DRHi\\space\\the\\DRHii\\space", Fixed{turn, 4},
                      "}%\n");
        } else {
            out_.line(indent(), "\\special{rt ", c.x, " ", c.y, " ", Fixed{turn, 4}, "}%\n");
        }
    }
    if (rx != ry) {
        // The direction seen from the centre becomes the ellipse's parameter.
        start = angle_of(rx * std::sin(start), ry * std::cos(start));
        end = angle_of(rx * std::sin(end), ry * std::cos(end));
    }
    if (m) {
        write_centre(c);
        out_.line(indent(), "\\DRHcomp{\\DRHiii}{", rx, "}%\n");
        out_.line(indent(), "\\DRHcomp{\\DRHiv}{", ry, "}%\n");
        out_.line(indent(),
                  "\\special{ar \\the\\DRHi\\space\\the\\DRHii\\space\\the\\DRHiii\\space"
                  "\\the\\DRHiv\\space",
                  Fixed{start, 4}, " ", Fixed{end, 4}, "}%\n");
    } else {
        out_.line(indent(), "\\special{ar ", c.x, " ", c.y, " ", rx, " ", ry, " ", Fixed{start, 4}, " ",
                  Fixed{end, 4}, "}%\n");
    }
    if (turned) {
        if (m) {
            write_centre(c);
            out_.line(indent(), "\\special{rt \\the\\DRHi\\space\\the\\DRHii\\space0}%\n");
        } else {
            out_.line(indent(), "\\special{rt ", c.x, " ", c.y, " 0}%\n");
        }
    }
}

}  // namespace kestrode
