// One drawing of a batch run, converted into the output directory with a
// context of its own, so that drawings can be converted side by side.
#pragma once

#include <string>
#include <vector>

#include "driver/options.h"
#include "driver/output.h"

namespace kestrode {

class SideFileClaims;

struct BatchTarget {
    ConverterOptions options;
    bool utf8_messages = false;  // Context::utf8_messages
    std::string directory;  // the output directory as a prefix ending in "/"
    std::string extension;  // of the main output: ".svg" or ".tex"
    bool unnamed_files = false;  // StagedFile::unnamed_files_available()
    SideFileClaims* claims = nullptr;  // when drawings can want one image name
    // Also writes STEM.svg beside a TikZ output, for the gallery's pictures.
    bool svg_preview = false;
    bool force = false;  // --force: outputs replace files kestrode did not write
};

// Thrown when a folder of the output directory takes no files (read only,
// full, no permission). When it is the output directory itself, or the
// file system is full or read only, no later drawing could be written
// either: the run stops. A folder below it fails its drawings alone.
struct DirectoryFailure {
    std::string directory;  // as a path, without its trailing "/"
    int error = 0;          // errno
    bool below = false;     // a folder below the output directory
    bool ends_run() const;
};

struct DrawingResult {
    bool ok = false;
    // From the drawing's summary, once the decoder got that far.
    std::string title;  // Shift-JIS
    int element_count = 0;
    // Shift-JIS, as FatalError::message(), when the drawing failed.
    std::string message;
    // What the decoder found cut or out of the file, Shift-JIS, one warning a line, without the name.
    std::vector<std::string> warnings;
    // The rest of the summary, for the gallery's viewer.
    bool summary = false;  // begin_drawing was reached
    std::string base_name;
    int low_x = 0, low_y = 0, high_x = 0, high_y = 0;  // extent, mapped (milli-inches)
    int scale = 1000, shift_x = 0, shift_y = 0;
    // Every file written, relative to the output directory, main output first.
    std::vector<std::string> files;
};

// Converts `drawing_name` to target.directory + stem + target.extension,
// its images beside it, writing what it reports to `err`. The output
// appears only complete; a drawing that fails leaves neither it nor any
// image behind. What the decoder found damaged is written to `err` too,
// one "警告: ..." line each, and kept in the result. A file in the way
// that kestrode did not write fails the drawing, unless target.force.
// Throws DirectoryFailure when the folder refuses files.
DrawingResult convert_into_directory(const BatchTarget& target, const std::string& drawing_name,
                                     const std::string& stem, Writer& err);

}  // namespace kestrode
