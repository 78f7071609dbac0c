// Converted figures on paper: each drawing is converted by the built binary,
// typeset by pLaTeX or upLaTeX, printed by dvipdfmx or dvips, rasterised,
// and measured. With a drawing unit of 2000 one drawing unit is one
// milli-inch, so the coordinates below are where the strokes must land.
// Dot and dash spacing, line ends and zero-radius circles differ between
// drivers by design and are not measured.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "drawing_builder.h"
#include "harness.h"
#include "text/sjis.h"
#include "strokes.h"
#include "typeset.h"

namespace kestrode::e2e {
namespace {

using build::attrs;
using build::DrawingBuilder;
using build::Extent;
using testing::ScratchDir;

constexpr double kTol = 1.5;  // pixels
constexpr double kPi = 3.14159265358979;

// A length, so without the margin that px() adds to a position: 100 milli-inches give 20 pixels,
// while px(100) is 70.
double pixels(double mil) { return mil * kDpi / 1000.0; }

std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// Converts `d` with `options` in `dir` and typesets the result.
Typeset produce(const ScratchDir& dir, const DrawingBuilder& d, std::vector<std::string> options,
                const Page& page, const Pipeline& pipeline) {
    dir.write("FIG.DRH", d.bytes());
    dir.write("fig.tex", {});  // the binary's standard output goes here
    options.push_back("FIG.DRH");
    auto r = testing::run_binary(options, dir.path(), dir.file("fig.tex"));
    // Only EXPECT works here, because the ASSERT macros return void and this function returns a
    // value. A failed conversion is recorded and typesetting still runs.
    EXPECT_EQ(r.status, 0) << r.err;
    return typeset(dir.path(), "fig.tex", page, pipeline);
}

// TeX and the driver ran, TeX reported no error, and the driver warned at
// most about the two dviout-family specials, and about both exactly when
// the drawing uses them.
void expect_clean(const Typeset& t, bool extensions) {
    // A failed ASSERT leaves only this function. Callers wrap the call in ASSERT_NO_FATAL_FAILURE
    // so that they stop as well, before they read `*t.page`, which may be empty.
    ASSERT_EQ(t.step, "") << t.step << " ended with status " << t.status << ":\n" << t.output;
    EXPECT_TRUE(t.tex_errors.empty()) << join(t.tex_errors);
    EXPECT_TRUE(t.notes.other.empty()) << "unexpected driver messages:\n" << join(t.notes.other);
    if (extensions) {
        EXPECT_GT(t.notes.rt, 0);
        EXPECT_GT(t.notes.pbmfile, 0);
    } else {
        EXPECT_EQ(t.notes.rt, 0);
        EXPECT_EQ(t.notes.pbmfile, 0);
    }
    ASSERT_TRUE(t.page.has_value());
}

// The typeset page: the picture's origin kMarginPx from the corner.
constexpr PageScale kPage{kMarginPx, kDpi, kTol, 15, 8};

void expect_stroke(const Raster& r, double x0, double y0, double x1, double y1, double pen, bool ends) {
    e2e::expect_stroke(r, kPage, x0, y0, x1, y1, pen, ends);
}

void expect_ellipse(const Raster& r, double cx, double cy, double rx, double ry, double pen) {
    e2e::expect_ellipse(r, kPage, cx, cy, rx, ry, pen);
}

// The centre is in milli-inches but `reach` is in pixels: the default gives a square of 5 by 5
// pixels. around(750, 900) covers columns 198 to 202 and rows 228 to 232.
Box around(double x, double y, int reach = 2) {
    int ix = static_cast<int>(px(x)), iy = static_cast<int>(px(y));
    return {ix - reach, iy - reach, ix + reach, iy + reach};
}

// `grow` is in pixels and may be negative, which shrinks the box; tests use that to keep the edges
// of a shape out of a mean.
Box area(double x0, double y0, double x1, double y1, int grow = 0) {
    return {static_cast<int>(px(x0)) - grow, static_cast<int>(px(y0)) - grow, static_cast<int>(px(x1)) + grow,
            static_cast<int>(px(y1)) + grow};
}

// Text ink exists near the box and stays inside it.
// `reach` pixels around the box are searched for stray ink.
void expect_text_inside(const Raster& r, double x0, double y0, double x1, double y1, int reach = 40) {
    auto ink = r.ink_box(area(x0, y0, x1, y1, reach));
    ASSERT_TRUE(ink.has_value()) << "no text near its box";
    // The ink box holds the first and last inked pixels, so its right and lower edges lie one
    // pixel further on; hence the + 1 on x1 and y1.
    EXPECT_GE(ink->x0, px(x0) - kTol);
    EXPECT_GE(ink->y0, px(y0) - kTol);
    EXPECT_LE(ink->x1 + 1, px(x1) + kTol);
    EXPECT_LE(ink->y1 + 1, px(y1) + kTol);
}

class Typesetting : public ::testing::TestWithParam<Pipeline> {
protected:
    ScratchDir dir;
};

// Test names must consist of letters, digits and underscores, which Pipeline::name() keeps to, as
// in pLaTeX_dvipdfmx.
std::string pipeline_name(const ::testing::TestParamInfo<Pipeline>& info) { return info.param.name(); }

TEST_P(Typesetting, LinesAndPolylinesLandWhereTheyAreDrawnWithYDownward) {
    DrawingBuilder d;
    d.unit = 2000;
    // The second argument of attrs picks the pen: 0, 1 and 2 are expected to draw 6, 12 and 18
    // milli-inches wide, or 1.2, 2.4 and 3.6 pixels.
    d.add(build::line(0, attrs(6, 0), {200, 100}, {1200, 100}));
    d.add(build::line(0, attrs(6, 0), {100, 200}, {100, 1200}));
    d.add(build::line(0, attrs(6, 2), {300, 400}, {1200, 400}));
    d.add(build::polyline(0, attrs(1, 1), {{300, 600}, {1200, 600}, {1200, 1200}}));
    d.add(build::line(1, attrs(6, 0), {300, 800}, {1000, 800}));
    d.add(build::line(3, attrs(6, 0), {300, 1000}, {1000, 1000}));
    Typeset t = produce(dir, d, {}, {}, GetParam());
    ASSERT_NO_FATAL_FAILURE(expect_clean(t, false));
    const Raster& r = *t.page;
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
        expect_stroke(r, 300, 400, 1200, 400, 18, false);
    }
    {
        SCOPED_TRACE("polyline");
        expect_stroke(r, 300, 600, 1200, 600, 12, false);
        expect_stroke(r, 1200, 600, 1200, 1200, 12, false);
        // A closing edge would run from (1200, 1200) back to (300, 600), and (750, 900) is its
        // middle.
        EXPECT_FALSE(r.any_ink(around(750, 900))) << "a polyline is not closed";
    }
    for (int y : {800, 1000}) {
        SCOPED_TRACE("dotted or dashed line at y " + std::to_string(y));
        auto ink = r.ink_box(area(250, y - 50, 1050, y + 50));
        ASSERT_TRUE(ink.has_value());
        EXPECT_NEAR((ink->y0 + ink->y1 + 1) / 2.0, px(y), kTol);
        // 6 milli-inches are 1.2 pixels, so with the tolerance on both sides the ink may be at
        // most 4 rows high.
        EXPECT_LE(ink->y1 - ink->y0 + 1, pixels(6) + 2 * kTol);
        // Each column is counted once, drawn or not. From 300 to 1000 milli-inches there are 140
        // columns, so between 15 and 125 of them must hold ink.
        int drawn = 0, columns = 0;
        for (int x = static_cast<int>(px(300)); x < static_cast<int>(px(1000)); ++x, ++columns)
            drawn += r.any_ink({x, ink->y0, x, ink->y1});
        EXPECT_GT(drawn, columns / 10) << "the line is drawn";
        EXPECT_LT(drawn, columns * 9 / 10) << "the line has gaps";
    }
}

TEST_P(Typesetting, CirclesEllipsesAndArcsKeepTheirRadiiAndTurnClockwiseOnThePage) {
    DrawingBuilder d;
    d.unit = 2000;
    d.add(build::arc(0, attrs(0, 1), {500, 500}, 300, 300, 0, 360, 0));
    d.add(build::arc(0, attrs(0, 0), {1500, 500}, 400, 200, 0, 270, 0));
    d.add(build::arc(0, attrs(0, 0), {1500, 1300}, 300, 300, 0, 90, 0));
    Typeset t = produce(dir, d, {}, {}, GetParam());
    ASSERT_NO_FATAL_FAILURE(expect_clean(t, false));
    const Raster& r = *t.page;
    {
        SCOPED_TRACE("circle");
        expect_ellipse(r, 500, 500, 300, 300, 12);
    }
    // Page y grows downward, so a positive sine lies below the centre and angles turn clockwise.
    // For the quarter circle, 45 degrees gives about (1712, 1512), to the right of and below
    // (1500, 1300).
    auto on = [](double cx, double cy, double rx, double ry, double degrees) {
        double a = degrees * kPi / 180;
        return around(cx + rx * std::cos(a), cy + ry * std::sin(a));
    };
    {
        SCOPED_TRACE("ellipse from 0 to 270 degrees");
        // The row through the centre meets the arc at both ends of the horizontal axis, 180
        // degrees at x 1100 and 0 degrees at x 1900. Fifteen more pixels on each side let a
        // misplaced end be seen and measured.
        auto row = r.row_runs(static_cast<int>(px(500)), static_cast<int>(px(1100)) - 15,
                              static_cast<int>(px(1900)) + 15);
        ASSERT_EQ(row.size(), 2u);
        EXPECT_NEAR(row[0].centre(), px(1100), kTol);
        EXPECT_NEAR(row[1].centre(), px(1900), kTol);
        // Starting at the centre leaves out the top, where the arc ends at 270 degrees. The one
        // run left is the bottom, at 500 + 200 = 700.
        auto below = r.column_runs(static_cast<int>(px(1500)), static_cast<int>(px(500)),
                                   static_cast<int>(px(700)) + 15);
        ASSERT_EQ(below.size(), 1u);
        EXPECT_NEAR(below[0].centre(), px(700), kTol);
        EXPECT_TRUE(r.any_ink(on(1500, 500, 400, 200, 135)));
        EXPECT_FALSE(r.any_ink(on(1500, 500, 400, 200, 315))) << "the quarter from 270 to 360 stays open";
    }
    {
        SCOPED_TRACE("quarter circle from 0 to 90 degrees");
        EXPECT_TRUE(r.any_ink(on(1500, 1300, 300, 300, 45))) << "90 degrees is straight down";
        // The middles of the three quarters the arc must leave blank; a turn in the wrong
        // direction would put ink at 315.
        for (int degrees : {135, 225, 315}) EXPECT_FALSE(r.any_ink(on(1500, 1300, 300, 300, degrees))) << degrees;
    }
}

TEST_P(Typesetting, PointsInNestedGroupsAreCirclesOfTheirSize) {
    DrawingBuilder d;
    d.unit = 100;  // one drawing unit is 20 milli-inches; radii 20, 40, 60
    uint32_t big = d.place(build::point(0, attrs(1, 2), 10, 10));
    uint32_t ring = d.place(build::point(4, attrs(1, 2), 30, 10));
    uint32_t small = d.place(build::point(0, attrs(1, 0), 50, 10));
    uint32_t line = d.place(build::line(0, attrs(6, 0), {10, 30}, {50, 30}));
    uint32_t inner = d.place_group({ring, small, line});
    // Only the outer group is listed. The other shapes are reached through it: the big point
    // directly, the ring, the small point and the line one group further down.
    d.list(d.place_group({big, inner}));
    Typeset t = produce(dir, d, {}, {}, GetParam());
    ASSERT_NO_FATAL_FAILURE(expect_clean(t, false));
    const Raster& r = *t.page;
    auto expect_disc = [&](double cx, double cy, double radius) {
        auto row = r.row_runs(static_cast<int>(px(cy)), static_cast<int>(px(cx - radius)) - 15,
                              static_cast<int>(px(cx + radius)) + 15);
        // A row through the middle of a ring would give two runs; a disc gives one.
        ASSERT_EQ(row.size(), 1u) << "a filled disc";
        // Half of the 6 milli-inch outline lies outside the radius, hence the 3: the point of
        // radius 60 at x 200 spans 137 to 263.
        EXPECT_NEAR(row[0].first, px(cx - radius - 3), kTol);
        EXPECT_NEAR(row[0].last + 1, px(cx + radius + 3), kTol);
    };
    {
        SCOPED_TRACE("filled point of size 2");
        expect_disc(200, 200, 60);
    }
    {
        SCOPED_TRACE("filled point of size 0");
        expect_disc(1000, 200, 20);
    }
    {
        SCOPED_TRACE("outlined point of size 2");
        expect_ellipse(r, 600, 200, 60, 60, 6);
        EXPECT_FALSE(r.any_ink(around(600, 200)));
    }
    {
        SCOPED_TRACE("line two groups deep");
        expect_stroke(r, 200, 600, 1000, 600, 6, true);
    }
}

TEST_P(Typesetting, FillsShowGreyOneMinusTheShadeInsideTheirOutlines) {
    struct Shade {
        int code;
        double grey;  // 1 - s of the sh special the code selects
    };
    // For the three nonzero codes the grey is (11 - code) / 10, so 6 gives 0.5; code 0 is solid
    // black.
    const Shade shades[] = {{0, 0.0}, {2, 0.9}, {6, 0.5}, {10, 0.1}};
    DrawingBuilder d;
    d.unit = 2000;
    for (int i = 0; i < 4; ++i) {
        // Squares 300 wide start every 400, which leaves gaps of 100 milli-inches, or 20 pixels.
        // The edge scan below goes 10 pixels past a square and so stays clear of its neighbour.
        int16_t x = static_cast<int16_t>(100 + 400 * i);
        uint32_t o = d.place(build::outline({{x, 100}, {static_cast<int16_t>(x + 300), 100},
                                             {static_cast<int16_t>(x + 300), 400}, {x, 400}}));
        d.list(d.place_fill(shades[i].code, attrs(3, 0), {o}));
    }
    uint32_t tri = d.place(build::outline({{100, 600}, {700, 600}, {400, 1000}}));
    d.list(d.place_fill(6, attrs(3, 0), {tri}));
    Typeset t = produce(dir, d, {}, {}, GetParam());
    ASSERT_NO_FATAL_FAILURE(expect_clean(t, false));
    const Raster& r = *t.page;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("shade code " + std::to_string(shades[i].code));
        double x0 = 100 + 400 * i, x1 = x0 + 300;
        double level = 255 * shades[i].grey;
        EXPECT_NEAR(r.mean(area(x0, 100, x1, 400, -10)), level, 8);
        // The edges: where the row through the middle crosses halfway to white.
        int y = static_cast<int>(px(250));
        // Halfway between white and the shade, so the edge is found alike for pale and dark fills.
        // Code 6 has level 127.5 and half 191.25; code 2 has 229.5 and 242.25.
        double half = (255 + level) / 2;
        int left = -1, right = -1;
        for (int x = static_cast<int>(px(x0)) - 10; x <= static_cast<int>(px(x1)) + 10; ++x)
            if (r.at(x, y) < half) {
                if (left < 0) left = x;
                right = x;
            }
        EXPECT_NEAR(left, px(x0), kTol);
        EXPECT_NEAR(right + 1, px(x1), kTol);
    }
    {
        SCOPED_TRACE("triangle");
        EXPECT_NEAR(r.mean(around(400, 750, 4)), 127.5, 8);
        // (150, 950) is within the triangle's bounding box but left of its slanted side, which is
        // at x 362.5 there.
        EXPECT_NEAR(r.mean(around(150, 950, 4)), 255, 8) << "outside the triangle";
    }
}

