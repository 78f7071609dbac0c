// Arcs (kind 4): +4 line kind (validated only), +5 packed colour/width,
// +6 centre x, +8 centre y, +10 radius x, +12 radius y, +14 start, +16 end,
// +18 rotation, angles in whole degrees. Read in order without a seek.
#include <cmath>

#include "convert/attributes.h"
#include "convert/converters.h"
#include "driver/context.h"
#include "drawing/mapping.h"
#include "text/sjis.h"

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

void write_centre(Context& ctx, int16_t cx, int16_t cy) {
    ctx.out.line(ctx.indent(), "\\DRHcomp{\\DRHi}{", cx, "}%\n");
    ctx.out.line(ctx.indent(), "\\DRHcomp{\\DRHii}{", cy, "}%\n");
}

}  // namespace

void convert_arc(Context& ctx) {
    ElementAttributes a = read_attributes(ctx, sj<"線種">(), sj<"線幅">());
    Writer& out = ctx.out;
    if (ctx.options.comments) {
        ctx.comment_start();
        out.line(sj<"( 4)円弧:">(), colour_names[a.colour], "\n");
    }
    set_pen(ctx, a.width);

    DrawingReader& in = ctx.input;
    Point c;
    c.x = in.word();
    c.y = in.word();
    map_point(ctx, c);
    int16_t rx = scale_length(ctx, in.word());
    int16_t ry = scale_length(ctx, in.word());
    double start = radians(in.word());
    double end = radians(in.word());
    int16_t rotation = in.word();
    double turn = radians(rotation);
    bool turned = rotation != 0 && !ctx.options.plain_tpic;
    bool m = ctx.options.latex_scalable;

    if (turned) {
        if (m) {
            write_centre(ctx, c.x, c.y);
            out.line(ctx.indent(), "\\special{rt \\the\\DRHi\\space\\the\\DRHii\\space",
                     Fixed{turn, 4}, "}%\n");
        } else {
            out.line(ctx.indent(), "\\special{rt ", c.x, " ", c.y, " ", Fixed{turn, 4}, "}%\n");
        }
    }
    if (rx != ry) {
        // The direction seen from the centre becomes the ellipse's parameter.
        start = angle_of(rx * std::sin(start), ry * std::cos(start));
        end = angle_of(rx * std::sin(end), ry * std::cos(end));
    }
    if (m) {
        write_centre(ctx, c.x, c.y);
        out.line(ctx.indent(), "\\DRHcomp{\\DRHiii}{", rx, "}%\n");
        out.line(ctx.indent(), "\\DRHcomp{\\DRHiv}{", ry, "}%\n");
        out.line(ctx.indent(),
                 "\\special{ar \\the\\DRHi\\space\\the\\DRHii\\space\\the\\DRHiii\\space"
                 "\\the\\DRHiv\\space",
                 Fixed{start, 4}, " ", Fixed{end, 4}, "}%\n");
    } else {
        out.line(ctx.indent(), "\\special{ar ", c.x, " ", c.y, " ", rx, " ", ry, " ",
                 Fixed{start, 4}, " ", Fixed{end, 4}, "}%\n");
    }
    if (turned) {
        if (m) {
            write_centre(ctx, c.x, c.y);
            out.line(ctx.indent(), "\\special{rt \\the\\DRHi\\space\\the\\DRHii\\space0}%\n");
        } else {
            out.line(ctx.indent(), "\\special{rt ", c.x, " ", c.y, " 0}%\n");
        }
    }
}

}  // namespace kestrode
