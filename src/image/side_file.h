// Files written beside the output: the images of the TikZ and tpic outputs.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kestrode {

class Context;
class Writer;

// Writes `bytes` to ctx.image_directory + name. `name` is a plain file name:
// one that holds a "/" or is empty, "." or ".." is refused. Reports on
// ctx.err "! NAME がオープン出来ません" when the file cannot be created or
// would replace the drawing or a file written earlier in the run, and
// "! NAME に書き込めません" when a write or the close fails, removing what
// was written. Returns true and records the name in ctx.written_files on
// success.
bool write_side_file(Context& ctx, const std::string& name, std::string_view bytes);
// The same for bytes made while they are written: `fill` writes them to
// the file's writer. In a batch run, a name that another drawing of the run
// claimed (ctx.claim_side_file) is refused as a file that cannot be created.
bool write_side_file_with(Context& ctx, const std::string& name, const std::function<void(Writer&)>& fill);

}  // namespace kestrode