TEST_P(Typesetting, TextsStayInsideTheirBoxes) {
    DrawingBuilder d;
    d.unit = 2000;
    d.add(build::text({200, 200, 1200, 400}, 0, "kestrode"));
    d.add(build::text({200, 600, 1400, 1200}, 0, std::string(sj<"図形と文字列の段落です">()), 1));
    Typeset t = produce(dir, d, {}, {}, GetParam());
    ASSERT_NO_FATAL_FAILURE(expect_clean(t, false));
    {
        SCOPED_TRACE("one line, centred in the box trimmed by 16 units on the right");
        expect_text_inside(*t.page, 200, 200, 1184, 400);
    }
    {
        SCOPED_TRACE("paragraph");
        expect_text_inside(*t.page, 200, 600, 1384, 1200);
        auto ink = t.page->ink_box(area(200, 600, 1400, 1200, 40));
        ASSERT_TRUE(ink.has_value());
        // Six pixels rather than 1.5, since the first character need not have ink right at the
        // edge of its own cell.
        EXPECT_NEAR(ink->x0, px(200), 4 * kTol) << "the paragraph starts at the box's left edge";
    }
}

// \put places in \unitlength, tpic draws in milli-inches: the two agree
// only if the unit length is one milli-inch exactly (0.001in is 0.7 % too
// large, 2.8 pixels at 2000 milli-inches). A text's TeX markup passes
// through, so a rule centred in a text box marks where \put lands.
TEST_P(Typesetting, PlacementsAndStrokesShareOneUnitAtAnySize) {
    DrawingBuilder d;
    d.unit = 2000;
    d.add(build::line(0, attrs(6, 0), {2000, 400}, {2000, 600}));
    d.add(build::text({1900, 100, 2116, 300}, 0, "\\rule{1pt}{20pt}"));  // its trimmed middle: 2000
    struct Size {
        std::vector<std::string> options;
        double unit;
    };
    for (const Size& s : {Size{{}, 1}, Size{{"-m"}, 1}, Size{{"-m"}, 2}}) {
        SCOPED_TRACE((s.options.empty() ? "plain" : "-m") + std::string(" at unit ") + std::to_string(s.unit));
        ScratchDir run;
        // Margins on both sides plus room for the drawing at this unit: 2.7 by 1.2 inches at unit
        // 1, 4.9 by 1.9 at unit 2. The text box ends at x 2116, so 2.2 is wide enough.
        Page page{!s.options.empty(), s.unit, 2 * kMarginIn + 2.2 * s.unit, 2 * kMarginIn + 0.7 * s.unit};
        Typeset t = produce(run, d, s.options, page, GetParam());
        ASSERT_NO_FATAL_FAILURE(expect_clean(t, false));
        double x = s.unit * 2000;
        // y 500 is the middle of the line and y 200, used for the rule, the middle of the text
        // box. At unit 2 both are looked for around x 4000, which is pixel 850.
        auto stroke = t.page->row_runs(static_cast<int>(px(s.unit * 500)), static_cast<int>(px(x)) - 10,
                                       static_cast<int>(px(x)) + 10);
        auto rule = t.page->row_runs(static_cast<int>(px(s.unit * 200)), static_cast<int>(px(x)) - 10,
                                     static_cast<int>(px(x)) + 10);
        ASSERT_EQ(stroke.size(), 1u);
        ASSERT_EQ(rule.size(), 1u);
        EXPECT_NEAR(stroke[0].centre(), px(x), kTol);
        EXPECT_NEAR(rule[0].centre(), px(x), kTol);
    }
}

