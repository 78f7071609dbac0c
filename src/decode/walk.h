// The walk over the element directory and the groups nested in it.
#pragma once

#include <cstdint>

#include "drawing/header.h"

namespace kestrode {

class Context;

// Converts the elements of `list` in order, one nesting level deeper.
void convert_elements(Context& ctx, const ElementList& list, int16_t count);
// With -c, the comment line for a kind without converter.
void report_unsupported(Context& ctx, int16_t kind);

}  // namespace kestrode
