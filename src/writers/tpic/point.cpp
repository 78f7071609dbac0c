// Points (kind 0): +4 point kind, +5 packed colour/size, +6 x, +8 y.
// Every point is a full circle; kinds 0 to 3 are filled black.
#include "convert/attributes.h"
#include "convert/converters.h"
#include "driver/context.h"
#include "drawing/mapping.h"
#include "drawing/wrap.h"
#include "text/sjis.h"

namespace kestrode {

namespace {

constexpr std::string_view point_kind_names[7] = {
    sj<"●">(), sj<"■">(), sj<"▲">(), sj<"＋">(), sj<"○">(), sj<"△">(), sj<"×">(),
};
constexpr std::string_view point_size_names[3] = {sj<"小">(), sj<"中">(), sj<"大">()};
constexpr int16_t point_radii[3] = {2, 4, 6};

}  // namespace

void convert_point(Context& ctx) {
    ElementAttributes a = read_attributes(ctx, sj<"点種">(), sj<"点サイズ">());
    Point p;
    p.x = ctx.input.word();
    p.y = ctx.input.word();
    map_point(ctx, p);
    Writer& out = ctx.out;
    if (ctx.options.comments) {
        ctx.comment_start();
        out.line(sj<"( 0)点(">(), point_size_names[a.width], point_kind_names[a.kind], "):",
                 colour_names[a.colour], "\n");
    }
    // No factor 2 and no shift, unlike a mapped coordinate.
    int32_t product = wrap32(int64_t{point_radii[a.width]} * ctx.options.scale);
    int16_t r = wrap16(div32(product, ctx.header.unit));
    if (a.kind <= 3) out.line(ctx.indent(), "\\special{sh 1.0}%\n");
    set_pen(ctx, 0);
    if (ctx.options.latex_scalable) {
        out.line(ctx.indent(), "\\DRHcomp{\\DRHi}{", p.x, "}\\DRHcomp{\\DRHii}{", p.y,
                 "}\\DRHcomp{\\DRHiii}{", r, "}%\n");
        out.line(ctx.indent(),
                 "\\special{ar \\the\\DRHi\\space\\the\\DRHii\\space\\the\\DRHiii\\space"
                 "\\the\\DRHiii\\space 0.0 6.2832}%\n");
    } else {
        out.line(ctx.indent(), "\\special{ar ", p.x, " ", p.y, " ", r, " ", r, " 0.0 6.2832}%\n");
    }
}

}  // namespace kestrode
