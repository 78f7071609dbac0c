// The shared geometry where a slip would not show on every page: which
// arcs are whole ellipses and which way the others run, and dash patterns
// that keep their period at every pen.
#include <gtest/gtest.h>

#include <cmath>

#include "writers/common/geometry.h"

namespace kestrode::geometry {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct ArcCase {
    const char* name;
    int16_t rx, ry, start, end;
    bool full;
    // 0 for an arc that is not full means that no exact span is compared, only a lower bound.
    double span;  // radians, when not full
};

// A span of 0 or of more than a turn, such as 10 to 400, counts as whole. An end before the start
// gains a turn: 300 to 60 is 120 degrees, 2 pi / 3.
TEST(ArcShape, WholeEllipsesAndTheWayArcsRun) {
    const ArcCase cases[] = {
        {"circle 0 to 360", 300, 300, 0, 360, true, 0},
        {"ellipse 0 to 360, whose tpic parameters meet", 300, 150, 0, 360, true, 0},
        {"start equal to end", 300, 300, 90, 90, true, 0},
        {"quarter", 300, 300, 0, 90, false, kPi / 2},
        {"end before start runs on through 0", 300, 300, 300, 60, false, 2 * kPi / 3},
        {"ellipse the long way round", 300, 150, 50, 40, false, 0},  // span checked below
        {"a circle's span of more than a turn", 300, 300, 10, 400, true, 0},
    };
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(c.name);
        ArcElement a;
        a.centre = {1000, 1000};
        a.rx = c.rx;
        a.ry = c.ry;
        a.start = c.start;
        a.end = c.end;
        ArcShape s = arc_shape(a);
        EXPECT_EQ(s.full, c.full);
        EXPECT_GE(s.to, s.from);
        if (c.full) continue;
        if (c.span > 0) {
            EXPECT_NEAR(s.to - s.from, c.span, 1e-3);
        } else {
            // From 50 round to 40 is 350 degrees by direction. The bound of 342 tells that from
            // the 10 degrees of the short way without fixing the ellipse's exact parameters.
            EXPECT_GT(s.to - s.from, 1.9 * kPi);
        }
    }
}

// With y growing downwards, rising angles run clockwise on the page. The turn moves the finished
// arc about its centre: the start's offset (400, 0) becomes (0, 400), hence (1000, 1400).
TEST(ArcShape, EndsWhereTheDirectionsPointAndTurnClockwise) {
    ArcElement a;
    a.centre = {1000, 1000};
    a.rx = 400;
    a.ry = 200;
    a.start = 0;
    a.end = 90;
    ArcShape s = arc_shape(a);
    EXPECT_NEAR(s.start.x, 1400, 0.1);
    EXPECT_NEAR(s.start.y, 1000, 0.1);
    EXPECT_NEAR(s.end.x, 1000, 0.1);  // 90 degrees is straight down the page
    EXPECT_NEAR(s.end.y, 1200, 0.1);
    a.turn = 90;
    s = arc_shape(a);
    EXPECT_NEAR(s.start.x, 1000, 0.1) << "a quarter turn clockwise takes +x to +y (down)";
    EXPECT_NEAR(s.start.y, 1400, 0.1);
    std::vector<Vec> curve;
    arc_beziers(s, curve);
    // Four points are one cubic curve: its start, two control points and its end.
    ASSERT_EQ(curve.size(), 4u) << "one curve for a quarter";
    EXPECT_NEAR(curve.back().x, s.end.x, 1e-9);
    EXPECT_NEAR(curve.back().y, s.end.y, 1e-9);
}

TEST(DashPattern, KeepsItsPeriodWithDotsAsLongAsThePenIsWide) {
    for (uint16_t kind = 1; kind < 7; ++kind)
        for (double pen : kPenWidth) {
            SCOPED_TRACE("kind " + std::to_string(kind) + ", pen " + std::to_string(pen));
            DashPattern d = dash_pattern(kind, pen);
            // Fewer than a dash and a gap would make the indexing below meaningless, so this stops
            // the test.
            ASSERT_GE(d.count, 2);
            double total = 0;
            for (int i = 0; i < d.count; ++i) {
                // With the period fixed, a wider dot must take its length from other entries, and
                // none may shrink to nothing.
                EXPECT_GT(d.length[i], 0) << "entry " << i;
                total += d.length[i];
            }
            EXPECT_NEAR(total, kLineKinds[kind].period, 1e-9);
            // Dots are counted back from the end, where the last entry is a gap: with 6 entries
            // and 2 dots they are entries 4 and 2.
            for (int i = 0; i < kLineKinds[kind].dots; ++i)
                EXPECT_EQ(d.length[d.count - 2 - 2 * i], pen) << "dot " << i;
        }
    EXPECT_EQ(dash_pattern(kSolid, 12).count, 0);
}

}  // namespace
}  // namespace kestrode::geometry
