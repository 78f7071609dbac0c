// Attribute bytes of points, lines, arcs and polylines, the tables that turn
// them into output text, and the pen.
//
// Record +4 holds the kind (line kind or point kind); +5 a packed byte whose
// high nibble is colour + 1 and low nibble width + 1 (a point's size).
#pragma once

#include <cstdint>
#include <string_view>

namespace kestrode {

class Context;

struct ElementAttributes {
    uint16_t kind = 0;    // 0 to 6
    uint16_t colour = 0;  // 0 to 6
    uint16_t width = 0;   // 0 to 2
};

extern const std::string_view line_style_specials[7];
extern const int16_t pen_widths[3];
extern const std::string_view width_names[3];
extern const std::string_view colour_names[7];

// Colour of a packed byte: (high nibble - 1) & 15, so a nibble of 0 gives 15.
uint16_t decode_colour(int packed);
uint16_t decode_width(int packed);

// Reads +4 and +5 at the stream position and checks kind, colour, width.
ElementAttributes read_attributes(Context& ctx, std::string_view kind_label,
                                  std::string_view width_label);

// "! <label> に関して不正な値が指定されました(<value>)", no banner, status 1.
[[noreturn]] void fail_invalid_value(std::string_view label, int16_t value);

// Writes a pn special when the width differs from the last one written.
void set_pen(Context& ctx, uint16_t width);

}  // namespace kestrode
