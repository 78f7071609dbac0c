// Drawing units to milli-inches.
#pragma once

#include <cstdint>

#include "decode/decoder.h"
#include "elements/wrap.h"
#include "driver/context.h"

namespace kestrode {

// Inline: every vertex of every path passes through here.
// A length (radius) scaled like a coordinate, without the shift.
inline int16_t scale_length(const Decoder& dec, int16_t v) {
    int32_t product = wrap32(int64_t{v} * dec.ctx.options.scale);
    int32_t doubled = wrap32(int64_t{product} * 2);
    return wrap16(div32(doubled, dec.header.unit));
}
// v' = trunc(2 * v * scale / unit) + shift, in the format's 32/16-bit steps.
inline int16_t map_coordinate(const Decoder& dec, int16_t v, int16_t shift) {
    return add16(scale_length(dec, v), shift);
}
inline void map_point(const Decoder& dec, Point& p) {
    p.x = map_coordinate(dec, p.x, dec.ctx.options.shift_x);
    p.y = map_coordinate(dec, p.y, dec.ctx.options.shift_y);
}

}  // namespace kestrode
