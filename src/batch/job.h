// One drawing of a batch run, converted into the output directory with a
// context of its own, so that drawings can be converted side by side.
#pragma once

#include <string>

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
};

struct DrawingResult {
    bool ok = false;
    // From the drawing's summary, once the decoder got that far.
    std::string title;  // Shift-JIS
    int element_count = 0;
};

// Converts `drawing_name` to target.directory + stem + target.extension,
// its images beside it, writing what it reports to `err`. The output
// appears only complete; a drawing that fails leaves neither it nor any
// image behind.
DrawingResult convert_into_directory(const BatchTarget& target, const std::string& drawing_name,
                                     const std::string& stem, Writer& err);

}  // namespace kestrode
