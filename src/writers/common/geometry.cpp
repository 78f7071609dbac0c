#include "writers/common/geometry.h"

#include <cmath>
#include <cstdlib>

#include "elements/wrap.h"

namespace kestrode::geometry {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Degrees to radians with pi cut to six decimals and the result to four,
// as tpic's converter writes the angles of its `ar` specials.
double tpic_radians(double radians) { return std::round(radians * 10000.0) / 10000.0; }
double stored_radians(int16_t degrees) { return degrees * 3.141592 / 180.0; }

// atan2 whose zero first operand gives pi for a negative second operand
// and 0 otherwise, as the converter computes it.
double angle_of(double y, double x) {
    if (y == 0.0) return x < 0.0 ? kPi : 0.0;
    return std::atan2(y, x);
}

Vec at(Point p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }

// A direction turned like a point about the origin.
Vec turned_vector(Vec v, double degrees) { return turned(v, {0, 0}, degrees); }

}  // namespace

Vec turned(Vec p, Vec centre, double degrees) {
    if (degrees == 0) return p;
    double a = degrees * kPi / 180.0;
    double c = std::cos(a), s = std::sin(a);
    double dx = p.x - centre.x, dy = p.y - centre.y;
    // With y down this matrix turns clockwise on the page.
    return {centre.x + dx * c - dy * s, centre.y + dx * s + dy * c};
}

DashPattern dash_pattern(uint16_t kind, double pen) {
    DashPattern d;
    const LineKindShape& k = kLineKinds[kind < 7 ? kind : 0];
    if (k.period == 0) return d;
    if (k.dots == 0) {
        d.count = 2;
        d.length[0] = k.dash;
        d.length[1] = k.period - k.dash;
        return d;
    }
    double step = (k.period - k.dash) / (k.dots + (k.dash > 0 ? 1 : 0));
    if (k.dash == 0) {  // dotted: a dot at the start of every period
        d.count = 2;
        d.length[0] = pen;
        d.length[1] = step - pen;
        return d;
    }
    // The dots centred at equal steps in the dash's gap.
    d.length[d.count++] = k.dash;
    d.length[d.count++] = step - pen / 2;
    for (int i = 0; i < k.dots; ++i) {
        d.length[d.count++] = pen;
        d.length[d.count++] = i + 1 < k.dots ? step - pen : step - pen / 2;
    }
    return d;
}

Rgb stroke_colour(uint16_t colour, bool use_colours) {
    return use_colours && colour < 7 ? kColours[colour] : Rgb{};
}

Rgb fill_colour(uint16_t shade, uint16_t colour, bool use_colours) {
    double level = kShadeGrey[shade < 11 ? shade : 0];
    Rgb c = stroke_colour(colour, use_colours);
    return {1 - level + level * c.r, 1 - level + level * c.g, 1 - level + level * c.b};
}

Mark point_mark(const PointElement& point) {
    Mark m;
    double r = std::abs(static_cast<double>(point.radius));
    m.radius = r;
    const double h = r * std::sqrt(3.0) / 2;  // half the side of the inscribed triangle
    switch (point.attributes.kind) {
    case kDisc:
    case kCircle:
        m.shape = Mark::circle;
        m.filled = point.attributes.kind == kDisc;
        break;
    case kSquare:
        m = {Mark::polygon, true, r, 4, {{-r, -r}, {r, -r}, {r, r}, {-r, r}}};
        break;
    case kTriangle:
    case kOpenTriangle:
        m = {Mark::polygon, point.attributes.kind == kTriangle, r, 3, {{0, -r}, {h, r / 2}, {-h, r / 2}}};
        break;
    case kPlus:
        m = {Mark::strokes, false, r, 4, {{-r, 0}, {r, 0}, {0, -r}, {0, r}}};
        break;
    default:  // kCross
        m = {Mark::strokes, false, r, 4, {{-r, -r}, {r, r}, {-r, r}, {r, -r}}};
        break;
    }
    return m;
}

