/*
 * Checks what a run writes for point elements, comparing whole outputs. Small builders spell out
 * the expected lines from already mapped coordinates and radii, a table pairs drawings and options
 * with those lines, and two tests pass the cases to expect_output. The pen state carries from one
 * element to the next within a drawing, so the order of the elements decides where a pn line is
 * expected.
 */
#include <gtest/gtest.h>

#include "element_output.h"

using namespace kestrode::build;
using namespace kestrode::testing;

namespace {

// Takes output values, not drawing units: a point at (10, 20) is expected as circle(20, 40, 2).
// The radius goes in twice because ar takes one for each axis, and 0.0 to 6.2832 is a full turn.
std::string circle(int x, int y, int r, int depth = 1) {
    std::string n = std::to_string(r);
    return special("ar " + std::to_string(x) + " " + std::to_string(y) + " " + n + " " + n +
                       " 0.0 6.2832",
                   depth);
}

// The \space after each register is needed because TeX swallows a blank that follows a control
// word.
std::string circle_m(int x, int y, int r) {
    return "\t\\DRHcomp{\\DRHi}{" + std::to_string(x) + "}\\DRHcomp{\\DRHii}{" + std::to_string(y) +
           "}\\DRHcomp{\\DRHiii}{" + std::to_string(r) + "}%\n" +
           special("ar \\the\\DRHi\\space\\the\\DRHii\\space\\the\\DRHiii\\space"
                   "\\the\\DRHiii\\space 0.0 6.2832");
}

// Must stay above kPointCases, whose initializer reads it: objects in one file are initialized in
// order of definition.
const std::string kShade = special("sh 1.0");

// A radius is 2, 4 or 6 for sizes 0 to 2, times scale / 1000, truncated: at -z100 size 0 gives
// 0.2, so 0, while coordinate 10 gives 10 * 2 * 0.1 = 2. The last case spells out the unit, 1000,
// only to reach the warnings behind it.
const std::vector<OutputCase> kPointCases = {
    {"first point: shading, then the pen, then the circle",
     {point(0, attrs(0, 0), 10, 20)},
     {},
     kShade + pn(6) + circle(20, 40, 2)},
    {"kinds 0 to 3 are filled, 4 to 6 are outlines; the names in the comments",
     {point(0, attrs(0, 0), 1, 1), point(1, attrs(1, 0), 1, 1), point(2, attrs(2, 0), 1, 1),
      point(3, attrs(3, 0), 1, 1), point(4, attrs(4, 0), 1, 1), point(5, attrs(5, 0), 1, 1),
      point(6, attrs(6, 0), 1, 1)},
     {"-c"},
     sjs<"% \t( 0)点(小●):青\n">() + kShade + "\t\\special{pn 6}%" + sjs<" 細線\n">() +
         circle(2, 2, 2) + sjs<"% \t( 0)点(小■):赤\n">() + kShade + circle(2, 2, 2) +
         sjs<"% \t( 0)点(小▲):紫\n">() + kShade + circle(2, 2, 2) +
         sjs<"% \t( 0)点(小＋):緑\n">() + kShade + circle(2, 2, 2) +
         sjs<"% \t( 0)点(小○):水\n">() + circle(2, 2, 2) + sjs<"% \t( 0)点(小△):黄\n">() +
         circle(2, 2, 2) + sjs<"% \t( 0)点(小×):黒白\n">() + circle(2, 2, 2)},
    {"the size names, and a size never changes the pen",
     {point(4, attrs(1, 1), 0, 0), point(4, attrs(1, 2), 0, 0)},
     {"-c"},
     sjs<"% \t( 0)点(中○):赤\n">() + "\t\\special{pn 6}%" + sjs<" 細線\n">() + circle(0, 0, 4) +
         sjs<"% \t( 0)点(大○):赤\n">() + circle(0, 0, 6)},
    {"radii at scale 1000 and unit 1000: no factor 2 and no shift",
     {point(4, attrs(0, 0), 0, 0), point(4, attrs(0, 1), 0, 0), point(4, attrs(0, 2), 0, 0)},
     {"-x100", "-y7"},
     pn(6) + circle(100, 7, 2) + circle(100, 7, 4) + circle(100, 7, 6)},
    {"radii at scale 500",
     {point(4, attrs(0, 0), 0, 0), point(4, attrs(0, 1), 0, 0), point(4, attrs(0, 2), 0, 0)},
     {"-z500"},
     pn(6) + circle(0, 0, 1) + circle(0, 0, 2) + circle(0, 0, 3)},
    {"a radius that truncates to 0 still writes the circle",
     {point(4, attrs(0, 0), 10, 10)},
     {"-z100"},
     pn(6) + circle(2, 2, 0)},
    {"a negative scale gives a negative radius",
     {point(4, attrs(0, 2), 10, 10)},
     {"-z-1000"},
     pn(6) + circle(-20, -20, -6)},
    {"-m: one register line for centre and radius, the radius read twice",
     {point(0, attrs(0, 1), 10, 20), point(5, attrs(0, 0), -3, 0)},
     {"-m"},
     kShade + pn(6) + circle_m(20, 40, 4) + circle_m(-6, 0, 2)},
    {"-t changes nothing",
     {point(2, attrs(0, 0), 10, 20)},
     {"-t"},
     kShade + pn(6) + circle(20, 40, 2)},
    {"a point after a wider line writes its pen again; the next point does not",
     {line(0, attrs(0, 2), {0, 0}, {1, 0}), point(1, attrs(0, 0), 1, 1), point(6, attrs(0, 0), 2, 2)},
     {},
     pn(18) + pa(0, 0) + pa(2, 0) + special("fp") + kShade + pn(6) + circle(2, 2, 2) +
         circle(4, 4, 2)},
    {"a point cut by the end of the file reads -1 for x and y",
     {record(0, {4, attrs(0, 0)})},
     {},
     pn(6) + circle(-2, -2, 2),
     1000,
     {cut_warning(1)}},
};

TEST(ConvertPoint, WholeOutputs) {
    for (const OutputCase& c : kPointCases) expect_output(c);
}

// The coordinate does carry the factor, 1 * 2 * 1000 / 500; a doubled radius would show as 16.
TEST(ConvertPoint, RadiusFollowsTheUnitWithoutTheFactorOfTwo) {
    // unit 500: a coordinate of 1 maps to 4, a size-1 radius is 4 * 1000 / 500 = 8.
    expect_output({"unit 500", {point(4, attrs(0, 1), 1, 1)}, {}, pn(6) + circle(4, 4, 8), 500});
}

}  // namespace
