// SVG shapes as a reader sees them, in Chromium and in librsvg: lines,
// arcs, fills, line kinds and point marks where the tpic output puts them
// (the same analytic positions its typesetting tests measure), within 1.5
// pixels at 200 dpi.
#include <gtest/gtest.h>

#include <cmath>

#include "svg_figures.h"

namespace kestrode::e2e::svgfig {
namespace {

using build::attrs;
constexpr double kPi = 3.14159265358979;

// Both members of the parameter's life are per test: gtest builds a fresh fixture for each test
// and each Renderer value, so every run draws into its own scratch directory.
class SvgShapes : public ::testing::TestWithParam<Renderer> {
protected:
    testing::ScratchDir dir;
};

// The shapes share one raster, so each must stay clear of the rows and probe points that the other
// blocks measure. Check those coordinates before moving or adding a shape.
TEST_P(SvgShapes, LinesArcsAndFillsLandWhereTpicPutsThem) {
    Figure f = figure(2400, 2400);
    build::DrawingBuilder& d = f.drawing;
    d.add(build::line(0, attrs(6, 0), {200, 100}, {1200, 100}));
    d.add(build::line(0, attrs(6, 0), {100, 200}, {100, 1200}));
    d.add(build::line(0, attrs(6, 2), {300, 400}, {1200, 400}));
    // The repeated vertex makes a middle segment of length zero. The strokes on both sides of that
    // corner are measured below, so losing either one shows.
    d.add(build::polyline(0, attrs(1, 1), {{300, 600}, {1200, 600}, {1200, 600}, {1200, 1200}}));
    // The outline is placed without being listed. It reaches the page through the fill that refers
    // to it, so no pen stroke of its own widens the edges measured below.
    uint32_t rect = d.place(build::outline({{300, 800}, {900, 800}, {900, 1100}, {300, 1100}}));
    d.list(d.place_fill(6, attrs(3, 0), {rect}));
    d.add(build::arc(0, attrs(0, 1), {1800, 450}, 300, 300, 0, 360, 0));
    d.add(build::arc(0, attrs(0, 0), {1800, 1300}, 400, 200, 0, 270, 0));
    d.add(build::arc(0, attrs(0, 0), {500, 1700}, 300, 300, 0, 90, 0));
    d.add(build::arc(0, attrs(0, 0), {1800, 2000}, 300, 150, 0, 360, 30));
    Raster r = draw(dir, f, GetParam());

    {
        SCOPED_TRACE("thin horizontal line");
        expect_stroke(r, 200, 100, 1200, 100, 6, true);
    }
    {
        SCOPED_TRACE("thin vertical line, drawn from y 200 down to 1200");
        expect_stroke(r, 100, 200, 100, 1200, 6, true);
    }
    {
        SCOPED_TRACE("thick line");
        expect_stroke(r, 300, 400, 1200, 400, 18, true);
    }
    {
        SCOPED_TRACE("polyline with a repeated vertex");
        expect_stroke(r, 300, 600, 1200, 600, 12, false);
        expect_stroke(r, 1200, 600, 1200, 1200, 12, false);
        EXPECT_FALSE(r.any_ink(around(750, 900))) << "a polyline is not closed";
    }
    {
        SCOPED_TRACE("fill of shade code 6: grey 0.5 out to its outline");
        EXPECT_NEAR(r.mean(area(300, 800, 900, 1100, -8)), 127.5, 8);
        // The edges: where the row through the middle crosses halfway to white.
        int y = static_cast<int>(px(950)), left = -1, right = -1;
        // The scan starts 20 pixels outside the fill on either side, so a fill that is too wide is
        // caught as well. The threshold is (255 + 127.5) / 2 = 191.25. With no pixel that dark,
        // both ends stay at -1 and the checks fail.
        for (int x = static_cast<int>(px(300)) - 20; x <= static_cast<int>(px(900)) + 20; ++x)
            if (r.at(x, y) < (255 + 127.5) / 2) {
                if (left < 0) left = x;
                right = x;
            }
        EXPECT_NEAR(left, px(300), kTol);
        // The last dark pixel is part of the fill, so the fill's edge lies one pixel further on.
        EXPECT_NEAR(right + 1, px(900), kTol);
    }
    {
        SCOPED_TRACE("circle");
        expect_ellipse(r, 1800, 450, 300, 300, 12);
    }
    // Finds the point at a parameter angle on an ellipse, then rotates it about the centre. Since
    // y grows downwards, angles run clockwise: 45 degrees on the circle of radius 300 around (500,
    // 1700) gives about (712, 1912), below and to the right.
    auto on = [](double cx, double cy, double rx, double ry, double degrees, double turn = 0) {
        double a = degrees * kPi / 180, t = turn * kPi / 180;
        double x = rx * std::cos(a), y = ry * std::sin(a);
        return around(cx + x * std::cos(t) - y * std::sin(t), cy + x * std::sin(t) + y * std::cos(t));
    };
    {
        SCOPED_TRACE("ellipse from 0 to 270 degrees, clockwise on the page");
        // The row through the centre crosses the curve at 180 degrees (x 1400) and at 0 degrees (x
        // 2200). The arc covers both, so there must be exactly two runs, and the assertion guards
        // the indexing after it.
        auto row = r.row_runs(static_cast<int>(px(1300)), static_cast<int>(px(1400)) - 30,
                              static_cast<int>(px(2200)) + 30);
        ASSERT_EQ(row.size(), 2u);
        EXPECT_NEAR(row[0].centre(), px(1400), kTol);
        EXPECT_NEAR(row[1].centre(), px(2200), kTol);
        EXPECT_TRUE(r.any_ink(on(1800, 1300, 400, 200, 135)));
        EXPECT_FALSE(r.any_ink(on(1800, 1300, 400, 200, 315))) << "the quarter from 270 to 360 stays open";
    }
    {
        SCOPED_TRACE("quarter circle from 0 to 90 degrees");
        EXPECT_TRUE(r.any_ink(on(500, 1700, 300, 300, 45))) << "90 degrees is straight down";
        // The middles of the three quarters that the arc leaves out.
        for (int degrees : {135, 225, 315}) EXPECT_FALSE(r.any_ink(on(500, 1700, 300, 300, degrees))) << degrees;
    }
    {
        SCOPED_TRACE("ellipse turned by 30 degrees");
        // With the turn, parameter 0 moves from (2100, 2000) to about (2060, 2150), so an ellipse
        // drawn unturned misses probes here.
        for (int degrees = 0; degrees < 360; degrees += 30)
            EXPECT_TRUE(r.any_ink(on(1800, 2000, 300, 150, degrees, 30))) << "on the turned curve at " << degrees;
        // The ends of the unturned major axis lie 30 milli-inches outside the turned one.
        EXPECT_FALSE(r.any_ink(around(2100, 2000, 2)));
        EXPECT_FALSE(r.any_ink(around(1500, 2000, 2)));
    }
}

// Along each line, the runs of ink: tpic's dt spacing for the dotted kinds,
// its da dash with one or two dots in each gap for the chains, dashes for
// ユーザー２.
TEST_P(SvgShapes, LineKindsShowTheirDotsAndDashes) {
    // Lengths are in milli-inches. Kind 4, for example, repeats every 120: a dash of 60, then a
    // gap of 60 holding two dots.
    struct Kind {
        int kind;
        double dash;  // 0: dots only
        int dots;     // between two dashes
        double period;
    };
    const Kind kinds[] = {{1, 0, 1, 30}, {2, 0, 1, 60}, {5, 0, 1, 80}, {3, 40, 1, 80}, {4, 60, 2, 120}, {6, 80, 0, 160}};
    Figure f = figure(1400, 1000);
    for (int i = 0; i < 6; ++i) {
        auto y = static_cast<int16_t>(100 + 150 * i);
        f.drawing.add(build::line(kinds[i].kind, attrs(6, 0), {100, y}, {1300, y}));
    }
    Raster r = draw(dir, f, GetParam());
    // The pen width that attrs(6, 0) gives, 1.2 pixels at 200 dpi. Changing the pen above means
    // changing this too.
    const double dot = pixels(6);
    for (int i = 0; i < 6; ++i) {
        const Kind& k = kinds[i];
        SCOPED_TRACE("line kind " + std::to_string(k.kind));
        auto runs = r.row_runs(static_cast<int>(px(100 + 150 * i)), static_cast<int>(px(100)),
                               static_cast<int>(px(1300)) - 1);
        // A line drawn solid would give a single run and stop here.
        ASSERT_GT(runs.size(), 4u);
        std::vector<e2e::Run> dashes;
        std::vector<int> dots_between;
        for (const e2e::Run& run : runs) {
            // The limit is 1.2 + 3 = 4.2 pixels, between the longest dot tolerated and the
            // shortest dash in the table, 40 milli-inches or 8 pixels.
            if (run.length() > dot + 2 * kTol) {
                dashes.push_back(run);
                dots_between.push_back(0);
            } else {
                EXPECT_NEAR(run.length(), dot, kTol) << "a dot as long as the pen is wide, at " << run.first;
                // Each dash opens a counter for the dots after it, so both vectors keep the same
                // length. Dots before the first dash belong to no counter and are skipped.
                if (!dots_between.empty()) ++dots_between.back();
            }
        }
        if (k.dash == 0) {
            EXPECT_TRUE(dashes.empty());
            for (std::size_t j = 1; j < runs.size(); ++j)
                EXPECT_NEAR(runs[j].centre() - runs[j - 1].centre(), pixels(k.period), kTol) << "dot spacing";
            // A line of 1200 at a period of 30 gives about 40 dots; one more or less is allowed
            // for the ends.
            EXPECT_NEAR(runs.size(), 1200 / k.period, 1);
            continue;
        }
        ASSERT_GE(dashes.size(), 3u);
        // The last dash is left out: it has no successor to measure the period to, and the line's
        // end may cut it or its dots short.
        for (std::size_t j = 0; j + 1 < dashes.size(); ++j) {
            EXPECT_NEAR(dashes[j].length(), pixels(k.dash), kTol) << "dash length";
            EXPECT_NEAR(dashes[j + 1].first - dashes[j].first, pixels(k.period), kTol) << "dash spacing";
            EXPECT_EQ(dots_between[j], k.dots) << "dots after dash " << j;
        }
    }
}

// Seven marks, each probed where the shapes differ: every pair of marks
// differs at one probe at least.
TEST_P(SvgShapes, TheSevenPointMarksCanBeToldApart) {
    Figure f = figure(3200, 800, 50);  // one drawing unit is 40 milli-inches
    for (int kind = 0; kind < 7; ++kind)
        f.drawing.add(build::point(kind, attrs(6, 2), static_cast<int16_t>(10 + 10 * kind), 10));
    const double r = 120;  // size 大: tpic's circle of 6 units at a unit of 50
    struct Probe {
        double dx, dy;  // in radii
    };
    // Positive dy points down. (0.8, -0.8) lies 1.13 radii out, inside the square but beyond the
    // disc; (-0.707, -0.707) lies on the circle's outline; (0, 0.5) lies on the triangles' base.
    const Probe probes[] = {{0, 0}, {0.7, 0}, {0.8, -0.8}, {0.45, 0.3}, {-0.707, -0.707}, {0, 0.5}};
    const char* names[7] = {"disc", "square", "triangle", "plus", "circle", "open triangle", "cross"};
    // Rows follow the mark kinds and columns the probes. No two rows may be equal, or two marks
    // could be swapped unnoticed.
    const bool ink[7][6] = {
        {1, 1, 0, 1, 1, 1},  // ●
        {1, 1, 1, 1, 1, 1},  // ■
        {1, 0, 0, 1, 0, 1},  // ▲ pointing up, its base at half the radius
        {1, 1, 0, 0, 0, 1},  // ＋
        {0, 0, 0, 0, 1, 0},  // ○
        {0, 0, 0, 0, 0, 1},  // △
        {1, 0, 1, 0, 1, 0},  // ×
    };
    Raster page = draw(dir, f, GetParam());
    for (int kind = 0; kind < 7; ++kind) {
        SCOPED_TRACE(names[kind]);
        // Matches the positions drawn above: (10 + 10 * kind) units of 40 milli-inches, so kind 2
        // is centred at x 1200.
        double cx = 400 + 400 * kind, cy = 400;
        for (int p = 0; p < 6; ++p)
            EXPECT_EQ(page.any_ink(around(cx + probes[p].dx * r, cy + probes[p].dy * r)), ink[kind][p])
                << "probe (" << probes[p].dx << ", " << probes[p].dy << ")";
        // The window reaches 180 from the centre, while the neighbouring mark, 400 away, begins
        // about 280 away, so its ink stays out.
        auto extent = page.ink_box(area(cx - 1.5 * r, cy - 1.5 * r, cx + 1.5 * r, cy + 1.5 * r));
        ASSERT_TRUE(extent.has_value());
        // The side of an equilateral triangle inscribed in radius 120 is about 208, against 240
        // for the other marks.
        double width = kind == 2 || kind == 5 ? std::sqrt(3.0) * r : 2 * r;  // a triangle is inscribed
        // Both edges may be off by the tolerance, hence twice its value.
        EXPECT_NEAR(extent->x1 + 1 - extent->x0, pixels(width + 3), 2 * kTol) << "as large as tpic's circle";
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, SvgShapes, ::testing::ValuesIn(all_renderers()), renderer_test_name);

}  // namespace
}  // namespace kestrode::e2e::svgfig