ArcShape arc_shape(const ArcElement& arc) {
    ArcShape a;
    a.centre = at(arc.centre);
    a.rx = arc.rx;
    a.ry = arc.ry;
    a.turn = arc.turn;
    double from = stored_radians(arc.start), to = stored_radians(arc.end);
    if (arc.rx != arc.ry) {
        from = angle_of(arc.rx * std::sin(from), arc.ry * std::cos(from));
        to = angle_of(arc.rx * std::sin(to), arc.ry * std::cos(to));
    }
    from = tpic_radians(from);
    to = tpic_radians(to);
    // The drivers run an arc forward from its start, to the end's next
    // occurrence; a span of a whole turn or more is the whole ellipse.
    a.full = (int{arc.start} - int{arc.end}) % 360 == 0 || to - from >= 2 * kPi;
    if (a.full) {
        to = from + 2 * kPi;
    } else if (to < from) {
        to += std::ceil((from - to) / (2 * kPi)) * 2 * kPi;
    }
    a.from = from;
    a.to = to;
    a.start = arc_point(a, from);
    a.end = arc_point(a, to);
    return a;
}

Vec arc_point(const ArcShape& arc, double t) {
    Vec p{arc.centre.x + arc.rx * std::cos(t), arc.centre.y + arc.ry * std::sin(t)};
    return turned(p, arc.centre, arc.turn);
}

void arc_beziers(const ArcShape& arc, std::vector<Vec>& out) {
    double span = arc.to - arc.from;
    // A hair over a quarter (tpic rounds its angles) still takes one curve.
    int n = std::max(1, static_cast<int>(std::ceil(span / (kPi / 2) - 1e-3)));
    double step = span / n;
    double k = 4.0 / 3.0 * std::tan(step / 4);
    auto tangent = [&](double t) {
        return turned_vector({-arc.rx * std::sin(t), arc.ry * std::cos(t)}, arc.turn);
    };
    out.push_back(arc.start);
    for (int i = 0; i < n; ++i) {
        double t0 = arc.from + step * i, t1 = i + 1 == n ? arc.to : t0 + step;
        Vec p0 = arc_point(arc, t0), p3 = i + 1 == n ? arc.end : arc_point(arc, t1);
        Vec d0 = tangent(t0), d1 = tangent(t1);
        out.push_back({p0.x + k * d0.x, p0.y + k * d0.y});
        out.push_back({p3.x - k * d1.x, p3.y - k * d1.y});
        out.push_back(p3);
    }
    if (arc.full) out.back() = arc.start;
}

TextPlacement text_placement(const TextElement& text) {
    TextPlacement t;
    uint16_t direction = text.direction < 8 ? text.direction : uint16_t{kUnknownDirection};
    t.turn = kDirectionTurn[direction];
    t.vertical = direction == kVertical || direction == kVerticalLine;
    t.one_line = text.one_line;
    t.centre = at(text.centre);
    Point p1 = text.trimmed_low, p2 = text.trimmed_high;
    // In the format's 16-bit steps, as tpic's converter places its boxes.
    if (text.one_line) {
        t.at = {static_cast<double>(half16(add16(p1.x, p2.x))), static_cast<double>(half16(add16(p1.y, p2.y)))};
    } else if (direction == kVertical) {
        int16_t w = sub16(p2.y, p1.y);
        t.width = w;
        t.at = {static_cast<double>(half16(sub16(add16(p1.x, p2.x), w))), static_cast<double>(text.centre.y)};
    } else {
        int16_t w = sub16(p2.x, p1.x);
        t.width = w;
        t.at = {static_cast<double>(p1.x), static_cast<double>(half16(add16(p1.y, p2.y)))};
    }
    t.turned_at = turned(t.at, t.centre, t.turn);
    Vec middle = t.one_line ? t.at : Vec{t.at.x + t.width / 2, t.at.y};
    t.column_centre = turned(middle, t.centre, t.turn);
    return t;
}

}  // namespace kestrode::geometry
