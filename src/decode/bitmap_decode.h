// Image elements (kind 21): the bitmap goes to a PBM file, the output places it.
#pragma once

namespace kestrode {

class Context;

void convert_image(Context& ctx);

}  // namespace kestrode
