// What the SVG output draws, measured before it is written, so that the
// viewBox holds all of it: the <svg> start tag comes first in the file,
// and the elements stream through. The measuring writer sees the elements
// as the SVG writer will and grows a box by the ink of each:
// - strokes: their vertices and the pen's half width around them, more at
//   a sharp corner, whose miter reaches out up to the SVG's default limit
//   (4 half widths) before it is bevelled;
// - arcs: the extremes of the ellipse between their ends;
// - marks, fills and images: as drawn;
// - texts: as svg_text.cpp lays them out, every line or column, each line
//   as tall as the font's em square, turned with the text.
#pragma once

#include <string>
#include <vector>

#include "elements/drawing_writer.h"
#include "writers/common/geometry.h"
#include "writers/svg/text_chars.h"
#include "writers/svg/text_layout.h"

namespace kestrode::svg {

struct Bounds {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty = true;

    // The square of `reach` about `p`.
    void add(geometry::Vec p, double reach = 0) {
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
    bool holds(geometry::Vec p, double reach) const {
        return !empty && p.x - reach >= x0 && p.y - reach >= y0 && p.x + reach <= x1 && p.y + reach <= y1;
    }
};

// The box of ink of a text laid out as svg_text.cpp sets it: a one-line
// text `half` half ems long, or a paragraph's `lines`.
void add_text_ink(Bounds& b, const geometry::TextPlacement& place, bool vertical, long half,
                  const std::vector<TextLine>& lines);

class SvgMeasure final : public DrawingWriter {
public:
    // Shares the SVG writer's character table, which then knows the
    // characters when the texts are written.
    explicit SvgMeasure(TextChars& chars) : chars_(chars) {}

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
    void draw_text(const TextElement& text) override;
    void draw_image(const ImageElement& image) override;
    void unsupported(int16_t) override {}

private:
    TextChars& chars_;
    Bounds bounds_;
    std::vector<TextLine> lines_;
    std::string sjis_;
};

}  // namespace kestrode::svg
