// One drawing, two outputs: the SVG drawn by Chromium and the TikZ output
// typeset by LuaLaTeX, both at 200 dpi, put ink on the same pixels within
// 1.5 pixels: lines of each kind, arcs, a turned ellipse, fills and marks.
// Texts are left out, their fonts differ by design.
#include <gtest/gtest.h>

#include <cmath>

#include "render.h"
#include "svg_figures.h"
#include "tikz_page.h"

namespace kestrode::e2e {
namespace {

using build::attrs;

// Converts `f` both ways and compares the ink inside its extent.
void expect_same_geometry(const svgfig::Figure& f) {
    testing::ScratchDir dir;
    // The TikZ figure's corner (the extent's low corner) at the page's margin.
    tikz::convert(dir, f.drawing, {});
    Raster page = tikz::typeset_figures(dir, TexRoute::lualatex, {{}}, 3, 3);
    std::string svg = svgfig::convert_svg(dir, f);
    auto css = [](double mil) { return 24 * static_cast<int>(std::ceil((mil + 2 * svgfig::kMargin) / 250)); };
    Raster picture = render_svg_chromium(svg, css(f.width), css(f.height), chromium_scale(tikz::kDpi));

    // Both cut to the extent, so that a pixel is the same place in each.
    const int w = static_cast<int>(tikz::pixels(f.width)), h = static_cast<int>(tikz::pixels(f.height));
    const int tikz_corner = static_cast<int>(tikz::px(0));
    const int svg_corner = static_cast<int>(svgfig::kMargin * tikz::kDpi / 1000);
    Raster a = page.crop({tikz_corner, tikz_corner, tikz_corner + w - 1, tikz_corner + h - 1});
    Raster b = picture.crop({svg_corner, svg_corner, svg_corner + w - 1, svg_corner + h - 1});
    tikz::expect_same_ink(a, b, {2, 2, w - 3, h - 3});
}

TEST(SvgAgainstTikz, LinesArcsAndFillsLieOnTheSamePixels) {
    svgfig::Figure f = svgfig::figure(2000, 1800);
    build::DrawingBuilder& d = f.drawing;
    d.add(build::line(0, attrs(6, 1), {200, 100}, {1200, 100}));
    d.add(build::polyline(0, attrs(6, 2), {{300, 300}, {1200, 300}, {1200, 900}, {700, 1200}}));
    for (int kind = 1; kind < 7; ++kind) {
        auto y = static_cast<int16_t>(1250 + 80 * kind);
        d.add(build::line(kind, attrs(6, 1), {100, y}, {1100, y}));
    }
    d.add(build::arc(0, attrs(6, 1), {500, 750}, 250, 250, 0, 360, 0));
    d.add(build::arc(0, attrs(6, 1), {1650, 400}, 300, 150, 30, 250, 0));
    d.add(build::arc(0, attrs(6, 2), {1600, 1050}, 300, 120, 0, 360, 30));
    uint32_t tri = d.place(build::outline({{1300, 1350}, {1900, 1350}, {1600, 1750}}));
    d.list(d.place_fill(0, attrs(6, 0), {tri}));
    expect_same_geometry(f);
}

TEST(SvgAgainstTikz, PointMarksLieOnTheSamePixels) {
    svgfig::Figure f = svgfig::figure(2000, 400, 100);  // one drawing unit is 20 milli-inches, radius 60
    for (int kind = 0; kind < 7; ++kind)
        for (int size = 0; size < 3; ++size)
            f.drawing.add(build::point(kind, attrs(6, size), static_cast<int16_t>(7 + 14 * kind), static_cast<int16_t>(4 + 6 * size)));
    expect_same_geometry(f);
}

}  // namespace
}  // namespace kestrode::e2e
