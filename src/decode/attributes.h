// Attribute bytes of points, lines, arcs and polylines, and their checks.
//
// Record +4 holds the kind (line kind or point kind); +5 a packed byte whose
// high nibble is colour + 1 and low nibble width + 1 (a point's size). A
// value outside its table ends the run: a writer only ever sees checked ones.
#pragma once

#include <cstdint>
#include <string_view>

#include "decode/decoder.h"
#include "elements/element.h"
#include "text/sjis.h"

namespace kestrode {

// Colour of a packed byte: (high nibble - 1) & 15, so a nibble of 0 gives 15.
inline uint16_t decode_colour(int packed) {
    return static_cast<uint16_t>((static_cast<uint16_t>(static_cast<uint16_t>(packed) >> 4) - 1u) & 15u);
}
inline uint16_t decode_width(int packed) {
    return static_cast<uint16_t>((static_cast<uint16_t>(packed) - 1u) & 15u);
}

// "! <label> に関して不正な値が指定されました(<value>)", no banner, status 1.
[[noreturn]] void fail_invalid_value(std::string_view label, int16_t value);

// Reads +4 and +5 at the stream position and checks kind, colour, width.
// Inline, so that the fields go straight into the element: returned from a
// call, they came back through memory by halves, which stalled every read.
inline ElementAttributes read_attributes(Decoder& dec, std::string_view kind_label,
                                         std::string_view width_label) {
    int kind = dec.input.byte();
    int packed = dec.input.byte();
    ElementAttributes a;
    a.kind = static_cast<uint16_t>(kind);
    a.colour = decode_colour(packed);
    a.width = decode_width(packed);
    if (a.kind >= 7) [[unlikely]] fail_invalid_value(kind_label, static_cast<int16_t>(a.kind));
    if (a.colour >= 7) [[unlikely]] fail_invalid_value(sj<"色">(), static_cast<int16_t>(a.colour));
    if (a.width >= 3) [[unlikely]] fail_invalid_value(width_label, static_cast<int16_t>(a.width));
    return a;
}

}  // namespace kestrode
