// Drawings of one text element for the text tests: the record is the last
// thing in the file, so a test can let the text run into the end of file.
#pragma once

#include <string>
#include <vector>

#include "harness.h"

namespace kestrode::testing {

// Converts a drawing whose one listed element is `record`, ending the file
// at the record's last byte (no padding behind it).
inline RunResult convert_last(const build::Bytes& record, const std::vector<std::string>& options) {
    build::DrawingBuilder d;
    d.add(record);
    build::Bytes file = d.bytes();
    if (record.size() % 2 != 0) file.pop_back();
    return convert(file, options);
}

// What a run prints around the elements of a drawing whose directory
// extents are all zero: the summary, and with -m the picture frame.
struct Frame {
    std::string before, after;
};

inline Frame frame_for(const std::vector<std::string>& options, int count = 1) {
    int scale = 1000, sx = 0, sy = 0;
    bool m = false;
    for (const std::string& o : options) {
        if (o.rfind("-z", 0) == 0) scale = std::stoi(o.substr(2));
        if (o.rfind("-x", 0) == 0) sx = std::stoi(o.substr(2));
        if (o.rfind("-y", 0) == 0) sy = std::stoi(o.substr(2));
        if (o == "-m") m = true;
    }
    Frame f;
    f.before = summary("T.DRH", "", count, sx, sy, sx, sy, scale, sx, sy);
    if (m) {
        f.before += "\\begin{picture}(" + std::to_string(sx) + "," + std::to_string(sy) + ")(0,-" +
                    std::to_string(sy) + ")%\n";
        f.after = "\\end{picture}%\n";
    }
    return f;
}

inline std::string framed(const std::vector<std::string>& options, const std::string& body,
                          int count = 1) {
    Frame f = frame_for(options, count);
    return f.before + body + f.after;
}

}  // namespace kestrode::testing
