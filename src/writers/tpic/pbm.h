// Image file names and P4 (binary PBM) files of the tpic output.
#pragma once

#include <cstdint>
#include <string>

namespace kestrode {

class Context;
struct ImageBitmap;

// The tpic output's image naming: the counter of images that reached
// naming, and the name each edits in place (first the drawing's base name).
struct PbmNaming {
    int16_t counter = 0;
    std::string name;
};

// Advances the naming; false for the tenth image and later.
bool next_image_file_name(PbmNaming& naming);
// Writes the bitmap as a P4 file under `name`; on failure reports it on
// standard error, leaves no partial file and returns false.
bool write_pbm_file(Context& ctx, const std::string& name, const ImageBitmap& bitmap);

}  // namespace kestrode
