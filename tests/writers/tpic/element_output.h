// Shared by the converter tests: a drawing made of top-level records, and the
// frame (summary, and with -m the picture) that surrounds their lines.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"
#include "text/sjis.h"

namespace kestrode::testing {

// Every record listed at the top level with an empty extent at the origin,
// so that the summary depends on the options alone.
inline build::Bytes drawing_of(const std::vector<build::Bytes>& records, int16_t unit = 1000) {
    build::DrawingBuilder d;
    d.unit = unit;
    for (const build::Bytes& r : records) d.add(r);
    return d.bytes();
}

// The whole standard output of a run over `count` top-level elements of
// empty extent whose lines are `body`.
inline std::string framed(const std::string& body, int count,
                          const std::vector<std::string>& options) {
    int scale = 1000, sx = 0, sy = 0;
    bool m = false;
    for (const std::string& o : options) {
        if (o.size() < 2 || o[0] != '-') continue;
        int value = std::atoi(o.c_str() + 2);
        switch (o[1]) {
            case 'z': scale = value; break;
            case 'x': sx = value; break;
            case 'y': sy = value; break;
            case 'm': m = true; break;
            default: break;
        }
    }
    std::string s = summary("T.DRH", "", count, sx, sy, sx, sy, scale, sx, sy);
    if (m) s += "\\begin{picture}(" + std::to_string(sx) + "," + std::to_string(sy) + ")(0,-" +
                std::to_string(sy) + ")%\n";
    s += body;
    if (m) s += "\\end{picture}%\n";
    return s;
}

// One conversion and the output it must give, compared as a whole.
struct OutputCase {
    const char* name;
    std::vector<build::Bytes> records;
    std::vector<std::string> options;
    std::string body;
    int16_t unit = 1000;
    std::vector<std::string> warnings = {};  // of a record cut by the end of the file
};

inline void expect_output(const OutputCase& c) {
    SCOPED_TRACE(c.name);
    RunResult r = convert(drawing_of(c.records, c.unit), c.options);
    EXPECT_EQ(take_warnings(r.err), c.warnings);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, framed(c.body, static_cast<int>(c.records.size()), c.options));
}

// Shift-JIS text of a UTF-8 literal, as a string to concatenate.
template <Utf8Literal U>
std::string sjs() {
    return std::string(sj<U>());
}

// Expected lines, indented by `depth` TABs.
inline std::string tabs(int n) { return std::string(static_cast<std::size_t>(n), '\t'); }
inline std::string special(const std::string& body, int depth = 1) {
    return tabs(depth) + "\\special{" + body + "}%\n";
}
inline std::string pn(int width, int depth = 1) {
    return special("pn " + std::to_string(width), depth);
}
inline std::string pa(int x, int y, int depth = 1) {
    return special("pa " + std::to_string(x) + " " + std::to_string(y), depth);
}
// A vertex under -m: the register line and the pa that reads it.
inline std::string pa_m(int x, int y, int depth = 1) {
    return tabs(depth) + "\\DRHcomp{\\DRHi}{" + std::to_string(x) + "}\\DRHcomp{\\DRHii}{" +
           std::to_string(y) + "}%\n" + special("pa \\the\\DRHi\\space\\the\\DRHii", depth);
}

}  // namespace kestrode::testing
