// Drawing units to milli-inches, and the summary that opens every output.
#pragma once

#include <cstdint>

#include "driver/context.h"
#include "drawing/wrap.h"

namespace kestrode {

struct Point {
    int16_t x = 0;
    int16_t y = 0;
};

// Inline: every vertex of every path passes through here.
// A length (radius) scaled like a coordinate, without the shift.
inline int16_t scale_length(const Context& ctx, int16_t v) {
    int32_t product = wrap32(int64_t{v} * ctx.options.scale);
    int32_t doubled = wrap32(int64_t{product} * 2);
    return wrap16(div32(doubled, ctx.header.unit));
}
// v' = trunc(2 * v * scale / unit) + shift, in the format's 32/16-bit steps.
inline int16_t map_coordinate(const Context& ctx, int16_t v, int16_t shift) {
    return add16(scale_length(ctx, v), shift);
}
inline void map_point(const Context& ctx, Point& p) {
    p.x = map_coordinate(ctx, p.x, ctx.options.shift_x);
    p.y = map_coordinate(ctx, p.y, ctx.options.shift_y);
}

// The six summary lines, and with -m the opening of the picture.
void write_prologue(Context& ctx);
// With -m, the closing of the picture.
void write_epilogue(Context& ctx);

}  // namespace kestrode
