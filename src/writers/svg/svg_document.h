// The SVG writer's state and its parts, split over the files of this
// folder: the document and groups (svg_writer.cpp), the style sheet
// (svg_style.cpp), the shapes (svg_shapes.cpp), the texts (svg_text.cpp,
// with text_layout and text_chars) and the images (svg_image.cpp).
//
// Every element is one line: `<path class="..." d="..."/>`. With -c an
// element carries its comment (the tpic output's comment line, in UTF-8)
// as a <desc> child; an element that draws nothing (left out by -a or -f,
// or an image of a bad size) leaves its comment as an XML comment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "elements/drawing_writer.h"
#include "text/charset.h"
#include "writers/common/geometry.h"
#include "writers/svg/svg_bounds.h"
#include "writers/svg/text_chars.h"
#include "writers/svg/text_layout.h"
#include "writers/svg/vertical_text.h"

namespace kestrode {

class Context;
class Writer;

namespace svg {

// `c` as #rrggbb.
void put_hex_colour(Writer& out, const geometry::Rgb& c);

class SvgWriter final : public DrawingWriter {
public:
    explicit SvgWriter(Context& ctx);
    // A drawing cut short by a fatal error still ends as a whole document.
    ~SvgWriter() override;

    DrawingWriter* measuring_writer() override { return &measure_; }
    void begin_drawing(const DrawingInfo& info) override;
    void end_drawing() override;
    void begin_group(const GroupElement& group) override;
    void end_group() override;
    void draw_path(const PathElement& path) override;
    void draw_point(const PointElement& point) override;
    void draw_arc(const ArcElement& arc) override;
    void draw_fill(const FillElement& fill) override;
    void draw_text(const TextElement& text) override;
    void draw_image(const ImageElement& image) override;
    void unsupported(int16_t kind) override;

private:
    // The comment of the element being written (UTF-8, not yet escaped);
    // cleared by each element, filled only with -c.
    std::string& comment() {
        comment_.clear();
        return comment_;
    }
    // Closes the start tag of `tag`: "/>", or with -c ">", the <desc>, and the end tag.
    void close(std::string_view tag);
    // `utf8` as XML character data.
    void put_escaped(std::string_view utf8);
    // Shift-JIS `sjis` as XML character data.
    void put_sjis(std::string_view sjis);
    // The <desc> of the element being written, inside it (-c).
    void put_comment_desc();
    // A text's turn about its centre, as a transform attribute (none for 0).
    void put_turn(const geometry::TextPlacement& place);
    // The vertical text set in glyphs_.
    void put_vertical();
    void write_style();
    // The class list of a stroked element: "l k<kind> w<width> c<colour>",
    // a dashed one's with "k<kind>w<width>" for its dash pattern.
    void put_stroke_classes(uint16_t kind, uint16_t width, uint16_t colour);
    // That class list in the start tag of a <path>, up to its path data.
    std::string_view stroke_head(uint16_t kind, uint16_t width, uint16_t colour);

    Context& ctx_;
    Writer& out_;
    bool comments_;
    Cp932ToUtf8 charset_;
    TextChars text_chars_{charset_};
    SvgMeasure measure_{text_chars_};
    std::string comment_;
    std::string sjis_, utf8_, escaped_;  // reused from text to text
    std::vector<TextLine> lines_;
    std::vector<geometry::Vec> curve_;
    std::vector<VerticalGlyph> glyphs_;
    char head_[40];
    int open_groups_ = 0;
    bool open_ = false;  // the <svg> element is open
};

}  // namespace svg
}  // namespace kestrode
