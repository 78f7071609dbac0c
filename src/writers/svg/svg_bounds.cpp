#include "writers/svg/svg_bounds.h"

#include <cmath>
#include <numbers>

#include "elements/wrap.h"
#include "writers/svg/text_metrics.h"

namespace kestrode::svg {

namespace {

using geometry::Vec;

constexpr double kMiterLimit = 4;  // the SVG default: the style sheet sets none

bool same(Point a, Point b) { return a.x == b.x && a.y == b.y; }
Vec vec(Point p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }

// How far a miter join at `p` between the segments to `a` and to `b`
// reaches, in half pen widths: 1 for a bevel.
double miter_reach(Vec a, Vec p, Vec b) {
    const double ux = a.x - p.x, uy = a.y - p.y, vx = b.x - p.x, vy = b.y - p.y;
    const double cosine = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
    const double half_sine = std::sqrt(std::fmax(0.0, (1 - cosine) / 2));  // of half the corner's angle
    const double ratio = half_sine > 0 ? 1 / half_sine : kMiterLimit + 1;
    return ratio <= kMiterLimit ? ratio : 1;
}

// A stroked polyline, repeated vertices left out as the SVG leaves them.
void add_stroke(Bounds& b, std::span<const Point> v, double pen) {
    const double half = pen / 2;
    std::size_t n = 0;
    Point kept[3];  // the last three distinct vertices, by n % 3
    for (Point p : v) {
        if (n > 0 && same(p, kept[(n - 1) % 3])) continue;
        kept[n % 3] = p;
        ++n;
        b.add(vec(p), half);
        if (n < 3) continue;
        const Vec corner = vec(kept[(n - 2) % 3]);
        if (!b.holds(corner, kMiterLimit * half))
            b.add(corner, half * miter_reach(vec(kept[(n - 3) % 3]), corner, vec(p)));
    }
}

}  // namespace

void SvgMeasure::draw_path(const PathElement& path) {
    if (path.cut) return;
    const ElementAttributes& a = path.attributes;
    add_stroke(bounds_, path.vertices, geometry::kPenWidth[a.width]);
}

void SvgMeasure::draw_point(const PointElement& point) {
    const geometry::Mark m = geometry::point_mark(point);
    const Vec c = vec(point.centre);
    const double half = geometry::kMarkPen / 2;
    if (m.shape == geometry::Mark::circle) {
        bounds_.add(c, m.radius + half);
        return;
    }
    // A polygon's corners (a triangle's 60 degrees) miter out to twice the half pen.
    const double reach = m.shape == geometry::Mark::polygon ? 2 * half : half;
    for (int i = 0; i < m.count; ++i) bounds_.add({c.x + m.p[i].x, c.y + m.p[i].y}, reach);
}

void SvgMeasure::draw_arc(const ArcElement& arc) {
    const geometry::ArcShape shape = geometry::arc_shape(arc);
    const double half = geometry::kPenWidth[arc.attributes.width] / 2;
    bounds_.add(geometry::arc_point(shape, shape.from), half);
    bounds_.add(geometry::arc_point(shape, shape.to), half);
    // Each coordinate runs as c + A cos t + B sin t, at its extremes where
    // tan t = B / A.
    const Vec c = shape.centre, p0 = geometry::arc_point(shape, 0),
              p1 = geometry::arc_point(shape, std::numbers::pi / 2);
    const double extremes[2] = {std::atan2(p1.x - c.x, p0.x - c.x), std::atan2(p1.y - c.y, p0.y - c.y)};
    constexpr double kTurn = 2 * std::numbers::pi;
    for (double e : extremes) {
        for (double t : {e, e + std::numbers::pi}) {
            // The same direction in the arc's span, if it lies there.
            double u = shape.from + std::fmod(std::fmod(t - shape.from, kTurn) + kTurn, kTurn);
            if (shape.full || u <= shape.to) bounds_.add(geometry::arc_point(shape, u), half);
        }
    }
}

void SvgMeasure::draw_fill(const FillElement& fill) {
    const std::size_t outlines = fill.outline_count() - (fill.cut && fill.outline_count() > 0 ? 1 : 0);
    if (fill.omitted) return;
    for (std::size_t k = 0; k < outlines; ++k)
        for (Point p : fill.outline(k)) bounds_.add(vec(p));
}

void SvgMeasure::draw_text(const TextElement& t) {
    if (t.omitted || t.cut) return;
    const geometry::TextPlacement place = geometry::text_placement(t);
    const bool vertical = t.direction == kVertical || t.direction == kVerticalLine;
    if (t.one_line) {
        add_text_ink(bounds_, place, vertical, chars_.keep_line(t.bytes, sjis_), lines_);
        return;
    }
    chars_.lay_out(t.bytes, place.width / kFontSize, lines_, sjis_);
    add_text_ink(bounds_, place, vertical, 0, lines_);
}

void SvgMeasure::draw_image(const ImageElement& image) {
    const int16_t w = sub16(image.high.x, image.low.x);
    if (w <= 0 || image.width <= 0 || image.rows <= 0) return;
    bounds_.add(vec(image.low));
    bounds_.add({static_cast<double>(image.low.x) + w,
                 image.low.y + static_cast<double>(w) * image.rows / image.width});
}

}  // namespace kestrode::svg
