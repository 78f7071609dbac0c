// Straight lines and polylines, and the vertex writers that fills share.
//
// Straight line (kind 1): +4 line kind, +5 packed colour/width, +6 x1, +8 y1,
// +10 x2, +12 y2. Polyline (kind 6): +4, +5 as above, +6 unsigned vertex
// count n, +8 n vertices of x then y.
#include "convert/attributes.h"
#include "convert/converters.h"
#include "driver/context.h"
#include "drawing/mapping.h"
#include "text/sjis.h"

namespace kestrode {

void emit_vertex(Context& ctx, int16_t x, int16_t y) {
    Writer& out = ctx.out;
    if (ctx.options.latex_scalable) {
        out.line(ctx.indent(), "\\DRHcomp{\\DRHi}{", x, "}\\DRHcomp{\\DRHii}{", y, "}%\n");
        out.line(ctx.indent(), "\\special{pa \\the\\DRHi\\space\\the\\DRHii}%\n");
    } else {
        out.line(ctx.indent(), "\\special{pa ", x, " ", y, "}%\n");
    }
}

void emit_path(Context& ctx, uint16_t count, bool close) {
    ctx.spend(16 * uint64_t{count});  // up to some 110 bytes a vertex with -m
    Point first, previous;
    for (uint32_t i = 0; i < count; ++i) {
        Point p;
        p.x = ctx.input.word();
        p.y = ctx.input.word();
        map_point(ctx, p);
        if (i == 0) {
            first = previous = p;
        } else {
            if (p.x == previous.x && p.y == previous.y) continue;
            previous = p;
        }
        emit_vertex(ctx, p.x, p.y);
    }
    // The last vertex read equals the last one written, repeats being dropped.
    if (close && count > 0 && (previous.x != first.x || previous.y != first.y))
        emit_vertex(ctx, first.x, first.y);
}

void convert_line(Context& ctx) {
    ElementAttributes a = read_attributes(ctx, sj<"線種">(), sj<"線幅">());
    if (ctx.options.comments) {
        ctx.comment_start();
        ctx.out.line(sj<"( 1)直線:">(), colour_names[a.colour], "\n");
    }
    set_pen(ctx, a.width);
    emit_path(ctx, 2, false);
    ctx.out.line(ctx.indent(), "\\special{", line_style_specials[a.kind], "}%\n");
}

void convert_polyline(Context& ctx) {
    ElementAttributes a = read_attributes(ctx, sj<"線種">(), sj<"線幅">());
    uint16_t count = ctx.input.uword();
    if (ctx.options.comments) {
        ctx.comment_start();
        ctx.out.line(sj<"( 6)連続直線:">(), colour_names[a.colour], "\n");
    }
    set_pen(ctx, a.width);
    emit_path(ctx, count, false);
    ctx.out.line(ctx.indent(), "\\special{", line_style_specials[a.kind], "}%\n");
}

}  // namespace kestrode
