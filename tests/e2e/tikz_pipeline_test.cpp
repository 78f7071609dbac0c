// The TikZ output through every way people typeset it: LuaLaTeX, upLaTeX
// with dvipdfmx, pLaTeX on the Shift-JIS output with dvipdfmx, dvips with
// the EPS images, and pdfLaTeX on a drawing of ASCII texts. One drawing of
// a line, an image and texts in four directions, measured on each page.
// Also the standalone document and the scale setting.
#include <gtest/gtest.h>

#include "text/sjis.h"
#include "tikz_page.h"

namespace kestrode::e2e::tikz {
namespace {

using build::attrs;
using build::DrawingBuilder;
using testing::ScratchDir;

struct PipelineCase {
    const char* name;
    TexRoute route;
    std::vector<std::string> options;
    bool japanese;
};

void PrintTo(const PipelineCase& c, std::ostream* os) { *os << c.name; }

const PipelineCase kPipelines[] = {
    {"lualatex", TexRoute::lualatex, {}, true},
    {"uplatex_dvipdfmx", TexRoute::uplatex_dvipdfmx, {}, true},
    {"platex_sjis_dvipdfmx", TexRoute::platex_dvipdfmx, {"--encoding=sjis"}, true},
    {"uplatex_dvips", TexRoute::uplatex_dvips, {}, true},
    {"pdflatex_ascii", TexRoute::pdflatex, {}, false},
};

// 16 by 16 pixels, no two rows alike, so that a turned or shifted image shows.
build::Bytes image_record() {
    build::Bytes rows;
    for (int r = 0; r < 16; ++r) {
        rows.push_back(static_cast<uint8_t>(0xF0 ^ (r * 0x11)));
        rows.push_back(static_cast<uint8_t>(r < 8 ? 0x0F : 0xFF));
    }
    build::Bytes stream = build::columns_of(rows, 2, 16);
    stream.resize(stream.size() * 3, 0);
    return build::image({200, 200, 520, 520}, 16, 16, build::pack(stream));
}

class TikzPipeline : public ::testing::TestWithParam<PipelineCase> {};

TEST_P(TikzPipeline, DrawsLinesImagesAndTextsInEveryDirection) {
    const PipelineCase& c = GetParam();
    DrawingBuilder d;
    d.unit = 2000;
    d.add(build::line(0, attrs(6, 0), {100, 100}, {1100, 100}));
    d.add(image_record());
    d.add(build::text({700, 200, 1500, 400}, 0, "kestrode"));
    d.add(build::text({1600, 600, 2400, 1000}, 6, "kestrode"));  // 横１行(上): turned -90
    // Large, so that the strokes of 一 come out black at 200 dpi.
    std::string column = "\\LARGE " + (c.japanese ? std::string(sj<"一一一">()) : "IIIIII");
    d.add(build::text({800, 600, 1200, 1400}, 2, column));  // 縦１行, centred on (1000, 1000)
    ScratchDir dir;
    convert(dir, d, c.options);
    Raster r = typeset_figures(dir, c.route, {{}}, 2.8, 1.7);
    {
        SCOPED_TRACE("line");
        expect_stroke(r, 100, 100, 1100, 100, 6);
    }
    {
        SCOPED_TRACE("image pixels at its rectangle");
        ASSERT_TRUE(dir.exists("fig-1.png"));
        ASSERT_TRUE(dir.exists("fig-1.eps"));
        Raster bitmap = Raster::read(dir.file("fig-1.png"));
        ASSERT_EQ(bitmap.width(), 16);
        ASSERT_EQ(bitmap.height(), 16);
        int wrong = 0, black = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                bool ink = bitmap.at(x, y) < kInk;
                black += ink;
                // Each bitmap pixel is 20 milli-inches, 4 page pixels.
                int page_x = static_cast<int>(px(200 + 20 * x + 10)), page_y = static_cast<int>(px(200 + 20 * y + 10));
                wrong += (r.at(page_x, page_y) < kInk) != ink;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(black, 16);
        EXPECT_LT(black, 240);
    }
    {
        SCOPED_TRACE("horizontal text");
        auto ink = r.ink_box(area(700, 200, 1500, 400));
        ASSERT_TRUE(ink.has_value());
        EXPECT_GT(ink->x1 - ink->x0, 2 * (ink->y1 - ink->y0));
        EXPECT_NEAR((ink->x0 + ink->x1 + 1) / 2.0, px(1092), 3) << "centred in the box less 16 on the right";
    }
    {
        SCOPED_TRACE("text turned upward");
        auto ink = r.ink_box(area(1700, 400, 2300, 1200));
        ASSERT_TRUE(ink.has_value());
        EXPECT_GT(ink->y1 - ink->y0, 2 * (ink->x1 - ink->x0));
        EXPECT_NEAR((ink->y0 + ink->y1 + 1) / 2.0, px(808), 3) << "the box's trimmed centre, turned about its centre";
        // Read upward, "kestrode" ends in letters without ascenders: the
        // top of its ink is narrower than its foot, which holds the k.
        int quarter = (ink->y1 - ink->y0) / 4;
        auto top = r.ink_box({ink->x0, ink->y0, ink->x1, ink->y0 + quarter});
        auto foot = r.ink_box({ink->x0, ink->y1 - quarter, ink->x1, ink->y1});
        ASSERT_TRUE(top && foot);
        EXPECT_GE(top->x0, foot->x0) << "the k's ascender points left, away from the baseline on the right";
    }
    {
        SCOPED_TRACE("vertical text");
        auto ink = r.ink_box(area(800, 600, 1200, 1400));
        ASSERT_TRUE(ink.has_value());
        // Where the tpic turn puts the text; upright glyphs sit a little
        // differently in their squares.
        bool upright = vertical_writing(c.route) && c.route != TexRoute::uplatex_dvips;
        EXPECT_NEAR((ink->x0 + ink->x1 + 1) / 2.0, px(1000), upright ? 5 : 3);
        EXPECT_NEAR((ink->y0 + ink->y1 + 1) / 2.0, px(992), upright ? 5 : 3);
        int middle = (ink->x0 + ink->x1) / 2;
        auto runs = r.column_runs(middle, ink->y0, ink->y1);
        if (upright) {
            // Upright: 一 is a short horizontal bar, three of them one below the other.
            ASSERT_EQ(runs.size(), 3u);
            for (const e2e::Run& run : runs) EXPECT_LT(run.length(), 6);
            EXPECT_GT(ink->x1 - ink->x0, 3 * runs[0].length());
        } else {
            // Turned as tpic turns it: the glyphs lie on their side (dvips
            // misplaces vertical boxes inside PGF's, so it gets the turn too).
            EXPECT_GT(ink->y1 - ink->y0, 2 * (ink->x1 - ink->x0));
            if (c.japanese) {
                int longest = 0;
                for (int x = ink->x0; x <= ink->x1; ++x)
                    for (const e2e::Run& run : r.column_runs(x, ink->y0, ink->y1)) longest = std::max(longest, run.length());
                EXPECT_GT(longest, 10) << "一 on its side is a long vertical stroke";
            } else {
                EXPECT_EQ(runs.size(), 6u) << "I on its side is a bar across";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, TikzPipeline, ::testing::ValuesIn(kPipelines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TikzStandalone, LuaLaTeXMakesAPageCroppedToTheFigure) {
    DrawingBuilder d;
    d.unit = 2000;
    d.add(build::line(0, attrs(6, 1), {100, 100}, {900, 100}), {100, 100, 900, 500});
    d.add(build::text({100, 200, 916, 500}, 0, std::string(sj<"図形と文字">())), {100, 200, 900, 500});
    ScratchDir dir;
    convert(dir, d, {"--standalone"});
    Raster r = typeset_document(dir.path(), "fig.tex", TexRoute::lualatex, kDpi);
    const double border = 2 / 72.27 * kDpi;  // 2pt
    // The line's butt ends stop at the extent; its pen's upper half lies
    // above it, and the page holds it.
    const double half_pen = pixels(6);
    EXPECT_NEAR(r.width(), 0.8 * kDpi + 2 * border, 2);
    EXPECT_NEAR(r.height(), 0.4 * kDpi + half_pen + 2 * border, 2);
    auto line = r.column_runs(r.width() / 2, 0, 20);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_NEAR(line[0].centre(), border + half_pen, kTol) << "the extent's top edge";
    auto text = r.ink_box({0, static_cast<int>(border + pixels(150)), r.width() - 1, r.height() - 1});
    ASSERT_TRUE(text.has_value()) << "the Japanese text is set";
}

// What reaches past the extent is on the page: a centred text wider than
// the drawing (its first glyph at the page's left), a paragraph rising
// above the top (its first line at the page's top), a thick line's miter.
TEST(TikzStandalone, ThePageHoldsWhatReachesPastTheExtent) {
    const std::string reading("\x83\x66\x81\x5b\x83\x5e\x93\xc7\x8d\x9e");  // データ読込
    DrawingBuilder d;
    d.unit = 2000;
    d.add(build::line(0, attrs(6, 0), {100, 300}, {900, 300}), {0, 0, 1000, 600});
    d.add(build::text({100, 400, 916, 500}, 0, reading + reading));  // 10 em about x = 500
    d.add(build::text({700, 100, 916, 200}, 0, "\x87\x40\x87\x41\x87\x42\x87\x43", 1));  // ①②③④, rising to y -203
    d.add(build::polyline(0, attrs(6, 2), {{200, 300}, {300, 600}, {400, 300}}));  // its miter down to y 628
    // Japanese glyphs are 0.962216 of 10 pt wide in TeX's 10 pt fonts.
    const double em = 10 * 1000 / 72.27, zw = 0.962216 * em, border = 2 / 72.27 * kDpi;
    for (TexRoute route : {TexRoute::lualatex, TexRoute::platex_dvipdfmx}) {
        SCOPED_TRACE(route_name(route));
        ScratchDir dir;
        std::vector<std::string> options{"--standalone"};
        if (shift_jis(route)) options.push_back("--encoding=sjis");
        convert(dir, d, options);
        Raster r = typeset_document(dir.path(), "fig.tex", route, kDpi);
        auto ink = r.ink_box({0, 0, r.width() - 1, r.height() - 1});
        ASSERT_TRUE(ink.has_value());
        EXPECT_NEAR(ink->x0, border, pixels(0.15 * em)) << "the first glyph, whole";
        EXPECT_NEAR(r.width(), pixels(10 * zw) + 2 * border, 2);
        EXPECT_NEAR(ink->y0, border, pixels(0.2 * em)) << "the paragraph's first line, whole";
        // The line at y = 300, left of everything else at x = 150.
        const int x150 = static_cast<int>(border + pixels(150 - (500 - 5 * zw)));
        auto line = r.column_runs(x150, 0, r.height() - 1);
        ASSERT_FALSE(line.empty());
        EXPECT_NEAR(ink->y1 + 1, line[0].centre() + pixels(628.5 - 300), 2) << "the miter's tip, whole";
        EXPECT_NEAR(r.height(), ink->y1 + 1 + border, 2);
    }
}

TEST(TikzScale, OneSettingScalesPositionsButNotPens) {
    DrawingBuilder d;
    d.unit = 2000;
    d.add(build::line(0, attrs(6, 2), {200, 200}, {1000, 200}));
    d.add(build::line(0, attrs(6, 0), {200, 400}, {200, 1000}));
    ScratchDir dir;
    convert(dir, d, {});
    Raster r = typeset_figures(dir, TexRoute::lualatex,
                               {{"fig", 0, 0, ""}, {"fig", 1.2, 1.2, "\\def\\kestrodescale{0.5}"}}, 2, 2);
    {
        SCOPED_TRACE("natural size");
        expect_stroke(r, 200, 200, 1000, 200, 18);
        expect_stroke(r, 200, 400, 200, 1000, 6);
    }
    {
        SCOPED_TRACE("half size");
        expect_stroke(r, 100, 100, 500, 100, 18, 1.2);
        expect_stroke(r, 100, 200, 100, 500, 6, 1.2);
    }
}

}  // namespace
}  // namespace kestrode::e2e::tikz
