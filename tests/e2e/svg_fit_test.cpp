// Nothing drawn is cut off at the picture's edge, in every renderer: a
// centred text wider than the drawing keeps its first glyph, a paragraph
// that rises above the top keeps its first line (whose "①" once vanished),
// a vertical column and an image that reach below the bottom are whole, and
// no ink touches the page's edge. Vertical texts set their few turned and
// moved glyphs as vertical writing does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "render.h"
#include "svg_figures.h"

namespace kestrode::e2e::svgfig {
namespace {

constexpr double kEm = 10 * 1000 / 72.27;

class SvgFit : public ::testing::TestWithParam<Renderer> {
protected:
    testing::ScratchDir dir;
};

// Page pixels of drawing coordinates, from the viewBox's corner.
struct Page {
    double x0 = 0, y0 = 0;
    double x(double mil) const { return (mil - x0) * kDpi / 1000.0; }
    double y(double mil) const { return (mil - y0) * kDpi / 1000.0; }
    Box area(double mx0, double my0, double mx1, double my1) const {
        return {static_cast<int>(x(mx0)), static_cast<int>(y(my0)), static_cast<int>(x(mx1)),
                static_cast<int>(y(my1))};
    }
};

Page page_of(const std::string& svg) {
    std::ifstream in(svg);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    const std::size_t at = s.find("viewBox=\"");
    Page p;
    if (at != std::string::npos) {
        std::istringstream numbers(s.substr(at + 9));
        numbers >> p.x0 >> p.y0;
    }
    return p;
}

build::Bytes black_image(build::Extent at, int16_t width, int16_t rows) {
    const int per_row = (width + 7) / 8;
    build::Bytes stream =
        build::columns_of(build::Bytes(static_cast<std::size_t>(per_row * rows), 0), per_row, rows);
    stream.resize(stream.size() * 3, 0);
    return build::image(at, width, rows, build::pack(stream));
}

const std::string kReading("\x83\x66\x81\x5b\x83\x5e\x93\xc7\x8d\x9e");  // データ読込
const std::string kCircled("\x87\x40\x87\x41\x87\x42\x87\x43");          // ①②③④
const std::string kOne("\x88\xea");                                             // 一

TEST_P(SvgFit, NothingPastTheExtentIsCutOff) {
    Figure f = figure(1000, 600);
    // Centred on x = 500, 10 em: from -191.8 to 1191.8, its em square from y 56.6 to 195.
    f.drawing.add(build::text({100, 100, 916, 160}, 0, kReading + kReading));
    // A paragraph a character wide from x = 1300, four lines centred 2.5 pt
    // above y = 150: the first from y -202.8 to -64.4.
    f.drawing.add(build::text({1300, 100, 1516, 200}, 0, kCircled, 1));
    // 縦１行 of 5 em about (508, 592): down to y 938.
    f.drawing.add(build::text({400, 500, 616, 700}, 2, kOne + kOne + kOne + kOne + kOne));
    // 100 wide, 500 tall from y = 250.
    f.drawing.add(black_image({0, 250, 100, 300}, 8, 40));
    const std::string svg = convert_svg(dir, f);
    const Page page = page_of(svg);
    const Raster r = draw_svgs({svg}, GetParam())[0];

    EXPECT_FALSE(r.any_ink({0, 0, r.width() - 1, 0}) || r.any_ink({0, r.height() - 1, r.width() - 1, r.height() - 1}) ||
                 r.any_ink({0, 0, 0, r.height() - 1}) || r.any_ink({r.width() - 1, 0, r.width() - 1, r.height() - 1}))
        << "ink at the page's edge";
    const double left = 500 - 5 * kEm;
    {
        SCOPED_TRACE("the centred text's first and last glyphs");
        auto first = r.ink_box(page.area(left, 56.6, left + kEm, 195));
        ASSERT_TRUE(first.has_value());
        EXPECT_GE(first->x0, page.x(left) - kTol);
        EXPECT_LE(first->x0, page.x(left + 0.25 * kEm));
        EXPECT_TRUE(r.any_ink(page.area(1191.8 - kEm, 56.6, 1191.8, 195)));
    }
    {
        SCOPED_TRACE("the paragraph's first line, ①");
        auto first = r.ink_box(page.area(1300, -202.8, 1300 + kEm, -64.4));
        ASSERT_TRUE(first.has_value());
        EXPECT_GE(first->y0, page.y(-202.8) - kTol);
    }
    {
        SCOPED_TRACE("the vertical column's last glyph");
        EXPECT_TRUE(r.any_ink(page.area(508 - kEm / 2, 938 - kEm, 508 + kEm / 2, 938)));
    }
    {
        SCOPED_TRACE("the image's whole height");
        auto image = r.ink_box(page.area(0, 240, 100, 760));
        ASSERT_TRUE(image.has_value());
        EXPECT_NEAR(image->y0, page.y(250), kTol);
        EXPECT_NEAR(image->y1 + 1, page.y(750), kTol);
    }
}

TEST_P(SvgFit, VerticalTextsTurnAndMoveTheirFewVerticalForms) {
    Figure f = figure(1400, 800);
    // Each 縦１行 is centred 8 above its box's centre.
    f.drawing.add(build::text({200, 100, 416, 700}, 2, kOne + "\x81\x5b" + kOne));  // 一ー一 about (308, 392)
    f.drawing.add(build::text({600, 100, 816, 700}, 2, kOne + "\x81\x42"));         // 一。 about (708, 392)
    f.drawing.add(build::text({1000, 100, 1216, 700}, 2, "AB"));                       // about (1108, 392)
    const std::string svg = convert_svg(dir, f);
    const Page page = page_of(svg);
    const Raster r = draw_svgs({svg}, GetParam())[0];
    auto cell = [&](double cx, double top) { return r.ink_box(page.area(cx - kEm / 2, top, cx + kEm / 2, top + kEm)); };
    auto wide = [](const Box& b) { return b.x1 - b.x0 > 3 * (b.y1 - b.y0); };
    auto tall = [](const Box& b) { return b.y1 - b.y0 > 3 * (b.x1 - b.x0); };
    {
        SCOPED_TRACE("一ー一: the long vowel mark stands as a bar down the column");
        const double top = 392 - 1.5 * kEm;
        auto a = cell(308, top), b = cell(308, top + kEm), c = cell(308, top + 2 * kEm);
        ASSERT_TRUE(a && b && c);
        EXPECT_TRUE(wide(*a));
        EXPECT_TRUE(tall(*b));
        EXPECT_TRUE(wide(*c));
    }
    {
        SCOPED_TRACE("一。: the full stop in its cell's upper right quarter");
        auto stop = cell(708, 392);
        ASSERT_TRUE(stop.has_value());
        EXPECT_GT((stop->x0 + stop->x1) / 2.0, page.x(708));
        EXPECT_LT((stop->y0 + stop->y1) / 2.0, page.y(392 + kEm / 2));
    }
    {
        SCOPED_TRACE("AB: half-width letters on their side, one after the other down the column");
        auto run = cell(1108, 392 - kEm / 2);
        ASSERT_TRUE(run.has_value());
        EXPECT_GT(run->y1 - run->y0, 1.2 * (run->x1 - run->x0));
        EXPECT_NEAR((run->x0 + run->x1) / 2.0, page.x(1108), pixels(0.15 * kEm));
    }
}

// LibreOffice's own PNG export, which the pixel tests leave for its PDF:
// dotted lines dotted and a vertical text standing in its column there too.
TEST(SvgLibreOfficePng, DotsAndVerticalTextsAsInThePdf) {
    testing::ScratchDir dir;
    Figure f = figure(1400, 800);
    f.drawing.add(build::line(1, build::attrs(6, 1), {100, 100}, {1300, 100}));  // 点線１
    f.drawing.add(build::text({600, 200, 816, 800}, 2, kOne + kOne + "\x81\x5b" + kOne));  // 一一ー一 about (708, 492)
    const Raster r = render_svg_libreoffice_png(convert_svg(dir, f), kDpi);
    ASSERT_EQ(r.width(), static_cast<int>(px(1400 + kMargin)));
    // The page is drawn about a percent small, about its middle: search a band.
    std::size_t most = 0;
    for (int y = static_cast<int>(px(80)); y <= static_cast<int>(px(120)); ++y)
        most = std::max(most, r.row_runs(y, static_cast<int>(px(100)), static_cast<int>(px(1300))).size());
    EXPECT_GT(most, 20u) << "dots 30 milli-inches apart, not a solid line";
    auto column = r.ink_box(area(708 - kEm, 492 - 2.5 * kEm, 708 + kEm, 492 + 2.5 * kEm));
    ASSERT_TRUE(column.has_value());
    EXPECT_GT(column->y1 - column->y0, 3 * (column->x1 - column->x0)) << "a column, not a row";
}

INSTANTIATE_TEST_SUITE_P(Renderers, SvgFit, ::testing::ValuesIn(all_renderers()), renderer_test_name);

}  // namespace
}  // namespace kestrode::e2e::svgfig
