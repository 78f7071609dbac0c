// Converters of the graphic element kinds. Each is entered with the input
// positioned at its record's +4, just behind the kind word.
#pragma once

#include <cstdint>

namespace kestrode {

class Context;

void convert_point(Context& ctx);     // kind 0
void convert_line(Context& ctx);      // kind 1
void convert_arc(Context& ctx);       // kind 4
void convert_polyline(Context& ctx);  // kind 6
void convert_fill(Context& ctx);      // kind 10

// One vertex: a pa special, or with -m its \DRHcomp line and the pa that reads it.
void emit_vertex(Context& ctx, int16_t x, int16_t y);
// Reads `count` vertices at the stream position and writes them, dropping a
// vertex equal to the one just written; `close` adds the first once more
// when the last differs from it.
void emit_path(Context& ctx, uint16_t count, bool close);

}  // namespace kestrode
