// The TikZ output's drawing on paper, typeset by LuaLaTeX and measured:
// where it agrees with the tpic output, and what tpic cannot show (marks,
// chains, turned ellipses, colours, images). With a drawing unit of 2000
// one drawing unit is one milli-inch.
#include <gtest/gtest.h>

#include <cmath>

#include "tikz_page.h"
#include "typeset.h"

namespace kestrode::e2e::tikz {
namespace {

using build::attrs;
using build::DrawingBuilder;
using testing::ScratchDir;

constexpr double kPi = 3.14159265358979;

// The {{}} is one Figure with its defaults: fig.tex, the stem convert also defaults to, at the
// margin. The page must hold the 0.25 in margin too, so a drawing reaching 2000 milli-inches needs
// more than 2.25 in.
Raster typeset_one(const ScratchDir& dir, const DrawingBuilder& d, std::vector<std::string> options = {},
                   double width_in = 3, double height_in = 3) {
    convert(dir, d, std::move(options));
    return typeset_figures(dir, TexRoute::lualatex, {{}}, width_in, height_in);
}

// One drawing goes through both outputs and the two rasters are compared at equal pixel
// coordinates, so both pages must have the same size. Black parts are compared ink by ink, the
// grey fill by its brightness.
TEST(TikzDrawing, LinesArcsAndFillsLieWhereTheTpicOutputPutsThem) {
    DrawingBuilder d;
    d.unit = 2000;
    d.add(build::line(0, attrs(6, 1), {200, 100}, {1200, 100}));
    d.add(build::polyline(0, attrs(6, 1), {{300, 300}, {1200, 300}, {1200, 900}, {700, 1200}}));
    d.add(build::arc(0, attrs(6, 1), {500, 750}, 250, 250, 0, 360, 0));
    // Unequal radii: the directions become ellipse parameters.
    d.add(build::arc(0, attrs(6, 1), {1650, 500}, 300, 150, 30, 250, 0));
    // An end before the start runs on through 0.
    d.add(build::arc(0, attrs(6, 2), {1650, 1150}, 200, 200, 300, 60, 0));
    uint32_t tri = d.place(build::outline({{200, 1300}, {700, 1300}, {450, 1700}}));
    d.list(d.place_fill(0, attrs(6, 0), {tri}));
    uint32_t rect = d.place(build::outline({{900, 1300}, {1300, 1300}, {1300, 1700}, {900, 1700}}));
    d.list(d.place_fill(6, attrs(6, 0), {rect}));

    ScratchDir tikz_dir, tpic_dir;
    Raster tikz = typeset_one(tikz_dir, d, {}, 2.5, 2.5);
    tpic_dir.write("FIG.DRH", d.bytes());
    tpic_dir.write("fig.tex", {});
    // With no --format the binary writes tpic.
    auto r = testing::run_binary({"FIG.DRH"}, tpic_dir.path(), tpic_dir.file("fig.tex"));
    ASSERT_EQ(r.status, 0) << r.err;
    Page page;
    page.width_in = page.height_in = 2.5;
    Typeset tpic = typeset(tpic_dir.path(), "fig.tex", page, {Engine::platex, Driver::dvipdfmx});
    ASSERT_EQ(tpic.step, "") << tpic.output;
    ASSERT_TRUE(tpic.page.has_value());

    struct Part {
        const char* name;
        Box box;
    };
    // Each box reaches 50 milli-inches (10 pixels) past its part, so that ink put slightly wrong
    // is still inside and counted.
    const Part parts[] = {
        {"line", area(150, 50, 1250, 150)},
        {"polyline", area(250, 250, 1250, 1250)},
        {"circle", area(200, 450, 800, 1050)},
        {"ellipse arc", area(1300, 300, 2000, 700)},
        {"arc through 0", area(1400, 900, 1900, 1400)},
        {"black fill", area(150, 1250, 750, 1750)},
    };
    for (const Part& p : parts) {
        SCOPED_TRACE(p.name);
        expect_same_ink(tikz, *tpic.page, p.box);
    }
    SCOPED_TRACE("grey fill");
    // expect_same_ink only asks whether a pixel is darker than kInk, which says little about a
    // shade, so means are compared. The box is shrunk by 8 pixels to keep the edges out of them.
    Box inside = area(900, 1300, 1300, 1700, -8);
    EXPECT_NEAR(tikz.mean(inside), tpic.page->mean(inside), 6);
    EXPECT_NEAR(tikz.mean(inside), 127.5, 8);
    // The fill must end sharply at both sides. Its left side, x 900, is pixel 230: pixel 232 must
    // be grey and 227 white. Its right side, x 1300, is pixel 310: 307 grey and 312 white.
    for (double x : {900.0, 1300.0}) {
        int y = static_cast<int>(px(1500));
        EXPECT_NEAR(tikz.at(static_cast<int>(px(x)) + (x < 1000 ? 2 : -3), y), 128, 10) << "inside at x " << x;
        EXPECT_GT(tikz.at(static_cast<int>(px(x)) + (x < 1000 ? -3 : 2), y), 240) << "outside at x " << x;
    }
}

// Probes of each mark, in multiples of its radius from its centre: where
// there must be ink and where there must be none. No two marks agree on
// every probe.
struct Probe {
    // y grows downward: the triangle's inked probe at fy -0.7 lies above the centre, towards the
    // apex, where (0.6, -0.6) is already outside.
    double fx, fy;
    bool ink;
};
struct MarkCase {
    const char* name;
    int kind;
    std::vector<Probe> probes;
};

TEST(TikzDrawing, SevenPointMarksDifferInShape) {
    const MarkCase marks[] = {
        {"disc", 0, {{0, 0, true}, {0.6, -0.6, true}, {0.95, 0.95, false}}},
        {"square", 1, {{0, 0, true}, {0.9, 0.9, true}, {-0.9, -0.9, true}}},
        {"triangle", 2, {{0, 0.3, true}, {0, -0.7, true}, {0.6, -0.6, false}, {0.9, 0.9, false}}},
        {"plus", 3, {{0, 0, true}, {0.8, 0, true}, {0, -0.8, true}, {0.6, 0.6, false}}},
        {"circle", 4, {{0, 0, false}, {1, 0, true}, {0.7071, 0.7071, true}}},
        {"open triangle", 5, {{0, 0, false}, {0, 0.5, true}, {0, -0.9, true}, {0.6, -0.6, false}}},
        {"cross", 6, {{0, 0, true}, {0.6, 0.6, true}, {-0.6, 0.6, true}, {0.8, 0, false}}},
    };
    DrawingBuilder d;
    d.unit = 100;  // one drawing unit is 20 milli-inches; size 大 has radius 60
    for (const MarkCase& m : marks)
        d.add(build::point(m.kind, attrs(6, 2), static_cast<int16_t>(10 + 15 * m.kind), 10));
    ScratchDir dir;
    Raster r = typeset_one(dir, d, {}, 3, 1);
    for (const MarkCase& m : marks) {
        SCOPED_TRACE(m.name);
        // The centre given to build::point, in milli-inches: 10 + 15 * kind units of 20 make 200 +
        // 300 * kind. The radius is 12 pixels on the page, and a probe covers 3 by 3 pixels.
        double cx = 200 + 300 * m.kind, cy = 200, radius = 60;
        for (const Probe& p : m.probes)
            EXPECT_EQ(r.any_ink(around(cx + p.fx * radius, cy + p.fy * radius, 1)), p.ink)
                << "probe (" << p.fx << ", " << p.fy << ")";
    }
}

// The runs of ink along a horizontal line at y, from x0 to x1.
std::vector<e2e::Run> runs_along(const Raster& r, double y, double x0, double x1) {
    return r.row_runs(static_cast<int>(px(y)), static_cast<int>(px(x0)), static_cast<int>(px(x1)));
}

TEST(TikzDrawing, DottedAndChainLinesShowTheirPattern) {
    struct KindCase {
        const char* name;
        int kind;
        std::string pattern;  // L a dash, s a dot, repeated
        double period;        // milli-inches
    };
    const KindCase kinds[] = {
        {"dotted", 1, "s", 30},          {"dotted wide", 2, "s", 60}, {"chain", 3, "Ls", 80},
        {"double chain", 4, "Lss", 120}, {"user dotted", 5, "s", 80}, {"user dashed", 6, "L", 160},
    };
    DrawingBuilder d;
    d.unit = 2000;
    for (const KindCase& k : kinds) {
        int16_t y = static_cast<int16_t>(100 + 100 * k.kind);
        d.add(build::line(k.kind, attrs(6, 1), {100, y}, {1900, y}));
    }
    ScratchDir dir;
    Raster r = typeset_one(dir, d, {}, 2.5, 1.2);
    for (const KindCase& k : kinds) {
        SCOPED_TRACE(k.name);
        auto runs = runs_along(r, 100 + 100 * k.kind, 100, 1900);
        // The longest period, 160, fits 11.25 times into the line's 1800 milli-inches, so each
        // kind gives more than 8 runs, while a solid line gives one. This also keeps the unsigned
        // subtractions below from wrapping.
        ASSERT_GT(runs.size(), 8u);
        std::string seen;
        // The limit is 5.6 pixels: a run of 6 or more counts as a dash, a shorter one as a dot.
        for (const e2e::Run& run : runs) seen += run.length() > pixels(28) ? 'L' : 's';
        std::string expected;
        while (expected.size() < seen.size()) expected += k.pattern;
        expected.resize(seen.size());
        // The last period may be cut short by the line's end.
        EXPECT_EQ(seen.substr(0, seen.size() - k.pattern.size()), expected.substr(0, seen.size() - k.pattern.size()));
        // The mean distance between period starts. With 12 runs of "L" it is the distance from
        // runs[0] to runs[11] divided by 11, so a start one pixel out shifts it by only 1/11 pixel
        // and a tolerance of 0.5 suffices.
        std::size_t periods = (runs.size() - 1) / k.pattern.size();
        double measured = (runs[periods * k.pattern.size()].first - runs[0].first) / static_cast<double>(periods);
        EXPECT_NEAR(measured, pixels(k.period), 0.5) << "period";
        EXPECT_NEAR(runs[0].first, px(100), kTol) << "the pattern starts at the line's start";
    }
}

TEST(TikzDrawing, TurnedEllipseLiesOnItsTurnedCurve) {
    const double cx = 1000, cy = 700, rx = 600, ry = 250, turn = 30;
    DrawingBuilder d;
    d.unit = 2000;
    d.add(build::arc(0, attrs(6, 1), {1000, 700}, 600, 250, 0, 360, 30));
    ScratchDir dir;
    Raster r = typeset_one(dir, d, {}, 2.5, 2);
    // The ellipse's point at parameter t, turned about the centre. As y grows downward, a positive
    // angle turns clockwise on paper: t = 0 lies at (1600, 700) unturned and near (1520, 1000) at
    // 30 degrees.
    auto on = [&](double t, double degrees) {
        double a = degrees * kPi / 180, x = rx * std::cos(t), y = ry * std::sin(t);
        return std::pair{cx + x * std::cos(a) - y * std::sin(a), cy + x * std::sin(a) + y * std::cos(a)};
    };
    for (int step = 0; step < 72; ++step) {
        double t = step * 2 * kPi / 72;
        auto [x, y] = on(t, turn);
        EXPECT_TRUE(r.any_ink(around(x, y, 1))) << "on the turned curve at t = " << t;
        // Where the unturned curve runs well away from the turned one, no ink.
        auto [ux, uy] = on(t, 0);
        double nearest = 1e9;
        // Samples half a degree of t apart lie at most about 5 milli-inches, one pixel, from each
        // other, close enough for the limit below.
        for (int s = 0; s < 720; ++s) {
            auto [tx, ty] = on(s * 2 * kPi / 720, turn);
            nearest = std::min(nearest, std::hypot(tx - ux, ty - uy));
        }
        // The two curves cross, so points near the turned one are skipped; 6 pixels leave room for
        // half the pen and the probe's reach.
        if (pixels(nearest) > 6) {
            EXPECT_FALSE(r.any_ink(around(ux, uy, 1))) << "on the unturned curve at t = " << t;
        }
    }
}

TEST(TikzDrawing, ColoursComeOutInTheirRgb) {
    const Rgb expected[7] = {{0, 0, 255}, {255, 0, 0}, {255, 0, 255}, {0, 255, 0},
                             {0, 255, 255}, {255, 255, 0}, {0, 0, 0}};
    DrawingBuilder d;
    d.unit = 2000;
    for (int c = 0; c < 7; ++c) {
        int16_t y = static_cast<int16_t>(100 + 100 * c);
        d.add(build::line(0, attrs(c, 2), {100, y}, {900, y}));
    }
    uint32_t rect = d.place(build::outline({{1000, 100}, {1400, 100}, {1400, 500}, {1000, 500}}));
    d.list(d.place_fill(6, attrs(1, 0), {rect}));  // red at half strength
    ScratchDir dir;
    Raster r = typeset_one(dir, d, {"--color"}, 2, 1);
    ASSERT_TRUE(r.colour());
    for (int c = 0; c < 7; ++c) {
        SCOPED_TRACE("colour " + std::to_string(c));
        // Only the middle of the line, with 4 pixels above and below: neither its ends nor the
        // next lines, 20 pixels away, enter the mean.
        auto ink = r.mean_ink(area(300, 100 + 100 * c - 20, 700, 100 + 100 * c + 20));
        ASSERT_TRUE(ink.has_value());
        EXPECT_LE(distance(*ink, expected[c]), 24) << ::testing::PrintToString(*ink);
    }
    // The rectangle's middle, where no edge blends in. Half red on white leaves red at 255 and
    // brings green and blue to 127.5, rounded to 128.
    Rgb fill = r.rgb_at(static_cast<int>(px(1200)), static_cast<int>(px(300)));
    EXPECT_LE(distance(fill, {255, 128, 128}), 6) << ::testing::PrintToString(fill);
}

}  // namespace
}  // namespace kestrode::e2e::tikz
