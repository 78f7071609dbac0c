#include "writers/common/ink_bounds.h"

#include <algorithm>
#include <cmath>

#include "elements/wrap.h"

namespace kestrode::geometry {

namespace {

constexpr double kPi = 3.14159265358979323846;

bool same(Point a, Point b) { return a.x == b.x && a.y == b.y; }
Vec vec(Point p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }

// The ink a butt-capped, miter-joined stroke lays at its vertex `p`: the
// ends of its segments' edges, and a miter's tip out to `limit` half
// widths, beyond which the join is bevelled.
void add_vertex(Bounds& b, const Point* prev, Point p, const Point* next, double half, double limit) {
    const Vec at = vec(p);
    Vec u, w;  // unit vectors towards the neighbours
    auto unit = [](Point from, Point to) {
        const double dx = to.x - from.x, dy = to.y - from.y, n = std::hypot(dx, dy);
        return Vec{dx / n, dy / n};
    };
    for (const Point* q : {prev, next}) {
        if (q == nullptr) continue;
        const Vec d = unit(p, *q);
        b.add({at.x - d.y * half, at.y + d.x * half});
        b.add({at.x + d.y * half, at.y - d.x * half});
        (q == prev ? u : w) = d;
    }
    if (prev == nullptr || next == nullptr) return;
    const double cosine = u.x * w.x + u.y * w.y;
    const double half_sine = std::sqrt(std::fmax(0.0, (1 - cosine) / 2));  // of half the corner's angle
    const double bisector = std::hypot(u.x + w.x, u.y + w.y);
    if (half_sine * limit < 1 || bisector < 1e-9) return;  // bevelled, or no corner
    const double reach = half / half_sine / bisector;
    b.add({at.x - (u.x + w.x) * reach, at.y - (u.y + w.y) * reach});
}

// A stroked polyline, repeated vertices left out as the outputs leave them.
void add_stroke(Bounds& b, std::span<const Point> v, double pen, double limit) {
    const double half = pen / 2, reach = limit * half;
    if (v.size() < 2) return;
    // Most paths lie well inside what is measured already: one pass over
    // their vertices' box tells.
    int lo_x = v[0].x, lo_y = v[0].y, hi_x = lo_x, hi_y = lo_y;
    for (Point p : v) {
        lo_x = std::min(lo_x, int{p.x}), hi_x = std::max(hi_x, int{p.x});
        lo_y = std::min(lo_y, int{p.y}), hi_y = std::max(hi_y, int{p.y});
    }
    if (b.holds({double(lo_x), double(lo_y)}, reach) && b.holds({double(hi_x), double(hi_y)}, reach)) return;
    std::size_t n = 0;
    Point prev{}, cur{};
    for (Point p : v) {
        if (n > 0 && same(p, cur)) continue;
        // Most vertices lie well inside what is measured already.
        if (n >= 1 && !b.holds(vec(cur), reach)) add_vertex(b, n >= 2 ? &prev : nullptr, cur, &p, half, limit);
        prev = cur;
        cur = p;
        ++n;
    }
    if (n >= 2 && !b.holds(vec(cur), reach)) add_vertex(b, &prev, cur, nullptr, half, limit);
}

}  // namespace

void InkBounds::draw_path(const PathElement& path) {
    if (path.cut) return;
    const ElementAttributes& a = path.attributes;
    add_stroke(bounds_, path.vertices, kPenWidth[a.width], miter_limit_);
}

void InkBounds::draw_point(const PointElement& point) {
    const Mark m = point_mark(point);
    const Vec c = vec(point.centre);
    const double half = kMarkPen / 2;
    if (m.shape == Mark::circle) {
        bounds_.add(c, m.radius + half);
        return;
    }
    // A polygon's corners (a triangle's 60 degrees) miter out to twice the half pen.
    const double reach = m.shape == Mark::polygon ? 2 * half : half;
    for (int i = 0; i < m.count; ++i) bounds_.add({c.x + m.p[i].x, c.y + m.p[i].y}, reach);
}

void InkBounds::draw_arc(const ArcElement& arc) {
    const ArcShape shape = arc_shape(arc);
    const double half = kPenWidth[arc.attributes.width] / 2;
    bounds_.add(arc_point(shape, shape.from), half);
    bounds_.add(arc_point(shape, shape.to), half);
    // Each coordinate runs as c + A cos t + B sin t, at its extremes where
    // tan t = B / A.
    const Vec c = shape.centre, p0 = arc_point(shape, 0),
              p1 = arc_point(shape, kPi / 2);
    const double extremes[2] = {std::atan2(p1.x - c.x, p0.x - c.x), std::atan2(p1.y - c.y, p0.y - c.y)};
    constexpr double kTurn = 2 * kPi;
    for (double e : extremes) {
        for (double t : {e, e + kPi}) {
            // The same direction in the arc's span, if it lies there.
            double u = shape.from + std::fmod(std::fmod(t - shape.from, kTurn) + kTurn, kTurn);
            if (shape.full || u <= shape.to) bounds_.add(arc_point(shape, u), half);
        }
    }
}

void InkBounds::draw_fill(const FillElement& fill) {
    const std::size_t outlines = fill.outline_count() - (fill.cut && fill.outline_count() > 0 ? 1 : 0);
    if (fill.omitted) return;
    for (std::size_t k = 0; k < outlines; ++k)
        for (Point p : fill.outline(k)) bounds_.add(vec(p));
}

void InkBounds::draw_image(const ImageElement& image) {
    const int16_t w = sub16(image.high.x, image.low.x);
    if (w <= 0 || image.width <= 0 || image.rows <= 0) return;
    bounds_.add(vec(image.low));
    bounds_.add({static_cast<double>(image.low.x) + w,
                 image.low.y + static_cast<double>(w) * image.rows / image.width});
}

}  // namespace kestrode::geometry
