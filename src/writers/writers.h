// One writer per output language, chosen by --format.
#pragma once

#include <memory>

#include "elements/drawing_writer.h"

namespace kestrode {

class Context;

// The writer of ctx.options.format, writing to ctx.out.
std::unique_ptr<DrawingWriter> make_writer(Context& ctx);

}  // namespace kestrode
