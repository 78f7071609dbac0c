// Straight lines and polylines, and the vertex writers that fills share.
#include "text/sjis.h"
#include "writers/tpic/tpic_writer.h"

namespace kestrode {

// With latex_scalable the coordinates go through \DRHi and \DRHii, loaded one line earlier because
// pa reads them with \the; otherwise they stand in the special as numbers.
void TpicWriter::emit_vertex(int16_t x, int16_t y) {
    if (ctx_.options.latex_scalable) {
        out_.line(indent(), "\\DRHcomp{\\DRHi}{", x, "}\\DRHcomp{\\DRHii}{", y, "}%\n");
        out_.line(indent(), "\\special{pa \\the\\DRHi\\space\\the\\DRHii}%\n");
    } else {
        out_.line(indent(), "\\special{pa ", x, " ", y, "}%\n");
    }
}

// Only lays down points: the caller must follow with the special that draws them, a line style in
// draw_path or ip in draw_fill. Repeats are dropped against the last vertex written, so (0,0)
// (5,0) (5,0) (0,0) gives three vertices, and close adds no fourth.
void TpicWriter::emit_path(std::span<const Point> vertices, bool close) {
    if (vertices.empty()) return;
    Point first = vertices[0], previous = first;
    emit_vertex(first.x, first.y);
    for (std::size_t i = 1; i < vertices.size(); ++i) {
        Point p = vertices[i];
        if (p.x == previous.x && p.y == previous.y) continue;
        previous = p;
        emit_vertex(p.x, p.y);
    }
    // The last vertex read equals the last one written, repeats being dropped.
    if (close && (previous.x != first.x || previous.y != first.y))
        emit_vertex(first.x, first.y);
}

void TpicWriter::draw_path(const PathElement& path) {
    const ElementAttributes& a = path.attributes;
    if (ctx_.options.comments) {
        comment_start();
        if (path.record_kind == 1)
            out_.line(sj<"( 1)直線:">(), kColourNames[a.colour], "\n");
        else
            out_.line(sj<"( 6)連続直線:">(), kColourNames[a.colour], "\n");
    }
    set_pen(a.width);
    // A cut path still gets its comment and pen, but no vertices or line style.
    if (path.cut) return;
    emit_path(path.vertices, false);
    out_.line(indent(), "\\special{", line_style_specials[a.kind], "}%\n");
}

}  // namespace kestrode
