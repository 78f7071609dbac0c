// Drawings converted to SVG by the built binary and drawn by a real
// renderer, for the SVG tests. A figure's extent starts at the origin, so
// that a coordinate of the drawing lands at a known pixel: the SVG adds a
// margin of kMargin milli-inches around the extent.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "drawing_builder.h"
#include "harness.h"
#include "raster.h"

namespace kestrode::e2e::svgfig {

constexpr int kDpi = 400;
constexpr double kMargin = 20;                // milli-inches around the extent
constexpr double kTol = 1.5 * kDpi / 200.0;  // 1.5 pixels at 200 dpi

// Page pixel of a coordinate in milli-inches, and a length in pixels.
constexpr double px(double mil) { return (mil + kMargin) * kDpi / 1000.0; }
constexpr double pixels(double mil) { return mil * kDpi / 1000.0; }

enum class Renderer { chromium, rsvg, libreoffice, inkscape };
// Every renderer: the browser, librsvg, and the editors people open the
// drawings in (LibreOffice Draw, Inkscape).
const std::vector<Renderer>& all_renderers();
std::string renderer_name(Renderer r);
void PrintTo(Renderer r, std::ostream* os);
std::string renderer_test_name(const ::testing::TestParamInfo<Renderer>& info);

struct Figure {
    build::DrawingBuilder drawing;
    double width = 0, height = 0;  // the extent, milli-inches
    std::vector<std::string> options;
};

// A figure whose extent is (0, 0) to (width, height) milli-inches, with
// `unit` drawing units to 2 inches (2000: one unit is one milli-inch).
// The extent comes with an entry of its own that draws nothing.
Figure figure(double width, double height, int16_t unit = 2000);

// Converts the figure with --format=svg and its options into dir/NAME.svg;
// the binary must succeed.
std::string convert_svg(const testing::ScratchDir& dir, const Figure& f, const std::string& name = "FIG");

// Draws SVG files at kDpi, each at its own size, in one run of the renderer where it can.
std::vector<Raster> draw_svgs(const std::vector<std::string>& svgs, Renderer r);

// Converts and draws the figure at kDpi.
Raster draw(const testing::ScratchDir& dir, const Figure& f, Renderer r, const std::string& name = "FIG");

// Several figures at once (one browser for all), as FIG0.svg, FIG1.svg, ...
std::vector<Raster> draw_all(const testing::ScratchDir& dir, const std::vector<const Figure*>& figures, Renderer r);

// Probes and boxes of page pixels around points given in milli-inches.
Box around(double x, double y, int reach = 1);
Box area(double x0, double y0, double x1, double y1, int grow = 0);

// An axis-parallel stroke from (x0, y0) to (x1, y1): where it crosses its
// middle, its centre and thickness; with `ends`, where it starts and stops.
void expect_stroke(const Raster& r, double x0, double y0, double x1, double y1, double pen, bool ends);
// An unturned circle or ellipse outline: the strokes where its axes cross it.
void expect_ellipse(const Raster& r, double cx, double cy, double rx, double ry, double pen);

}  // namespace kestrode::e2e::svgfig
