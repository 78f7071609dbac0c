#include "svg_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "render.h"

namespace kestrode::e2e::svgfig {

const std::vector<Renderer>& all_renderers() {
    static const std::vector<Renderer> all{Renderer::chromium, Renderer::rsvg};
    return all;
}

void PrintTo(Renderer r, std::ostream* os) { *os << (r == Renderer::chromium ? "chromium" : "rsvg"); }

std::string renderer_test_name(const ::testing::TestParamInfo<Renderer>& info) {
    return info.param == Renderer::chromium ? "chromium" : "rsvg";
}

Figure figure(double width, double height, int16_t unit) {
    Figure f;
    f.drawing.unit = unit;
    f.width = width;
    f.height = height;
    auto units = [unit](double mil) { return static_cast<int16_t>(std::lround(mil * unit / 2000.0)); };
    // A line of no length, which the SVG leaves undrawn, carries the extent.
    f.drawing.add(build::line(0, build::attrs(6, 0), {0, 0}, {0, 0}), {0, 0, units(width), units(height)});
    return f;
}

std::string convert_svg(const testing::ScratchDir& dir, const Figure& f, const std::string& name) {
    dir.write(name + ".DRH", f.drawing.bytes());
    dir.write(name + ".svg", {});
    std::vector<std::string> args{"--format=svg"};
    args.insert(args.end(), f.options.begin(), f.options.end());
    args.push_back(name + ".DRH");
    auto r = testing::run_binary(args, dir.path(), dir.file(name + ".svg"));
    EXPECT_EQ(r.status, 0) << r.err;
    return dir.file(name + ".svg");
}

namespace {

// With KESTRODE_SVG_PICTURES set to a directory, every SVG and its picture
// are kept there under the test's name, to look at a failure.
Raster keep(const std::string& svg, Raster picture, Renderer r) {
    const char* dir = std::getenv("KESTRODE_SVG_PICTURES");
    if (dir == nullptr || *dir == 0) return picture;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name() + "-" +
                       std::filesystem::path(svg).stem().string();
    for (char& c : name)
        if (c == '/') c = '_';
    std::filesystem::copy_file(svg, std::string(dir) + "/" + name + ".svg",
                               std::filesystem::copy_options::overwrite_existing);
    picture.write_png(std::string(dir) + "/" + name + (r == Renderer::chromium ? ".chromium" : ".rsvg") + ".png");
    return picture;
}

SvgWindow window_of(const std::string& svg, const Figure& f) {
    // The whole SVG (extent and margins) at 96 CSS pixels an inch, in
    // steps of a quarter inch, a whole number of pixels at kDpi.
    auto size = [](double mil) { return 24 * static_cast<int>(std::ceil((mil + 2 * kMargin) / 250)); };
    return {svg, size(f.width), size(f.height)};
}

}  // namespace

Raster draw(const testing::ScratchDir& dir, const Figure& f, Renderer r, const std::string& name) {
    std::string svg = convert_svg(dir, f, name);
    if (r == Renderer::rsvg) return keep(svg, render_svg_rsvg(svg, kDpi), r);
    SvgWindow w = window_of(svg, f);
    return keep(svg, render_svg_chromium(svg, w.css_width, w.css_height, chromium_scale(kDpi)), r);
}

std::vector<Raster> draw_all(const testing::ScratchDir& dir, const std::vector<const Figure*>& figures, Renderer r) {
    std::vector<SvgWindow> windows;
    for (std::size_t i = 0; i < figures.size(); ++i)
        windows.push_back(window_of(convert_svg(dir, *figures[i], "FIG" + std::to_string(i)), *figures[i]));
    std::vector<Raster> out;
    if (r == Renderer::chromium) out = render_svgs_chromium(windows, chromium_scale(kDpi));
    else
        for (const SvgWindow& w : windows) out.push_back(render_svg_rsvg(w.path, kDpi));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = keep(windows[i].path, std::move(out[i]), r);
    return out;
}

Box around(double x, double y, int reach) {
    int ix = static_cast<int>(px(x)), iy = static_cast<int>(px(y));
    return {ix - reach, iy - reach, ix + reach, iy + reach};
}

Box area(double x0, double y0, double x1, double y1, int grow) {
    return {static_cast<int>(px(x0)) - grow, static_cast<int>(px(y0)) - grow, static_cast<int>(px(x1)) + grow,
            static_cast<int>(px(y1)) + grow};
}

void expect_stroke(const Raster& r, double x0, double y0, double x1, double y1, double pen, bool ends) {
    bool horizontal = y0 == y1;
    double across = px(horizontal ? y0 : x0);
    double from = px(horizontal ? std::min(x0, x1) : std::min(y0, y1));
    double to = px(horizontal ? std::max(x0, x1) : std::max(y0, y1));
    int middle = static_cast<int>((from + to) / 2);
    int lo = static_cast<int>(across) - 30, hi = static_cast<int>(across) + 30;
    auto cross = horizontal ? r.column_runs(middle, lo, hi) : r.row_runs(middle, lo, hi);
    ASSERT_EQ(cross.size(), 1u) << "one stroke expected across " << (horizontal ? "y " : "x ") << (horizontal ? y0 : x0);
    EXPECT_NEAR(cross[0].centre(), across, kTol) << "stroke position";
    EXPECT_NEAR(cross[0].length(), pixels(pen), kTol) << "pen width";
    if (!ends) return;
    int line = (cross[0].first + cross[0].last) / 2;
    lo = static_cast<int>(from) - 30, hi = static_cast<int>(to) + 30;
    auto along = horizontal ? r.row_runs(line, lo, hi) : r.column_runs(line, lo, hi);
    ASSERT_EQ(along.size(), 1u) << "one unbroken stroke expected";
    EXPECT_NEAR(along[0].first, from, kTol) << "start";
    EXPECT_NEAR(along[0].last + 1, to, kTol) << "end";
}

void expect_ellipse(const Raster& r, double cx, double cy, double rx, double ry, double pen) {
    auto row = r.row_runs(static_cast<int>(px(cy)), static_cast<int>(px(cx - rx)) - 16,
                          static_cast<int>(px(cx + rx)) + 16);
    ASSERT_EQ(row.size(), 2u) << "the horizontal axis crosses the outline twice";
    EXPECT_NEAR(row[0].centre(), px(cx - rx), kTol);
    EXPECT_NEAR(row[1].centre(), px(cx + rx), kTol);
    EXPECT_NEAR(row[0].length(), pixels(pen), kTol) << "pen width";
    auto column = r.column_runs(static_cast<int>(px(cx)), static_cast<int>(px(cy - ry)) - 16,
                                static_cast<int>(px(cy + ry)) + 16);
    ASSERT_EQ(column.size(), 2u) << "the vertical axis crosses the outline twice";
    EXPECT_NEAR(column[0].centre(), px(cy - ry), kTol);
    EXPECT_NEAR(column[1].centre(), px(cy + ry), kTol);
}

}  // namespace kestrode::e2e::svgfig