// A turned ellipse, a turned text and an image: the dviout-family
// specials, which the drivers skip with a warning, and which -t leaves out.
DrawingBuilder extensions_drawing() {
    DrawingBuilder d;
    d.unit = 2000;
    // 16 rows of 2 bytes, each byte with its upper four bits set, make stripes four pixels wide at
    // one bit per pixel.
    build::Bytes rows(32, 0xF0);
    build::Bytes planes = build::columns_of(rows, 2, 16);
    build::Bytes stream = planes;
    stream.resize(planes.size() * 3, 0);
    // The image first: dvips stops naming unknown specials after a few.
    d.add(build::image({200, 800, 520, 1120}, 16, 16, build::pack(stream)));
    // Open between 40 and 50 degrees, away from the axes: a full ellipse
    // of unequal radii is drawn differently by each driver.
    d.add(build::arc(0, attrs(0, 0), {500, 400}, 300, 150, 50, 40, 30));
    d.add(build::text({1100, 200, 1400, 900}, 1, "turned", 1));
    return d;
}

TEST_P(Typesetting, DriversWarnOnlyAboutRotationsAndImages) {
    Typeset t = produce(dir, extensions_drawing(), {}, {}, GetParam());
    ASSERT_NO_FATAL_FAILURE(expect_clean(t, true));
    // The converter writes the image beside the drawing, under the drawing's own name.
    EXPECT_TRUE(dir.exists("FIG.pbm"));
}

