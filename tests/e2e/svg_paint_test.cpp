// Colours and images in the SVG output, as Chromium and librsvg paint
// them: each colour's RGB with --color and black without, fills tinted by
// their shade, and an embedded image's pixels at its rectangle.
#include <gtest/gtest.h>

#include "svg_figures.h"

namespace kestrode::e2e::svgfig {
namespace {

using build::attrs;

class SvgPaint : public ::testing::TestWithParam<Renderer> {
protected:
    testing::ScratchDir dir;
};

TEST_P(SvgPaint, EachColourComesOutInItsRgbWithColorAndBlackWithout) {
    const Rgb colours[7] = {{0, 0, 255}, {255, 0, 0}, {255, 0, 255}, {0, 255, 0}, {0, 255, 255}, {255, 255, 0}, {0, 0, 0}};
    Figure coloured = figure(1600, 1200);
    for (int c = 0; c < 7; ++c) {
        auto y = static_cast<int16_t>(100 + 100 * c);
        coloured.drawing.add(build::line(0, attrs(c, 2), {100, y}, {700, y}));
        uint32_t o = coloured.drawing.place(build::outline({{900, static_cast<int16_t>(y - 40)},
                                                            {1500, static_cast<int16_t>(y - 40)},
                                                            {1500, static_cast<int16_t>(y + 40)},
                                                            {900, static_cast<int16_t>(y + 40)}}));
        coloured.drawing.list(coloured.drawing.place_fill(0, attrs(c, 0), {o}));
    }
    // Red at shade code 6: half red, half white.
    uint32_t tint = coloured.drawing.place(build::outline({{900, 900}, {1500, 900}, {1500, 1100}, {900, 1100}}));
    coloured.drawing.list(coloured.drawing.place_fill(6, attrs(1, 0), {tint}));
    coloured.options = {"--color"};
    Figure plain = coloured;
    plain.options = {};

    std::vector<Raster> pages = draw_all(dir, {&coloured, &plain}, GetParam());
    for (int c = 0; c < 7; ++c) {
        SCOPED_TRACE("colour " + std::to_string(c));
        double y = 100 + 100 * c;
        for (int with = 0; with < 2; ++with) {
            const Raster& r = pages[with];
            Rgb expected = with == 0 ? colours[c] : Rgb{0, 0, 0};
            auto line = r.mean_ink(area(200, y - 3, 600, y + 3));
            ASSERT_TRUE(line.has_value());
            EXPECT_LE(distance(*line, expected), 12) << (with == 0 ? "--color" : "plain") << " line";
            EXPECT_LE(distance(r.rgb_at(static_cast<int>(px(1200)), static_cast<int>(px(y))), expected), 12)
                << (with == 0 ? "--color" : "plain") << " fill";
        }
    }
    Box middle = around(1200, 1000);
    EXPECT_LE(distance(pages[0].rgb_at(middle.x0, middle.y0), Rgb{255, 128, 128}), 12) << "a tinted fill";
    EXPECT_LE(distance(pages[1].rgb_at(middle.x0, middle.y0), Rgb{128, 128, 128}), 12) << "a grey fill";
}

// Black where (3 column + 5 row) mod 7 < 3: no symmetry that a flip or a
// transposition would keep.
bool black(int column, int row) { return (3 * column + 5 * row) % 7 < 3; }

build::Bytes image_record(build::Extent box, int16_t width, int16_t rows, bool all_black) {
    int per_row = (width + 7) / 8;
    build::Bytes row_major(static_cast<std::size_t>(per_row * rows), 0xFF);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < width; ++c)
            if (all_black || black(c, r)) row_major[r * per_row + c / 8] &= static_cast<uint8_t>(~(0x80 >> (c % 8)));
    build::Bytes stream = build::columns_of(row_major, per_row, rows);
    stream.resize(stream.size() * 3, 0);  // two more planes, OR-ed in
    return build::image(box, width, rows, build::pack(stream));
}

TEST_P(SvgPaint, ImagePixelsLieAtTheirRectangle) {
    Figure f = figure(1200, 700);
    f.drawing.add(image_record({200, 200, 520, 520}, 16, 16, false));
    // Half as many rows as columns: as tall as the proportions make it
    // from the rectangle's width, as the tpic output scales its PBM.
    f.drawing.add(image_record({700, 200, 1020, 520}, 16, 8, true));
    Raster r = draw(dir, f, GetParam());
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column) {
            int grey = r.at(static_cast<int>(px(210 + 20 * column)), static_cast<int>(px(210 + 20 * row)));
            if (black(column, row))
                EXPECT_LT(grey, 64) << "pixel " << column << ", " << row;
            else
                EXPECT_GT(grey, 192) << "pixel " << column << ", " << row;
        }
    if (GetParam() == Renderer::chromium) {
        // Each bitmap pixel a sharp square: nothing grey between them (librsvg smooths them).
        long grey = 0;
        for (int y = static_cast<int>(px(202)); y < static_cast<int>(px(518)); ++y)
            for (int x = static_cast<int>(px(202)); x < static_cast<int>(px(518)); ++x) {
                int g = r.at(x, y);
                grey += g > 64 && g < 192;
            }
        EXPECT_EQ(grey, 0);
    }
    auto ink = r.ink_box(area(600, 100, 1100, 650));
    ASSERT_TRUE(ink.has_value());
    EXPECT_NEAR(ink->x0, px(700), kTol);
    EXPECT_NEAR(ink->y0, px(200), kTol);
    EXPECT_NEAR(ink->x1 + 1, px(1020), kTol);
    EXPECT_NEAR(ink->y1 + 1, px(360), kTol);
}

INSTANTIATE_TEST_SUITE_P(Renderers, SvgPaint, ::testing::ValuesIn(all_renderers()), renderer_test_name);

}  // namespace
}  // namespace kestrode::e2e::svgfig
