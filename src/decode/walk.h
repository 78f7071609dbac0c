// The walk over the element directory and the groups nested in it.
#pragma once

#include <cstdint>

#include "decode/header.h"

namespace kestrode {

class Decoder;
class DrawingWriter;

// Hands the elements of `list` to `writer` in order, groups opened and
// closed around their children.
void walk_elements(Decoder& dec, const ElementList& list, int16_t count, DrawingWriter& writer);

}  // namespace kestrode
