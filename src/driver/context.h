// Everything one conversion run keeps from start to end, passed along to
// every reader and converter instead of living in globals.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "driver/options.h"
#include "driver/output.h"
#include "drawing/header.h"
#include "drawing/reader.h"

namespace kestrode {

class Context {
public:
    Context(Writer& out_writer, Writer& err_writer) : out(out_writer), err(err_writer) {}

    ConverterOptions options;
    DrawingHeader header;
    std::string input_path;
    std::string base_name;
    DrawingReader input;
    ElementList top_level;

    // Nesting depth of the elements being converted (IndentPrefix length).
    int depth = 0;
    // Pen width of the last pn special; -1 before the first.
    int16_t last_pen_width = -1;
    // Image naming: images that reached naming, and the name they edit.
    int16_t image_counter = 0;
    std::string image_file_name;
    std::vector<std::string> written_images;  // at most nine
    // Directory prefix for image files; empty means the current directory.
    std::string image_directory;
    // Identity of the drawing file, so that no image replaces it.
    uint64_t input_device = 0, input_inode = 0;
    bool input_identity_known = false;
    // Group records on the current path of the walk (self-containment check).
    std::unordered_set<int64_t> open_groups;
    // Work left before a broken file is refused (visits, vertices, bytes).
    uint64_t work_left = 0;

    Writer& out;
    Writer& err;

    // The IndentPrefix: one TAB per level, at most ten.
    std::string_view indent() const {
        constexpr std::string_view tabs = "\t\t\t\t\t\t\t\t\t\t";
        return tabs.substr(0, depth < 0 ? 0 : depth > 10 ? 10 : static_cast<std::size_t>(depth));
    }
    // A comment line's start: "% " and the IndentPrefix.
    void comment_start() {
        out.put("% ");
        out.put(indent());
    }
    // Charges `units` of work; a drawing that needs more is refused.
    void spend(uint64_t units) {
        if (units > work_left) fail_work_limit();
        work_left -= units;
    }
    [[noreturn]] static void fail_work_limit();
};

}  // namespace kestrode
