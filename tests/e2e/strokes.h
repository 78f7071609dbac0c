// Strokes and outlines measured on a page, wherever the page puts the
// drawing: the typesetting, TikZ and SVG checks differ only in their scale.
#pragma once

#include "raster.h"

namespace kestrode::e2e {

// How a page shows a drawing: the pixel of its origin and pixels per inch.
struct PageScale {
    double origin_px;     // both axes
    double dpi;
    double tolerance;     // pixels
    int stroke_reach;     // pixels searched on each side of a stroke
    int outline_reach;    // pixels searched beyond an outline's axis ends

    double px(double mil) const { return origin_px + mil * dpi / 1000.0; }
    double pixels(double mil) const { return mil * dpi / 1000.0; }
};

// An axis-parallel stroke from (x0, y0) to (x1, y1), in milli-inches: where it
// crosses its middle, its centre and thickness; with `ends`, where it starts
// and stops.
void expect_stroke(const Raster& r, const PageScale& s, double x0, double y0, double x1, double y1,
                   double pen, bool ends);
// An unturned circle or ellipse outline: the strokes where its axes cross it.
void expect_ellipse(const Raster& r, const PageScale& s, double cx, double cy, double rx, double ry,
                    double pen);

}  // namespace kestrode::e2e
