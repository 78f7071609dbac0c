// Lines, polylines, points, arcs and fills, as PGF basic-layer paths.
// Every vertex is written as read, in milli-inches; the picture's macros
// scale it. Arcs become Bézier curves from the shared geometry.
#include <cstdlib>
#include <string>

#include "text/sjis.h"
#include "writers/common/geometry.h"
#include "writers/tikz/tikz_styles.h"
#include "writers/tikz/tikz_writer.h"

namespace kestrode {

namespace {


// The state a fill leaves behind differs from a plain colour's.
constexpr int kPlainFill = 1000;

// Each key's setting whole, so that a change is one copy.
constexpr std::string_view kColourSettings[7] = {
    "\\KK{blue}", "\\KK{red}", "\\KK{purple}", "\\KK{green}", "\\KK{cyan}", "\\KK{yellow}", "\\KK{black}",
};

template <std::size_t N>
constexpr bool settings_of(const std::string_view (&settings)[N], const std::string_view (&keys)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        // string_view pieces, not std::string: clang 14 cannot build one here
        if (settings[i].size() != keys[i].size() + 5 || settings[i].substr(0, 4) != "\\KK{" ||
            settings[i].substr(4, keys[i].size()) != keys[i] || settings[i].back() != '}')
            return false;
    return true;
}
static_assert(settings_of(kColourSettings, kColourKeys));

}  // namespace

void TikzWriter::use_key(int& current, int wanted, std::string_view setting) {
    if (current == wanted) return;
    out_.put(setting);
    current = wanted;
}

// A pen and line kind pair is one macro, \\K followed by two letters
// (\\Kab: thin dotted). Its first use in the picture defines it from the
// keys with \\KD; every later one only selects it.
void TikzWriter::use_stroke(uint16_t pen, uint16_t kind) {
    int wanted = pen * 7 + kind;
    if (stroke_ == wanted) return;
    ++tex_operations_;
    char name[2] = {static_cast<char>('a' + pen), static_cast<char>('a' + kind)};
    std::string_view letters(name, 2);
    uint32_t bit = uint32_t{1} << wanted;
    if (strokes_defined_ & bit)
        out_.line("\\K", letters);
    else
        out_.line("\\KD{", letters, "}{", kPenKeys[pen], "}{", kKindKeys[kind], "}");
    strokes_defined_ |= bit;
    stroke_ = wanted;
}

void TikzWriter::use_colour(uint16_t colour) {
    uint16_t c = colours_ ? colour : uint16_t{kBlack};
    if (colour_ == c && fill_ == kPlainFill + c) return;
    colour_ = -1;
    ++tex_operations_;
    use_key(colour_, c, kColourSettings[c]);  // stroke and fill
    fill_ = kPlainFill + c;
}

void TikzWriter::use_fill(uint16_t shade, uint16_t colour) {
    uint16_t c = colours_ ? colour : uint16_t{kBlack};
    int wanted = shade * 8 + c;
    if (fill_ == wanted) return;
    ++tex_operations_;
    int percent = static_cast<int>(kShadeGrey[shade < 11 ? shade : 0] * 100 + 0.5);
    out_.line("\\KK{fill={kestrode ", kColourKeys[c], "}{", percent, "}}");
    fill_ = wanted;
}

void TikzWriter::draw_path(const PathElement& path) {
    const ElementAttributes& a = path.attributes;
    if (ctx_.options.comments)
        comment(path.record_kind == 1 ? sj<"( 1)直線:">() : sj<"( 6)連続直線:">(), a.colour);
    if (path.vertices.size() < 2) return;
    use_stroke(a.width, a.kind);
    if (colours_) use_colour(a.colour);
    std::span<const Point> v = path.vertices;
    tex_operations_ += static_cast<long>(v.size()) + 1;
    if (v.size() == 2) [[likely]] {  // the commonest element: one check of the room
        out_.line("\\KM ", v[0].x, ' ', v[0].y, " \\KL ", v[1].x, ' ', v[1].y, " \\KS\n");
        return;
    }
    put_vertices(v, "\\KS\n");
}

// Each vertex a line() of literal parts and 16-bit numbers, so that the
// room is checked once a vertex and nothing is measured as it goes in.
void TikzWriter::put_vertices(std::span<const Point> v, std::string_view end) {
    out_.line("\\KM ", v[0].x, ' ', v[0].y, ' ');
    for (std::size_t i = 1; i < v.size(); ++i) out_.line("\\KL ", v[i].x, ' ', v[i].y, ' ');
    out_.put(end);
}

void TikzWriter::draw_point(const PointElement& point) {
    const ElementAttributes& a = point.attributes;
    if (ctx_.options.comments) {
        scratch_.assign(sj<"( 0)点(">());
        scratch_.append(kPointSizeNames[a.width < 3 ? a.width : 0]);
        scratch_.append(kPointKindNames[a.kind < 7 ? a.kind : 0]);
        scratch_.append("):");
        comment(scratch_, a.colour);
    }
    use_stroke(0, kSolid);
    use_colour(a.colour);
    tex_operations_ += 8;  // a mark's corners and its use
    int radius = std::abs(int{point.radius});
    out_.line("\\KK{", kMarkKeys[a.kind < 7 ? a.kind : 0], "={", point.centre.x, "}{", point.centre.y, "}{", radius,
              "}}\n");
}

void TikzWriter::draw_arc(const ArcElement& arc) {
    const ElementAttributes& a = arc.attributes;
    if (ctx_.options.comments) comment(sj<"( 4)円弧:">(), a.colour);
    geometry::ArcShape shape = geometry::arc_shape(arc);
    if (!shape.full && shape.to <= shape.from) return;  // tpic draws nothing either
    use_stroke(a.width, a.kind);
    if (colours_) use_colour(a.colour);
    std::vector<geometry::Vec>& curve = curve_;
    curve.clear();
    geometry::arc_beziers(shape, curve);
    tex_operations_ += static_cast<long>(curve.size() / 3) + 3;
    out_.line("\\KM ", Fixed{curve[0].x, 2}, " ", Fixed{curve[0].y, 2}, " ");
    for (std::size_t i = 1; i + 2 < curve.size(); i += 3)
        out_.line("\\KC ", Fixed{curve[i].x, 2}, " ", Fixed{curve[i].y, 2}, " ", Fixed{curve[i + 1].x, 2}, " ",
                  Fixed{curve[i + 1].y, 2}, " ", Fixed{curve[i + 2].x, 2}, " ", Fixed{curve[i + 2].y, 2}, " ");
    out_.put(shape.full ? "\\KZ\\KS\n" : "\\KS\n");
}

void TikzWriter::draw_fill(const FillElement& fill) {
    if (ctx_.options.comments) comment(sj<"(10)塗りつぶし:">(), fill.colour);
    if (fill.omitted) return;
    for (std::size_t k = 0; k < fill.outline_count(); ++k) {
        std::span<const Point> outline = fill.outline(k);
        if (outline.size() < 3) continue;  // no area
        use_fill(fill.shade, fill.colour);
        tex_operations_ += static_cast<long>(outline.size()) + 1;
        put_vertices(outline, "\\KF\n");
    }
}

}  // namespace kestrode
