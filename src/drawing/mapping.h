// Drawing units to milli-inches, and the summary that opens every output.
#pragma once

#include <cstdint>

namespace kestrode {

class Context;

struct Point {
    int16_t x = 0;
    int16_t y = 0;
};

// v' = trunc(2 * v * scale / unit) + shift, in the format's 32/16-bit steps.
int16_t map_coordinate(const Context& ctx, int16_t v, int16_t shift);
void map_point(const Context& ctx, Point& p);
// A length (radius) scaled like a coordinate, without the shift.
int16_t scale_length(const Context& ctx, int16_t v);

// The six summary lines, and with -m the opening of the picture.
void write_prologue(Context& ctx);
// With -m, the closing of the picture.
void write_epilogue(Context& ctx);

}  // namespace kestrode
