/*
 * Takes a figure from drawing to pixels: the binary converts it to an SVG in the scratch
 * directory, a renderer draws that file, and the raster comes back for the checks. The single and
 * the batch path meet in draw_svgs, which hides how the renderers differ and returns rasters in
 * the order of the files. The box and stroke helpers then apply the page's margin and kDpi, so
 * tests can speak in milli-inches of the drawing.
 */
#include "svg_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "render.h"
#include "strokes.h"

namespace kestrode::e2e::svgfig {

const std::vector<Renderer>& all_renderers() {
    // Built on first use, so it is ready when test suites are instantiated during static
    // initialisation, whatever the order of the files.
    static const std::vector<Renderer> all{Renderer::chromium, Renderer::rsvg, Renderer::libreoffice,
                                           Renderer::inkscape};
    return all;
}

std::string renderer_name(Renderer r) {
    switch (r) {
        case Renderer::chromium: return "chromium";
        case Renderer::rsvg: return "rsvg";
        case Renderer::libreoffice: return "libreoffice";
        case Renderer::inkscape: return "inkscape";
    }
    return "?";
}

void PrintTo(Renderer r, std::ostream* os) { *os << renderer_name(r); }

std::string renderer_test_name(const ::testing::TestParamInfo<Renderer>& info) { return renderer_name(info.param); }

Figure figure(double width, double height, int16_t unit) {
    Figure f;
    f.drawing.unit = unit;
    f.width = width;
    f.height = height;
    // A unit count covers 2 inches, or 2000 milli-inches: with unit 400, a width of 1000 becomes
    // 200. Results must fit 16 bits, so at unit 2000 an extent may not pass 32767.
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
    // ASSERT cannot be used in a function that returns a value, so after a failure the path is
    // still returned and drawing goes on.
    EXPECT_EQ(r.status, 0) << r.err;
    return dir.file(name + ".svg");
}

namespace {

// With KESTRODE_SVG_PICTURES set to a directory, every SVG and its picture
// are kept there under the test's name, to look at a failure.
Raster keep(const std::string& svg, Raster picture, Renderer r) {
    const char* dir = std::getenv("KESTRODE_SVG_PICTURES");
    if (dir == nullptr || *dir == 0) return picture;
    // There is a current test only while one runs, so drawing must happen inside a test once the
    // variable is set.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name() + "-" +
                       std::filesystem::path(svg).stem().string();
    // Parameterised names hold slashes, which would be read as directories: SvgFit.Name/rsvg
    // becomes SvgFit.Name_rsvg.
    for (char& c : name)
        if (c == '/') c = '_';
    std::filesystem::copy_file(svg, std::string(dir) + "/" + name + ".svg",
                               std::filesystem::copy_options::overwrite_existing);
    picture.write_png(std::string(dir) + "/" + name + "." + renderer_name(r) + ".png");
    return picture;
}

SvgWindow window_of(const std::string& svg) {
    // The whole SVG at 96 CSS pixels an inch, in steps of a quarter inch,
    // a whole number of pixels at kDpi.
    const SvgSize size = svg_size_inches(svg);
    // A quarter inch is 24 CSS pixels and 100 pixels at 400 dpi. An SVG 1.04 inches wide gives
    // ceil(4.16) = 5 steps, so 120 CSS pixels or 500 pixels, wider than the SVG itself. The small
    // subtraction keeps a size of exactly 1 inch, read a hair too large, from gaining a step.
    auto css = [](double inches) { return 24 * static_cast<int>(std::ceil(inches * 4 - 1e-6)); };
    return {svg, css(size.width), css(size.height)};
}

}  // namespace

std::vector<Raster> draw_svgs(const std::vector<std::string>& svgs, Renderer r) {
    std::vector<Raster> out;
    switch (r) {
        case Renderer::chromium: {
            std::vector<SvgWindow> windows;
            for (const std::string& svg : svgs) windows.push_back(window_of(svg));
            out = render_svgs_chromium(windows, chromium_scale(kDpi));
            break;
        }
        case Renderer::rsvg:
            for (const std::string& svg : svgs) out.push_back(render_svg_rsvg(svg, kDpi));
            break;
        case Renderer::libreoffice: out = render_svgs_libreoffice(svgs, kDpi); break;
        case Renderer::inkscape: out = render_svgs_inkscape(svgs, kDpi); break;
    }
    // Pairs rasters with files by index, so each renderer must return its pages in the order
    // given.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = keep(svgs[i], std::move(out[i]), r);
    return out;
}

Raster draw(const testing::ScratchDir& dir, const Figure& f, Renderer r, const std::string& name) {
    return std::move(draw_svgs({convert_svg(dir, f, name)}, r)[0]);
}

std::vector<Raster> draw_all(const testing::ScratchDir& dir, const std::vector<const Figure*>& figures, Renderer r) {
    std::vector<std::string> svgs;
    // Numbered names keep the figures from overwriting one another in the shared directory.
    for (std::size_t i = 0; i < figures.size(); ++i)
        svgs.push_back(convert_svg(dir, *figures[i], "FIG" + std::to_string(i)));
    return draw_svgs(svgs, r);
}

Box around(double x, double y, int reach) {
    // With the margin, 100 milli-inches is (100 + 20) * 0.4 = pixel 48, so a reach of 1 spans
    // pixels 47 to 49.
    int ix = static_cast<int>(px(x)), iy = static_cast<int>(px(y));
    return {ix - reach, iy - reach, ix + reach, iy + reach};
}

Box area(double x0, double y0, double x1, double y1, int grow) {
    return {static_cast<int>(px(x0)) - grow, static_cast<int>(px(y0)) - grow, static_cast<int>(px(x1)) + grow,
            static_cast<int>(px(y1)) + grow};
}

// The SVG page: the drawing's margin at its top left, drawn at kDpi.
constexpr PageScale kPage{kMargin * kDpi / 1000.0, kDpi, kTol, 30, 16};

void expect_stroke(const Raster& r, double x0, double y0, double x1, double y1, double pen, bool ends) {
    // On this page a stroke at 100 milli-inches is sought 30 pixels either way of 48. Other ink
    // within that range, 75 milli-inches, would count as a second stroke.
    e2e::expect_stroke(r, kPage, x0, y0, x1, y1, pen, ends);
}

void expect_ellipse(const Raster& r, double cx, double cy, double rx, double ry, double pen) {
    e2e::expect_ellipse(r, kPage, cx, cy, rx, ry, pen);
}

}  // namespace kestrode::e2e::svgfig
