// What a drawing's elements cover with ink, measured before they are
// written by the outputs whose first lines give the picture's size (the
// SVG's viewBox, the TikZ page): a box grown element by element.
// - strokes: the ends of each segment's edges, half the pen to each side
//   (butt caps add nothing along the line), and at a sharp corner the
//   miter's tip, out to the output's miter limit (in half widths), beyond
//   which the corner is bevelled;
// - arcs: the extremes of the ellipse between their ends;
// - marks, fills and images: as drawn.
// Texts are left to a writer that knows how it sets them.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>

#include "elements/drawing_writer.h"
#include "writers/common/geometry.h"

namespace kestrode::geometry {

struct Bounds {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty = true;

    // The square of `reach` about `p`.
    void add(Vec p, double reach = 0) {
        if (empty) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
            empty = false;
        }
        if (p.x - reach < x0) x0 = p.x - reach;
        if (p.y - reach < y0) y0 = p.y - reach;
        if (p.x + reach > x1) x1 = p.x + reach;
        if (p.y + reach > y1) y1 = p.y + reach;
    }
    bool holds(Vec p, double reach) const {
        return !empty && p.x - reach >= x0 && p.y - reach >= y0 && p.x + reach <= x1 && p.y + reach <= y1;
    }
    // Widens the box (x0, y0) - (x1, y1) to hold this one, in whole
    // milli-inches outward. Every bound of a drawing of 16-bit numbers lies
    // far inside a long.
    void widen(long& bx0, long& by0, long& bx1, long& by1) const {
        if (empty) return;
        bx0 = std::min(bx0, std::lround(std::floor(x0)));
        by0 = std::min(by0, std::lround(std::floor(y0)));
        bx1 = std::max(bx1, std::lround(std::ceil(x1)));
        by1 = std::max(by1, std::lround(std::ceil(y1)));
    }
};

class InkBounds : public DrawingWriter {
public:
    explicit InkBounds(double miter_limit) : miter_limit_(miter_limit) {}
    const Bounds& bounds() const { return bounds_; }

    bool wants_bitmaps() const override { return false; }
    void begin_drawing(const DrawingInfo&) override {}
    void end_drawing() override {}
    void begin_group(const GroupElement&) override {}
    void end_group() override {}
    void draw_path(const PathElement& path) override;
    void draw_point(const PointElement& point) override;
    void draw_arc(const ArcElement& arc) override;
    void draw_fill(const FillElement& fill) override;
    void draw_text(const TextElement&) override {}
    void draw_image(const ImageElement& image) override;
    void unsupported(int16_t) override {}

protected:
    Bounds bounds_;
    double miter_limit_;
};

}  // namespace kestrode::geometry
