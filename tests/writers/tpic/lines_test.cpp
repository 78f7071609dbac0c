/*
 * Checks lines and polylines: the pen line, one pa line per written vertex, and the closing
 * special that depends on the line kind. Both tables go through expect_output, so every row is a
 * run of its own and starts with no pen set, which is why each expected body has a pn line. The
 * two kinds share the rules for dropping repeated vertices, for options and for records cut by the
 * end of the file. The group test builds its own drawing, since table rows hold only top-level
 * records.
 */
#include <gtest/gtest.h>

#include "element_output.h"

using namespace kestrode::build;
using namespace kestrode::testing;

namespace {

// Unit 1000 at scale 1000: a drawing coordinate v maps to 2v.
const std::vector<OutputCase> kLineCases = {
    {"solid line, first pen use of the run",
     {line(0, attrs(0, 0), {10, 20}, {30, 40})},
     {},
     pn(6) + pa(20, 40) + pa(60, 80) + special("fp")},
    {"every line kind ends with its own special, one pn for all",
     {line(0, attrs(0, 0), {0, 0}, {1, 0}), line(1, attrs(0, 0), {0, 0}, {1, 0}),
      line(2, attrs(0, 0), {0, 0}, {1, 0}), line(3, attrs(0, 0), {0, 0}, {1, 0}),
      line(4, attrs(0, 0), {0, 0}, {1, 0}), line(5, attrs(0, 0), {0, 0}, {1, 0}),
      line(6, attrs(0, 0), {0, 0}, {1, 0})},
     {},
     pn(6) + pa(0, 0) + pa(2, 0) + special("fp") + pa(0, 0) + pa(2, 0) + special("dt 0.03") +
         pa(0, 0) + pa(2, 0) + special("dt 0.06") + pa(0, 0) + pa(2, 0) + special("da 0.04") +
         pa(0, 0) + pa(2, 0) + special("da 0.06") + pa(0, 0) + pa(2, 0) + special("dt 0.08") +
         pa(0, 0) + pa(2, 0) + special("da 0.08")},
    {"both ends on one point write one pa",
     {line(0, attrs(0, 0), {5, 5}, {5, 5})},
     {},
     pn(6) + pa(10, 10) + special("fp")},
    {"ends that differ in the file but map to one point at a small scale",
     {line(0, attrs(0, 0), {0, 0}, {3, 0})},
     {"-z100"},
     pn(6) + pa(0, 0) + special("fp")},
    {"scale and shifts act on every vertex, not on the pen or the style",
     {line(2, attrs(0, 1), {10, 20}, {30, -40})},
     {"-z500", "-x100", "-y-50"},
     pn(12) + pa(110, -30) + pa(130, -90) + special("dt 0.06")},
    {"-m writes each vertex as a register line and a pa that reads it",
     {line(3, attrs(0, 0), {10, 20}, {30, 40})},
     {"-m"},
     pn(6) + pa_m(20, 40) + pa_m(60, 80) + special("da 0.04")},
    {"-t changes nothing",
     {line(0, attrs(0, 0), {10, 20}, {30, 40})},
     {"-t"},
     pn(6) + pa(20, 40) + pa(60, 80) + special("fp")},
    {"-c names the colour in the comment and the width on the pn line",
     {line(0, attrs(1, 2), {10, 20}, {30, 40})},
     {"-c"},
     sjs<"% \t( 1)直線:赤\n">() + "\t\\special{pn 18}%" + sjs<" 太線\n">() + pa(20, 40) +
         pa(60, 80) + special("fp")},
    {"a line cut by the end of the file reads -1 for its ends",
     {record(1, {0, attrs(0, 0)})},
     {},
     pn(6) + pa(-2, -2) + special("fp"),
     1000,
     {cut_warning(1)}},
};

// Mapped values are cut, not rounded: at -z100 an x of 3 becomes 3 * 2 * 0.1 = 0.6 and is written
// as 0, so both ends fall together. With -z500, -x100 and -y-50, the end (30,-40) becomes 30 + 100
// = 130 and -40 - 50 = -90.
TEST(ConvertLine, WholeOutputs) {
    for (const OutputCase& c : kLineCases) expect_output(c);
}

// A vertex is dropped only if it maps to the same point as the one written just before it. At
// -z100 the x values 0, 3, 5, 5, 0 map to 0, 0, 1, 1, 0, which leaves three pa lines. In the last
// case, two of the three counted vertices lie past the end of the file; both read (-1,-1), map to
// (-2,-2) and give a single line.
const std::vector<OutputCase> kPolylineCases = {
    {"repeats are dropped; coming back to the first vertex adds nothing",
     {polyline(0, attrs(0, 0), {{1, 1}, {1, 1}, {2, 3}, {2, 3}, {1, 1}})},
     {},
     pn(6) + pa(2, 2) + pa(4, 6) + pa(2, 2) + special("fp")},
    {"an open polyline is never closed",
     {polyline(5, attrs(0, 0), {{0, 0}, {10, 0}, {10, 10}})},
     {},
     pn(6) + pa(0, 0) + pa(20, 0) + pa(20, 20) + special("dt 0.08")},
    {"only the vertex just written counts as a repeat",
     {polyline(0, attrs(0, 0), {{0, 0}, {10, 0}, {0, 0}, {10, 0}})},
     {},
     pn(6) + pa(0, 0) + pa(20, 0) + pa(0, 0) + pa(20, 0) + special("fp")},
    {"repeats are found on mapped values",
     {polyline(0, attrs(0, 0), {{0, 0}, {3, 0}, {5, 0}, {5, 1}, {0, 0}})},
     {"-z100"},
     pn(6) + pa(0, 0) + pa(1, 0) + pa(0, 0) + special("fp")},
    {"no vertices: comment, pen and the style special only",
     {polyline(6, attrs(4, 1), {})},
     {"-c"},
     sjs<"% \t( 6)連続直線:水\n">() + "\t\\special{pn 12}%" + sjs<" 中太\n">() +
         special("da 0.08")},
    {"-m pairs for the written vertices only",
     {polyline(0, attrs(0, 0), {{1, 2}, {1, 2}, {3, 4}})},
     {"-m", "-x5"},
     pn(6) + pa_m(7, 4) + pa_m(11, 8) + special("fp")},
    {"a vertex count beyond the end of the file reads -1 words",
     {polyline_count(0, attrs(0, 0), 3, {{4, 4}})},
     {},
     pn(6) + pa(8, 8) + pa(-2, -2) + special("fp"),
     1000,
     {cut_warning(1)}},
};

TEST(ConvertPolyline, WholeOutputs) {
    for (const OutputCase& c : kPolylineCases) expect_output(c);
}

// Every line moves to two TABs, including the pn line and the closing special. Kind 1 ends with dt
// 0.03, and the default unit turns (10,10) into (20,20).
TEST(ConvertPolyline, InsideAGroupTheCommentAndLinesTakeTheDeeperIndent) {
    DrawingBuilder d;
    uint32_t child = d.place(polyline(1, attrs(1, 0), {{0, 0}, {10, 10}}));
    // Listing the group alone keeps the polyline from also being written at the top level, so the
    // summary counts one element.
    d.list(d.place_group({child}));
    RunResult r = convert(d.bytes(), {"-c"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, framed(sjs<"% \t(11)部品(図形数1):\n% \t\t( 6)連続直線:赤\n">() +
                                "\t\t\\special{pn 6}%" + sjs<" 細線\n">() + pa(0, 0, 2) +
                                pa(20, 20, 2) + special("dt 0.03", 2),
                            1, {"-c"}));
}

}  // namespace
