// Drawing units to milli-inches.
#pragma once

#include <cstdint>

#include "decode/decoder.h"
#include "elements/wrap.h"
#include "driver/context.h"

namespace kestrode {

// The mapping's numbers, copied out: a loop over vertices that reads them
// through the decoder reloads them after every 16-bit store, since such a
// store might change them as far as the compiler can tell.
struct CoordinateMap {
    explicit CoordinateMap(const Decoder& dec)
        : scale(dec.ctx.options.scale),
          unit(dec.header.unit),
          shift_x(dec.ctx.options.shift_x),
          shift_y(dec.ctx.options.shift_y) {
        // Where the unit divides twice the scale (the usual 1000 and 1000),
        // the quotient is a product: a division costs more than the rest of
        // a vertex. 2 * v * scale stays inside 32 bits but for a scale of
        // -32768, which keeps the division.
        const int32_t twice = 2 * int32_t{scale};
        exact = unit != 0 && scale != INT16_MIN && twice % unit == 0;
        factor = exact ? twice / unit : 0;
    }

    // A length (radius) scaled like a coordinate, without the shift.
    int16_t length(int16_t v) const {
        if (exact) return wrap16(int32_t{v} * factor);
        int32_t product = wrap32(int64_t{v} * scale);
        int32_t doubled = wrap32(int64_t{product} * 2);
        return wrap16(div32(doubled, unit));
    }
    // v' = trunc(2 * v * scale / unit) + shift, in the format's 32/16-bit steps.
    Point map(int16_t x, int16_t y) const { return {add16(length(x), shift_x), add16(length(y), shift_y)}; }

    int16_t scale, unit, shift_x, shift_y;
    bool exact;
    int32_t factor;
};

inline int16_t scale_length(const Decoder& dec, int16_t v) { return CoordinateMap(dec).length(v); }
inline void map_point(const Decoder& dec, Point& p) { p = CoordinateMap(dec).map(p.x, p.y); }

}  // namespace kestrode
