// Lines, polylines, points, arcs and fills as <path> and <circle>
// elements, in the shapes of writers/common/geometry.h:
// - a line or polyline: its vertices, a vertex equal to the one before
//   left out as the tpic output leaves it out;
// - a point: its mark (circle, polygon or strokes) in the mark classes;
// - an arc: cubic curves on tpic's ellipse, turned; a full one closed;
// - a fill: one <path> per outline, closed, so that outlines that overlap
//   never cut holes in each other; several outlines share one <g>.
#include "driver/context.h"
#include "writers/common/geometry.h"
#include "writers/svg/svg_document.h"
#include "writers/svg/svg_number.h"

namespace kestrode::svg {

namespace {

constexpr const char* kColourNames[7] = {"青", "赤", "紫", "緑", "水", "黄", "黒白"};
constexpr const char* kMarkNames[7] = {"●", "■", "▲", "＋", "○", "△", "×"};
constexpr const char* kSizeNames[3] = {"小", "中", "大"};

bool same(Point a, Point b) { return a.x == b.x && a.y == b.y; }

// The vertices as path data: "M x y" then "L x y x y ...", repeats left out.
// Runs of four vertices without a repeat go out in one bounded write.
void put_vertices(Writer& out, std::span<const Point> v, bool close) {
    if (v.empty()) return;
    Point last = v[0];
    out.line('M', last.x, ' ', last.y);
    std::size_t i = 1;
    while (i < v.size() && same(v[i], last)) ++i;
    if (i < v.size()) {
        last = v[i++];
        out.line('L', last.x, ' ', last.y);
    }
    while (i < v.size()) {
        const Point* p = &v[i];
        if (i + 4 <= v.size() && !same(p[0], last) && !same(p[1], p[0]) && !same(p[2], p[1]) && !same(p[3], p[2])) {
            out.line(' ', p[0].x, ' ', p[0].y, ' ', p[1].x, ' ', p[1].y, ' ', p[2].x, ' ', p[2].y, ' ', p[3].x, ' ',
                     p[3].y);
            last = p[3];
            i += 4;
            continue;
        }
        if (!same(p[0], last)) {
            out.line(' ', p[0].x, ' ', p[0].y);
            last = p[0];
        }
        ++i;
    }
    if (close) out.put('Z');
}

void put_vec(Writer& out, geometry::Vec v) {
    put_number(out, v.x);
    out.put(' ');
    put_number(out, v.y);
}

}  // namespace

void SvgWriter::put_stroke_classes(uint16_t kind, uint16_t width, uint16_t colour) {
    out_.put(stroke_head(kind, width, colour));
}

std::string_view SvgWriter::stroke_head(uint16_t kind, uint16_t width, uint16_t colour) {
    // The start tag up to the path data, its digits filled in. A dash
    // pattern hangs on a class of its own, not on a selector of two classes,
    // which not every reader takes.
    static constexpr std::string_view solid = "<path class=\"l k0 w0 c0\" d=\"";
    static constexpr std::string_view dashed = "<path class=\"l k0 w0 c0 k0w0\" d=\"";
    static constexpr std::size_t k = solid.find('k') + 1, w = solid.find('w') + 1, c = solid.find(" c0") + 2,
                                 pair = dashed.find("k0w0");
    const std::string_view form = kind == 0 ? solid : dashed;
    form.copy(head_, form.size());
    head_[k] = static_cast<char>('0' + kind);
    head_[w] = static_cast<char>('0' + width);
    head_[c] = static_cast<char>('0' + colour);
    if (kind != 0) {
        head_[pair + 1] = head_[k];
        head_[pair + 3] = head_[w];
    }
    return {head_, form.size()};
}

void SvgWriter::draw_path(const PathElement& path) {
    const ElementAttributes& a = path.attributes;
    std::span<const Point> v = path.vertices;
    if (!comments_ && v.size() == 2 && (v[0].x != v[1].x || v[0].y != v[1].y)) {
        // The common straight line, in one bounded write.
        out_.line(stroke_head(a.kind, a.width, a.colour), 'M', v[0].x, ' ', v[0].y, 'L', v[1].x, ' ', v[1].y,
                  "\"/>\n");
        return;
    }
    if (comments_)
        comment() = std::string(path.record_kind == 1 ? "( 1)直線:" : "( 6)連続直線:") + kColourNames[a.colour];
    if (path.cut) {  // nothing was read: the run ends here
        if (comments_) out_.line("<!-- ", comment_, " -->\n");
        return;
    }
    put_stroke_classes(a.kind, a.width, a.colour);
    put_vertices(out_, v, false);
    out_.put('"');
    close("path");
}

void SvgWriter::draw_point(const PointElement& point) {
    const ElementAttributes& a = point.attributes;
    if (comments_)
        comment() = std::string("( 0)点(") + kSizeNames[a.width] + kMarkNames[a.kind] + "):" + kColourNames[a.colour];
    geometry::Mark m = geometry::point_mark(point);
    Writer& out = out_;
    const char* fill = m.filled ? "mf" : "mo";
    if (m.shape == geometry::Mark::circle) {
        out.line("<circle class=\"m ", fill, " c", static_cast<int>(a.colour), "\" cx=\"", point.centre.x,
                 "\" cy=\"", point.centre.y, "\" r=\"");
        put_number(out, m.radius);
        out.put('"');
        close("circle");
        return;
    }
    out.line("<path class=\"m ", fill, " c", static_cast<int>(a.colour), "\" d=\"");
    for (int i = 0; i < m.count; ++i) {
        // A polygon is one closed outline; strokes are pairs of ends.
        bool starts = m.shape == geometry::Mark::polygon ? i == 0 : i % 2 == 0;
        out.put(starts ? 'M' : 'L');
        put_vec(out, {point.centre.x + m.p[i].x, point.centre.y + m.p[i].y});
    }
    if (m.shape == geometry::Mark::polygon) out.put('Z');
    out.put('"');
    close("path");
}

void SvgWriter::draw_arc(const ArcElement& arc) {
    const ElementAttributes& a = arc.attributes;
    if (comments_) comment() = std::string("( 4)円弧:") + kColourNames[a.colour];
    geometry::ArcShape shape = geometry::arc_shape(arc);
    curve_.clear();
    geometry::arc_beziers(shape, curve_);
    put_stroke_classes(a.kind, a.width, a.colour);
    Writer& out = out_;
    out.put('M');
    put_vec(out, curve_[0]);
    out.put('C');
    for (std::size_t i = 1; i < curve_.size(); ++i) {
        if (i > 1) out.put(' ');
        put_vec(out, curve_[i]);
    }
    if (shape.full) out.put('Z');
    out.put('"');
    close("path");
}

void SvgWriter::draw_fill(const FillElement& fill) {
    if (comments_) comment() = std::string("(10)塗りつぶし:") + kColourNames[fill.colour < 7 ? fill.colour : 6];
    Writer& out = out_;
    // A cut fill's last outline was not read.
    const std::size_t outlines = fill.outline_count() - (fill.cut && fill.outline_count() > 0 ? 1 : 0);
    if (fill.omitted || outlines == 0) {
        if (comments_) out.line("<!-- ", comment_, " -->\n");
        return;
    }
    bool group = outlines > 1;
    out.put(group ? "<g class=\"f\" fill=\"" : "<path class=\"f\" fill=\"");
    put_hex_colour(out, geometry::fill_colour(fill.shade, fill.colour, ctx_.options.colour));
    if (group) {
        out.put('"');
        if (comments_) {
            out.put('>');
            put_comment_desc();
            out.put('\n');
        } else {
            out.put(">\n");
        }
        for (std::size_t k = 0; k < outlines; ++k) {
            out.put("<path d=\"");
            put_vertices(out, fill.outline(k), true);
            out.put("\"/>\n");
        }
        out.put("</g>\n");
        return;
    }
    out.put("\" d=\"");
    put_vertices(out, fill.outline(0), true);
    out.put('"');
    close("path");
}

}  // namespace kestrode::svg
