// Computed numbers in the SVG output: hundredths, halves away from zero as
// std::lround rounds them, no trailing zeros.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "writers/svg/svg_number.h"

using kestrode::svg::format_number;
using kestrode::svg::kNumberRoom;
using kestrode::svg::round_half_away;

namespace {

std::string formatted(double v) {
    char buffer[kNumberRoom];
    return std::string(buffer, format_number(buffer, v));
}

}  // namespace

TEST(SvgNumber, Hundredths) {
    struct Case {
        double v;
        const char* out;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {-0.004, "0"},             // rounds to zero: no sign
        {12, "12"},
        {12.5, "12.5"},
        {-0.07, "-0.07"},
        {0.005, "0.01"},           // 0.5 hundredths, away from zero
        {-0.005, "-0.01"},
        {97301.81, "97301.81"},
        {32767.999, "32768"},
        {1521099.004, "1521099"},  // beyond 16 bits
        {1e20, "1000000000000000"},
        {-1e20, "-1000000000000000"},
        {std::numeric_limits<double>::quiet_NaN(), "-1000000000000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatted(c.v), c.out) << c.v;
}

TEST(SvgNumber, RoundsAsLround) {
    const double values[] = {0.5,  -0.5, 1.5, -1.5, 2.5,  0.49999999999999994, -0.49999999999999994,
                             4503599627370495.5, 4503599627370497.0, 1e17, -1e17, 123456.5, -7.5000001};
    for (double v : values) EXPECT_EQ(round_half_away(v), std::llround(v)) << v;
}
