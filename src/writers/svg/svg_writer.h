// The SVG output: one standalone SVG 1.1 document in UTF-8.
#pragma once

#include <memory>

#include "elements/drawing_writer.h"

namespace kestrode {

class Context;

// A writer of the drawing as SVG to ctx.out.
std::unique_ptr<DrawingWriter> make_svg_writer(Context& ctx);

}  // namespace kestrode
