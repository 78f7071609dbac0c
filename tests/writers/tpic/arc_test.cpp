/*
 * Converts small drawings of arc records and compares the complete output with lines built by
 * hand. Each row of kArcCases goes to expect_output, which makes the file, converts it, takes the
 * warnings off the error text and puts the summary in front of the expected lines. The helpers ar,
 * rt and reg build expected text only, so their numbers are the values after scaling and shifting.
 * The last test makes its own drawing, because a table row can hold only top-level records and
 * that test needs an arc inside a group.
 */
#include <gtest/gtest.h>

#include "element_output.h"

using namespace kestrode::build;
using namespace kestrode::testing;

namespace {

// Unit 2000 at scale 1000: coordinates and radii map one to one.
constexpr int16_t kUnit = 2000;

// The angles are passed as the exact text to be printed, not as numbers. The cases depend on
// details that a number would lose, such as the sign in "-0.0000" or the fourth decimal of
// "62.8318".
std::string ar(int cx, int cy, int rx, int ry, const std::string& start, const std::string& end,
               int depth = 1) {
    return special("ar " + std::to_string(cx) + " " + std::to_string(cy) + " " + std::to_string(rx) +
                       " " + std::to_string(ry) + " " + start + " " + end,
                   depth);
}
// The turn is text because the two lines of a pair print differently: the opening one has four
// decimals, the closing one is a bare "0". There is no depth parameter, so lines inside a group
// have to be built with special directly.
std::string rt(int cx, int cy, const std::string& turn) {
    return special("rt " + std::to_string(cx) + " " + std::to_string(cy) + " " + turn);
}
// Sets one register on a line of its own, which is the form arcs and their turns use under -m.
// This differs from pa_m, which puts both registers of a vertex on a single line.
std::string reg(const char* name, int value, int depth = 1) {
    return tabs(depth) + "\\DRHcomp{\\" + name + "}{" + std::to_string(value) + "}%\n";
}

// An arc of width 0 and colour 0, the first element of its run.
OutputCase arc_case(const char* name, Vertex c, int16_t rx, int16_t ry, int16_t start, int16_t end,
                    int16_t rotation, std::vector<std::string> options, std::string lines) {
    // The pen line comes first because every case is a separate run in which no width has been
    // written yet. Passing kUnit replaces the default unit of 1000, under which every centre and
    // radius would come out doubled.
    return {name, {arc(0, attrs(0, 0), c, rx, ry, start, end, rotation)}, std::move(options),
            pn(6) + lines, kUnit};
}

// The ellipse results fit atan2(rx * sin a, ry * cos a): radii 200 and 100 at 45 degrees give
// atan(2) = 1.1071, and 270 degrees gives -1.5708 because atan2 stays within half a turn either
// way. 360 degrees becomes 6.283184, just under a full turn, so the sine is a tiny negative number
// and prints as -0.0000. A circle prints the product itself: 3600 * 3.141592 / 180 = 62.8318,
// where a longer pi would give 62.8319. Equality is tested on scaled radii: at -z100, 3 and 2 both
// become 0.
const std::vector<OutputCase> kArcCases = {
    arc_case("a full circle, not turned", {300, 400}, 100, 100, 0, 360, 0, {},
             ar(300, 400, 100, 100, "0.0000", "6.2832")),
    arc_case("circle angles stay as converted, pi cut to six decimals", {0, 0}, 50, 50, 90, 180,
             0, {}, ar(0, 0, 50, 50, "1.5708", "3.1416")),
    arc_case("a negative circle angle", {0, 0}, 50, 50, -90, 0, 0, {},
             ar(0, 0, 50, 50, "-1.5708", "0.0000")),
    arc_case("circle angles are not brought into one turn; the factor is 3.141592", {0, 0}, 50,
             50, 3600, -32768, 0, {}, ar(0, 0, 50, 50, "62.8318", "-571.9094")),
    arc_case("a turned arc is enclosed in an rt pair about its centre", {300, 400}, 100, 100, 0,
             360, 45, {}, rt(300, 400, "0.7854") + ar(300, 400, 100, 100, "0.0000", "6.2832") +
                              rt(300, 400, "0")),
    arc_case("a negative turn", {10, 20}, 100, 100, 0, 90, -45, {},
             rt(10, 20, "-0.7854") + ar(10, 20, 100, 100, "0.0000", "1.5708") + rt(10, 20, "0")),
    arc_case("-t leaves the rt pair out and the ar line as it is", {300, 400}, 100, 100, 0, 360,
             45, {"-t"}, ar(300, 400, 100, 100, "0.0000", "6.2832")),
    arc_case("an ellipse turns directions into parameter angles", {0, 0}, 200, 100, 45, 270, 0, {},
             ar(0, 0, 200, 100, "1.1071", "-1.5708")),
    arc_case("ellipse angles on the axes", {0, 0}, 200, 100, 0, 90, 0, {},
             ar(0, 0, 200, 100, "0.0000", "1.5708")),
    arc_case("ellipse angles in other quadrants", {0, 0}, 100, 50, 30, -120, 0, {},
             ar(0, 0, 100, 50, "0.8571", "-1.8518")),
    arc_case("a full ellipse ends just short of a turn: minus zero", {0, 0}, 200, 100, 0, 360, 0,
             {}, ar(0, 0, 200, 100, "0.0000", "-0.0000")),
    arc_case("radii equal only after scaling make a circle", {0, 0}, 3, 2, 45, 90, 0, {"-z100"},
             ar(0, 0, 0, 0, "0.7854", "1.5708")),
    arc_case("horizontal radius 0: only 0 or pi", {0, 0}, 0, 100, 45, 135, 0, {},
             ar(0, 0, 0, 100, "0.0000", "3.1416")),
    // sin gives -1 here, so the first operand is a negative zero.
    arc_case("horizontal radius 0: a negative zero gives pi, never minus pi", {0, 0}, 0, 100, 270,
             180, 0, {}, ar(0, 0, 0, 100, "3.1416", "3.1416")),
    arc_case("horizontal radius 0: a negative zero gives 0, never minus zero", {0, 0}, 0, 100, -90,
             0, 0, {}, ar(0, 0, 0, 100, "0.0000", "0.0000")),
    arc_case("vertical radius 0 from angle 0", {0, 0}, 100, 0, 0, 90, 0, {},
             ar(0, 0, 100, 0, "0.0000", "1.5708")),
    arc_case("the turn is never converted, only the angles", {0, 0}, 200, 100, 45, 90, 90, {},
             rt(0, 0, "1.5708") + ar(0, 0, 200, 100, "1.1071", "1.5708") + rt(0, 0, "0")),
    arc_case("scale and shift: centre mapped, radii scaled without the shift", {100, 200}, 100, 60,
             0, 90, 30, {"-z500", "-x10", "-y-20"},
             rt(60, 80, "0.5236") + ar(60, 80, 50, 30, "0.0000", "1.5708") + rt(60, 80, "0")),
    arc_case("-m, not turned: five lines for the arc", {300, 400}, 100, 100, 0, 360, 0, {"-m"},
             reg("DRHi", 300) + reg("DRHii", 400) + reg("DRHiii", 100) + reg("DRHiv", 100) +
                 special("ar \\the\\DRHi\\space\\the\\DRHii\\space\\the\\DRHiii\\space"
                         "\\the\\DRHiv\\space0.0000 6.2832")),
    arc_case("-m, turned: the centre registers are set again before each special", {300, 400},
             200, 100, 45, 270, 45, {"-m"},
             reg("DRHi", 300) + reg("DRHii", 400) +
                 special("rt \\the\\DRHi\\space\\the\\DRHii\\space0.7854") + reg("DRHi", 300) +
                 reg("DRHii", 400) + reg("DRHiii", 200) + reg("DRHiv", 100) +
                 special("ar \\the\\DRHi\\space\\the\\DRHii\\space\\the\\DRHiii\\space"
                         "\\the\\DRHiv\\space1.1071 -1.5708") +
                 reg("DRHi", 300) + reg("DRHii", 400) +
                 special("rt \\the\\DRHi\\space\\the\\DRHii\\space0")),
    arc_case("-m and -t: no rt lines", {300, 400}, 100, 100, 0, 90, 45, {"-m", "-t"},
             reg("DRHi", 300) + reg("DRHii", 400) + reg("DRHiii", 100) + reg("DRHiv", 100) +
                 special("ar \\the\\DRHi\\space\\the\\DRHii\\space\\the\\DRHiii\\space"
                         "\\the\\DRHiv\\space0.0000 1.5708")),
    {"-c names the colour only; the line kind changes nothing",
     {arc(3, attrs(3, 1), {0, 0}, 10, 10, 0, 90, 0), arc(0, attrs(3, 1), {0, 0}, 10, 10, 0, 90, 0)},
     {"-c"},
     sjs<"% \t( 4)円弧:緑\n">() + "\t\\special{pn 12}%" + sjs<" 中太\n">() +
         ar(0, 0, 10, 10, "0.0000", "1.5708") + sjs<"% \t( 4)円弧:緑\n">() +
         ar(0, 0, 10, 10, "0.0000", "1.5708"),
     kUnit},
    // The radii, angles and turn past the end read -1: a circle of radius -1, turned.
    {"an arc cut by the end of the file after its centre",
     {record(4, {0, attrs(0, 0), 100, 0, 200, 0})},
     {},
     pn(6) + rt(100, 200, "-0.0175") + ar(100, 200, -1, -1, "-0.0175", "-0.0175") +
         rt(100, 200, "0"),
     kUnit,
     {cut_warning(1)}},
};

TEST(ConvertArc, WholeOutputs) {
    for (const OutputCase& c : kArcCases) expect_output(c);
}

// The comment, the pen line, both rt lines and the ar line must all move to two TABs. The radii
// differ, but 0 and 90 degrees lie on the axes, where the ellipse conversion changes nothing, so
// the angles still print as 0.0000 and 1.5708.
TEST(ConvertArc, InsideAGroupEveryLineTakesTheDeeperIndent) {
    DrawingBuilder d;
    d.unit = kUnit;
    uint32_t child = d.place(arc(0, attrs(0, 0), {5, 6}, 20, 10, 0, 90, 10));
    // Only the group is listed at the top level, which is why the frame below counts one element.
    d.list(d.place_group({child}));
    RunResult r = convert(d.bytes(), {"-c"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              framed(sjs<"% \t(11)部品(図形数1):\n% \t\t( 4)円弧:青\n">() + "\t\t\\special{pn 6}%" +
                         sjs<" 細線\n">() + special("rt 5 6 0.1745", 2) +
                         ar(5, 6, 20, 10, "0.0000", "1.5708", 2) + special("rt 5 6 0", 2),
                     1, {"-c"}));
}

}  // namespace
