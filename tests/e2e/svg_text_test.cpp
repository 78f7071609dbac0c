// SVG texts as a reader sees them, in Chromium and in librsvg: turned by
// their direction, vertical texts upright in columns running right to
// left, and every text inside its box, paragraphs wrapped at its width.
// The probe character 一 is one horizontal bar across the middle of its
// em square; 十 adds a vertical bar.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "svg_figures.h"
#include "text/sjis.h"

namespace kestrode::e2e::svgfig {
namespace {

constexpr double kEm = 10 * 1000 / 72.27;  // 10 pt in milli-inches

class SvgText : public ::testing::TestWithParam<Renderer> {
protected:
    testing::ScratchDir dir;
};

std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST_P(SvgText, TurnedTextsTurnAndVerticalTextsStandUpright) {
    // 一 and 十 in Shift-JIS; 十's trail byte is 0x5C, a backslash alone.
    const std::string one("\x88\xea"), ten("\x8f\x5c");
    Figure f = figure(2400, 1400);
    struct Turned {
        int direction;
        build::Extent box;
        double x, y;  // where its middle lands: the trimmed box's middle turned about the box's centre
        bool horizontal;
    };
    const Turned turned[] = {
        {0, {100, 100, 1116, 300}, 600, 200, true},    // 横文書
        {4, {100, 400, 1116, 600}, 616, 500, true},    // 横１行(左), 180: the trim moves to the left
        {6, {1300, 100, 1516, 1100}, 1408, 608, false},  // 横１行(上), -90
        {5, {1700, 100, 1916, 1100}, 1808, 592, false},  // 横１行(下), 90
    };
    for (const Turned& t : turned) f.drawing.add(build::text(t.box, t.direction, repeat(one, 6)));
    f.drawing.add(build::text({100, 700, 316, 1300}, 2, repeat(one, 3)));  // 縦１行, middle (208, 992)
    // 縦文書, a paragraph whose columns hold three characters: 3.5 em long.
    f.drawing.add(build::text({600, 700, 1000, 1200}, 1, repeat(one, 3) + repeat(ten, 3), 1));
    Raster r = draw(dir, f, GetParam());

    for (const Turned& t : turned) {
        SCOPED_TRACE("direction " + std::to_string(t.direction));
        double along = 500, across = 60;
        if (!t.horizontal) std::swap(along, across);
        auto ink = r.ink_box(area(t.x - along, t.y - across, t.x + along, t.y + across));
        ASSERT_TRUE(ink.has_value());
        double w = ink->x1 + 1 - ink->x0, h = ink->y1 + 1 - ink->y0;
        if (t.horizontal)
            EXPECT_GT(w, 4 * h) << "a horizontal bar of six characters";
        else
            EXPECT_GT(h, 4 * w) << "the bar turned upright";
        EXPECT_NEAR((ink->x0 + ink->x1 + 1) / 2.0, px(t.x), pixels(15));
        EXPECT_NEAR((ink->y0 + ink->y1 + 1) / 2.0, px(t.y), pixels(15));
    }
    {
        SCOPED_TRACE("縦１行: three short horizontal bars, one below the other");
        auto ink = r.ink_box(area(100, 700, 316, 1300));
        ASSERT_TRUE(ink.has_value());
        EXPECT_NEAR((ink->x0 + ink->x1 + 1) / 2.0, px(208), pixels(15));
        EXPECT_NEAR((ink->y0 + ink->y1 + 1) / 2.0, px(992), pixels(15));
        auto bars = r.column_runs(static_cast<int>(px(208)), ink->y0, ink->y1);
        ASSERT_EQ(bars.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_LT(bars[i].length(), pixels(0.2 * kEm)) << "a thin bar, not a long vertical stroke";
            auto across = r.row_runs(static_cast<int>(bars[i].centre()), ink->x0, ink->x1);
            ASSERT_EQ(across.size(), 1u);
            EXPECT_GT(across[0].length(), pixels(0.6 * kEm)) << "each bar lies across the column";
            if (i > 0) {
                EXPECT_NEAR(bars[i].centre() - bars[i - 1].centre(), pixels(kEm), pixels(10)) << "1 em apart";
            }
        }
    }
    {
        SCOPED_TRACE("縦文書: 一一一 in the right column, 十十十 in the left");
        // Columns 12 pt apart, centred on the turned box's middle (800, 946), 3.5 em long from y 704.
        const double right = 800 + 83, left = 800 - 83, top = 946 - 242;
        auto first = r.column_runs(static_cast<int>(px(right)), static_cast<int>(px(top)) - 20,
                                   static_cast<int>(px(top + 3.5 * kEm)) + 20);
        ASSERT_EQ(first.size(), 3u) << "three bars";
        for (const e2e::Run& bar : first) EXPECT_LT(bar.length(), pixels(0.2 * kEm));
        EXPECT_NEAR(first[0].centre(), px(top + kEm / 2), pixels(20)) << "from the column's top";
        auto second = r.column_runs(static_cast<int>(px(left)), static_cast<int>(px(top)) - 20,
                                    static_cast<int>(px(top + 3.5 * kEm)) + 20);
        ASSERT_EQ(second.size(), 3u) << "three vertical strokes";
        for (const e2e::Run& stroke : second) EXPECT_GT(stroke.length(), pixels(0.6 * kEm));
        EXPECT_FALSE(r.any_ink(area(left - 0.6 * kEm, top + 3.6 * kEm, right + 0.6 * kEm, top + 4.5 * kEm)))
            << "the columns wrap at the box's length";
    }
}

// Rows of the area holding ink, in bands of consecutive rows.
int ink_bands(const Raster& r, Box a) {
    int bands = 0;
    bool previous = false;
    for (int y = a.y0; y <= a.y1; ++y) {
        bool ink = r.any_ink({a.x0, y, a.x1, y});
        bands += ink && !previous;
        previous = ink;
    }
    return bands;
}

TEST_P(SvgText, TextsStayInsideTheirBoxes) {
    Figure f = figure(1600, 1900);
    f.drawing.add(build::text({100, 100, 1100, 300}, 0, "kestrode"));
    // Eleven characters, 8.5 em to a line: two lines.
    f.drawing.add(build::text({100, 450, 1300, 950}, 0, std::string(sj<"図形と文字列の段落です">()), 1));
    // A drawing's line break, then a long word that moves whole to the next line.
    f.drawing.add(build::text({100, 1200, 1300, 1800}, 0, "A&B <tag>\r\nkestrode kestrode kestrode", 1));
    Raster r = draw(dir, f, GetParam());
    auto expect_inside = [&](double x0, double y0, double x1, double y1) {
        auto ink = r.ink_box(area(x0, y0, x1, y1, 30));
        ASSERT_TRUE(ink.has_value()) << "no text near its box";
        EXPECT_GE(ink->x0, px(x0) - kTol);
        EXPECT_GE(ink->y0, px(y0) - kTol);
        EXPECT_LE(ink->x1 + 1, px(x1) + kTol);
        EXPECT_LE(ink->y1 + 1, px(y1) + kTol);
        EXPECT_NEAR(ink->x0, px(x0), pixels(40)) << "the text starts near the box's left edge";
    };
    {
        SCOPED_TRACE("one line, centred in the box trimmed by 16 on the right");
        auto ink = r.ink_box(area(100, 100, 1100, 300, 30));
        ASSERT_TRUE(ink.has_value());
        EXPECT_NEAR((ink->x0 + ink->x1 + 1) / 2.0, px(592), pixels(10));
        EXPECT_NEAR((ink->y0 + ink->y1 + 1) / 2.0, px(200), pixels(20));
    }
    {
        SCOPED_TRACE("paragraph wrapped at its width");
        expect_inside(100, 450, 1284, 950);
        EXPECT_EQ(ink_bands(r, area(100, 450, 1284, 950)), 2);
    }
    {
        SCOPED_TRACE("paragraph with a line break and XML's special characters");
        expect_inside(100, 1200, 1284, 1800);
        EXPECT_EQ(ink_bands(r, area(100, 1200, 1284, 1800)), 3);
    }
}

// With -c every element carries its comment as a <desc>, inside texts
// too; a reader sees none of it.
TEST_P(SvgText, CommentsChangeNoPixel) {
    Figure plain = figure(1400, 900);
    build::DrawingBuilder& d = plain.drawing;
    d.add(build::text({100, 100, 1100, 300}, 0, "kestrode"));
    d.add(build::text({100, 400, 1300, 800}, 6, std::string(sj<"図形と文字列の段落です">()), 1));
    d.add(build::text({1100, 100, 1300, 800}, 2, std::string(sj<"縦１行">())));
    d.add(build::line(3, build::attrs(1, 1), {100, 850}, {1300, 850}));
    uint32_t o = d.place(build::outline({{1200, 300}, {1300, 300}, {1300, 400}}));
    d.list(d.place_group({o}));
    Figure commented = plain;
    commented.options = {"-c"};
    std::vector<Raster> pages = draw_all(dir, {&plain, &commented}, GetParam());
    ASSERT_EQ(pages[0].width(), pages[1].width());
    ASSERT_EQ(pages[0].height(), pages[1].height());
    long different = 0;
    for (int y = 0; y < pages[0].height(); ++y)
        for (int x = 0; x < pages[0].width(); ++x) different += !(pages[0].rgb_at(x, y) == pages[1].rgb_at(x, y));
    EXPECT_EQ(different, 0);
    EXPECT_TRUE(pages[0].any_ink({0, 0, pages[0].width() - 1, pages[0].height() - 1}));
}

// ｺﾝﾋﾟｭｰﾀ is drawn as コンピュータ, not コンヒ゜ュータ: six characters,
// which fill a paragraph box 6 em wide in one line, in every text form.
TEST_P(SvgText, HalfWidthKatakanaJoinTheirSoundMarks) {
    const auto right = static_cast<int16_t>(100 + std::ceil(6 * kEm) + 16);  // the trim on the right
    auto with = [&](const std::string& word) {
        Figure f = figure(1400, 1500);
        f.drawing.add(build::text({100, 100, 1100, 300}, 0, word));
        f.drawing.add(build::text({100, 400, right, 900}, 0, word + word, 1));
        f.drawing.add(build::text({1100, 400, 1300, 1400}, 2, word));
        return f;
    };
    const Figure half = with("\xBA\xDD\xCB\xDF\xAD\xB0\xC0"), full = with(std::string(sj<"コンピュータ">()));
    std::vector<Raster> pages = draw_all(dir, {&half, &full}, GetParam());
    ASSERT_EQ(pages[0].width(), pages[1].width());
    ASSERT_EQ(pages[0].height(), pages[1].height());
    long different = 0;
    for (int y = 0; y < pages[0].height(); ++y)
        for (int x = 0; x < pages[0].width(); ++x) different += !(pages[0].rgb_at(x, y) == pages[1].rgb_at(x, y));
    EXPECT_EQ(different, 0);
    EXPECT_EQ(ink_bands(pages[0], area(100, 400, 100 + 6 * kEm, 900)), 2) << "a line for each word";
}

INSTANTIATE_TEST_SUITE_P(Renderers, SvgText, ::testing::ValuesIn(all_renderers()), renderer_test_name);

}  // namespace
}  // namespace kestrode::e2e::svgfig
