// The TikZ output on paper: drawings converted by the built binary with
// --format=tikz, set in a LaTeX document of one page for any TeX route,
// each figure's top left corner (its extent's low corner) at a known
// pixel, and the measurements the TikZ tests share.
#pragma once

#include <string>
#include <vector>

#include "drawing_builder.h"
#include "harness.h"
#include "render.h"

namespace kestrode::e2e::tikz {

constexpr int kDpi = 200;
constexpr double kMarginIn = 0.25;
constexpr double kTol = 1.5;  // pixels

// Page pixel of a figure coordinate (milli-inches from the figure's corner).
constexpr double px(double mil, double corner_in = 0) { return (kMarginIn + corner_in) * kDpi + mil * kDpi / 1000.0; }
constexpr double pixels(double mil) { return mil * kDpi / 1000.0; }

// Converts `drawing` in `dir` as STEM.DRH into STEM.tex with --format=tikz
// and `options`; the conversion must succeed.
void convert(const testing::ScratchDir& dir, const build::DrawingBuilder& drawing, std::vector<std::string> options,
             const std::string& stem = "fig");

struct Figure {
    std::string stem = "fig";  // STEM.tex, \input
    double x_in = 0, y_in = 0; // its corner's place, from the margin
    std::string before;        // TeX run just before it, inside its group
};

// Writes doc.tex for `route` holding the figures on a page of the given
// size, and typesets it.
Raster typeset_figures(const testing::ScratchDir& dir, TexRoute route, const std::vector<Figure>& figures,
                       double width_in = 3, double height_in = 3, TypesetLog* log = nullptr);

Box around(double x, double y, int reach = 2, double corner_in = 0);
Box area(double x0, double y0, double x1, double y1, int grow = 0, double corner_in = 0);

// An axis-parallel stroke, measured where it crosses its middle: its
// centre and thickness.
void expect_stroke(const Raster& r, double x0, double y0, double x1, double y1, double pen, double corner_in = 0);

// Every ink pixel of `a` inside `box` has ink within kTol pixels in `b`,
// and the other way round.
void expect_same_ink(const Raster& a, const Raster& b, Box box);

}  // namespace kestrode::e2e::tikz
