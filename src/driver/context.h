// Everything one conversion run keeps from start to end, passed along to
// the decoder and the writer instead of living in globals. The drawing's
// bytes belong to the decoder; a writer sees only what this holds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "driver/options.h"
#include "driver/output.h"

namespace kestrode {

class Context {
public:
    Context(Writer& out_writer, Writer& err_writer) : out(out_writer), err(err_writer) {}

    ConverterOptions options;
    // The terminal is not Shift-JIS: messages give their reasons; a name
    // that is a directory gets no ".DRH". Otherwise the legacy behaviour.
    bool utf8_messages = false;
    std::string input_path;  // the drawing as opened
    std::string base_name;   // input_path behind its last "\" or "/"
    // Directory prefix for files written beside the output (images); empty
    // means the current directory.
    std::string image_directory;
    // Identity of the drawing file, so that no output replaces it.
    uint64_t input_device = 0, input_inode = 0;
    bool input_identity_known = false;
    // Stem of the names of side files (FIG for FIG-1.png); empty: base_name
    // up to its last ".". Set by batch conversion, which keeps names apart.
    std::string output_stem;
    // Names (without the directory prefix) of the side files written in
    // this run, so that none replaces another.
    std::vector<std::string> written_files;
    // Set by batch conversion, whose drawings share one directory: claims a
    // side file's name for this drawing, false when another drawing of the
    // run has it (FIG.DRH's second image FIG2.pbm is FIG2.DRH's first).
    std::function<bool(const std::string& name)> claim_side_file;
    // Set by batch conversion without --force: a side file replaces only
    // a file that kestrode wrote.
    bool keep_foreign_files = false;
    // What the decoder found cut or outside the file: "警告: ..." lines,
    // Shift-JIS, without the drawing's name or a newline.
    std::vector<std::string> warnings;

    Writer& out;
    Writer& err;

    // Whether `path` names the drawing being converted.
    bool is_input_file(const std::string& path) const;
};

}  // namespace kestrode
