// Files written beside the output: the images of the TikZ and tpic outputs.
#pragma once

#include <string>
#include <string_view>

namespace kestrode {

class Context;

// Writes `bytes` to ctx.image_directory + name. `name` is a plain file name:
// one that holds a "/" or is empty, "." or ".." is refused. Reports on
// ctx.err "! NAME がオープン出来ません" when the file cannot be created or
// would replace the drawing or a file written earlier in the run, and
// "! NAME に書き込めません" when a write or the close fails, removing what
// was written. Returns true and records the name in ctx.written_files on
// success.
bool write_side_file(Context& ctx, const std::string& name, std::string_view bytes);

}  // namespace kestrode
