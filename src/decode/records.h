// Text elements (kind 20) and the copying of their Shift-JIS characters.
#pragma once

#include <cstdint>

namespace kestrode {

class Context;

void convert_text(Context& ctx);
// Streams `length` text bytes from the input to the output.
void copy_text(Context& ctx, uint16_t length);

}  // namespace kestrode
