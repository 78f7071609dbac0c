// Files of an output directory that kestrode wrote itself, told by their
// first bytes: within the first 4 KiB, the first summary line of a
// converted drawing ("変換元ファイル : ", in UTF-8 or Shift-JIS: tpic, TikZ,
// SVG), the comment of a PBM image, the creator of an EPS image, the
// Software note of a PNG image, or the generator of a gallery page. A run
// replaces only such files, or anything with --force.
#pragma once

#include <string>

#include "driver/fatal.h"

namespace kestrode {

enum class OutputSlot {
    free,     // nothing of that name
    ours,     // a regular file that kestrode wrote
    foreign,  // anything else: another file, a link, a device, a folder
};

OutputSlot look_at_output(const std::string& path);

// The gallery pages' mark of their writer, for their <head>.
inline constexpr const char* kGeneratorMeta = "<meta name=\"generator\" content=\"kestrode\"/>";

// "! PATH は kestrode が書いたファイルではないので置き換えません(...)",
// not fatal to the run: the drawing fails.
FatalError foreign_file_error(const std::string& path);

// Whether an error of creating a file is about its one name (a folder or
// file in the way), not about the folder that would hold it.
bool error_names_a_file(int error);

}  // namespace kestrode
