// Attribute bytes of points, lines, arcs and polylines, and their checks.
//
// Record +4 holds the kind (line kind or point kind); +5 a packed byte whose
// high nibble is colour + 1 and low nibble width + 1 (a point's size). A
// value outside its table ends the run: a writer only ever sees checked ones.
#pragma once

#include <cstdint>
#include <string_view>

#include "elements/element.h"

namespace kestrode {

class Decoder;

// Colour of a packed byte: (high nibble - 1) & 15, so a nibble of 0 gives 15.
uint16_t decode_colour(int packed);
uint16_t decode_width(int packed);

// Reads +4 and +5 at the stream position and checks kind, colour, width.
ElementAttributes read_attributes(Decoder& dec, std::string_view kind_label,
                                  std::string_view width_label);

// "! <label> に関して不正な値が指定されました(<value>)", no banner, status 1.
[[noreturn]] void fail_invalid_value(std::string_view label, int16_t value);

}  // namespace kestrode