TEST_P(Typesetting, PlainTpicWarnsAboutNothingAndDrawsUnturned) {
    Typeset t = produce(dir, extensions_drawing(), {"-t"}, {}, GetParam());
    ASSERT_NO_FATAL_FAILURE(expect_clean(t, false));
    EXPECT_FALSE(dir.exists("FIG.pbm"));
    // With -t the 30 degree turn is left out, so the radii lie along the page's axes again.
    expect_ellipse(*t.page, 500, 400, 300, 150, 6);
}

INSTANTIATE_TEST_SUITE_P(AllPipelines, Typesetting, ::testing::ValuesIn(all_pipelines()), pipeline_name);

// Options that change the drawing, on one reference drawing. Every
// position is f * (z * v + shift) milli-inches, where z is the -z factor
// and f the unit length the document sets (in milli-inches, -m only);
// pen widths stay whatever f and z are.
struct OptionCase {
    const char* name;
    std::vector<std::string> options;
    // A case lists only what differs from these neutral values. `dx` and `dy` are scaled by `unit`
    // but not by `zoom`.
    double unit = 1, zoom = 1, dx = 0, dy = 0;
    bool fills = true, texts = true;
};

const OptionCase kOptionCases[] = {
    {"none", {}},
    {"m_natural", {"-m"}},
    {"m_twice", {"-m"}, 2},
    {"z500", {"-z500"}, 1, 0.5},
    {"x250_y150", {"-x250", "-y150"}, 1, 1, 250, 150},
    {"m_twice_z1500_x100_y50", {"-m", "-z1500", "-x100", "-y50"}, 2, 1.5, 100, 50},
    {"f", {"-f"}, 1, 1, 0, 0, false},
    {"a", {"-a"}, 1, 1, 0, 0, true, false},
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class Options : public ::testing::TestWithParam<std::tuple<Pipeline, OptionCase>> {};

TEST_P(Options, ScaleShiftAndLeaveOutAsAsked) {
    const auto& [pipeline, c] = GetParam();
    DrawingBuilder d;
    d.unit = 2000;
    d.add(build::line(0, attrs(6, 0), {200, 100}, {1000, 100}));
    d.add(build::line(0, attrs(6, 0), {100, 200}, {100, 1000}));
    d.add(build::line(0, attrs(6, 2), {200, 1200}, {1000, 1200}));
    d.add(build::arc(0, attrs(0, 1), {450, 450}, 200, 200, 0, 360, 0));
    uint32_t rect = d.place(build::outline({{750, 250}, {1000, 250}, {1000, 500}, {750, 500}}));
    d.list(d.place_fill(6, attrs(3, 0), {rect}));
    d.add(build::text({200, 750, 1600, 1050}, 0, "kestrode"));

    // Init-captures: clang 14 cannot capture a structured binding.
    auto X = [&c = c](double v) { return c.unit * (c.zoom * v + c.dx); };
    auto Y = [&c = c](double v) { return c.unit * (c.zoom * v + c.dy); };
    // A length takes no shift. In m_twice_z1500_x100_y50 the radius 200 becomes 2 * 1.5 * 200 =
    // 600, while the position x 200 becomes 2 * (1.5 * 200 + 100) = 800.
    auto S = [&c = c](double v) { return c.unit * c.zoom * v; };
    Page page;
    // Only the first option is looked at, so a case that uses -m must list it first; otherwise the
    // document would put a second picture around the figure.
    page.scalable = c.options.size() && c.options[0] == "-m";
    page.unit = c.unit;
    // The page must hold x 1700 and y 1300 after scaling and shifting, with a margin on both
    // sides: 5.8 by 4.5 inches in the largest case, m_twice_z1500_x100_y50.
    page.width_in = 2 * kMarginIn + X(1700) / 1000;
    page.height_in = 2 * kMarginIn + Y(1300) / 1000;
    ScratchDir dir;
    Typeset t = produce(dir, d, c.options, page, pipeline);
    ASSERT_NO_FATAL_FAILURE(expect_clean(t, false));
    const Raster& r = *t.page;
    {
        SCOPED_TRACE("thin horizontal line");
        expect_stroke(r, X(200), Y(100), X(1000), Y(100), 6, true);
    }
    {
        SCOPED_TRACE("thin vertical line");
        expect_stroke(r, X(100), Y(200), X(100), Y(1000), 6, true);
    }
    {
        SCOPED_TRACE("thick line: the pen keeps its width");
        expect_stroke(r, X(200), Y(1200), X(1000), Y(1200), 18, false);
    }
    {
        SCOPED_TRACE("circle");
        expect_ellipse(r, X(450), Y(450), S(200), S(200), 12);
    }
    {
        SCOPED_TRACE("fill");
        // Six pixels off each side keep the edges out of the mean. The smallest square, at -z500,
        // is 25 pixels wide, so 14 columns remain.
        Box inside = area(X(750), Y(250), X(1000), Y(500), -6);
        if (c.fills) {
            EXPECT_NEAR(r.mean(inside), 127.5, 8);
            int below = static_cast<int>(px(Y(500))) + 4;
            EXPECT_GT(r.mean({inside.x0, below, inside.x1, below + 4}), 250) << "the fill ends at its lower edge";
        } else {
            EXPECT_GT(r.mean(inside), 250);
        }
    }
    {
        SCOPED_TRACE("text");
        // Only 8 pixels are searched around the box. The thick line at y 1200 is 150 units below
        // it, which is 15 pixels at -z500, and the default reach of 40 would count it as text.
        if (c.texts)
            expect_text_inside(r, X(200), Y(750), X(1584), Y(1050), 8);
        else
            EXPECT_FALSE(r.any_ink(area(X(200), Y(750), X(1600), Y(1050), -6)));
    }
}

// The option name comes first, as in z500_pLaTeX_dvips, though the pipeline is the tuple's first
// element.
std::string option_name(const ::testing::TestParamInfo<std::tuple<Pipeline, OptionCase>>& info) {
    return std::get<1>(info.param).name + std::string("_") + std::get<0>(info.param).name();
}

INSTANTIATE_TEST_SUITE_P(AllPipelines, Options,
                         ::testing::Combine(::testing::ValuesIn(all_pipelines()), ::testing::ValuesIn(kOptionCases)),
                         option_name);

// Code page 932 has characters that JIS X 0208 lacks; pLaTeX cannot set
// them, upLaTeX can once the text is UTF-8.
TEST(UpLaTeX, SetsCharactersOnlyCodePage932Has) {
    DrawingBuilder d;
    d.unit = 2000;
    d.add(build::text({200, 200, 1200, 400}, 0, std::string(sj<"①㈱">())));
    ScratchDir dir;
    Typeset t = produce(dir, d, {}, {}, {Engine::uplatex, Driver::dvipdfmx});
    ASSERT_NO_FATAL_FAILURE(expect_clean(t, false));
    expect_text_inside(*t.page, 200, 200, 1184, 400);
    // A wrong glyph would leave ink in the box too, so the characters are read back from the
    // doc.pdf that typeset() left in the directory.
    ASSERT_EQ(std::system(("cd '" + dir.path() + "' && pdftotext doc.pdf doc.txt").c_str()), 0);
    EXPECT_NE(dir.read("doc.txt").find("①㈱"), std::string::npos) << dir.read("doc.txt");
}

}  // namespace
}  // namespace kestrode::e2e
