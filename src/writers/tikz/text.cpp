// Texts as TikZ nodes in the boxes the tpic output uses: a one-line text
// centred as \makebox(0,0) centres it, a paragraph in a minipage of the
// box's width at its baseline's left end, both turned by the direction
// about the stored box's centre. Vertical texts go through \KV and \KW,
// which choose vertical writing or the turn when TeX runs.
//
// The characters: as text_forms.h says; a control run is a paragraph
// break. Each text ends with "%" and a line end, so that a
// trailing backslash cannot take the closing brace.
#include "text/sjis.h"
#include "writers/common/geometry.h"
#include "writers/tikz/tikz_styles.h"
#include "writers/tikz/tikz_writer.h"

namespace kestrode {

void TikzWriter::draw_text(const TextElement& text) {
    std::size_t direction = text.direction < 8 ? text.direction : 7;
    if (ctx_.options.comments) {
        out_.put("% ");
        put_line_text(sj<"(20)文字列(">());
        put_line_text(kDirectionNames[direction]);
        if (direction == 7) out_.line(":", text.direction_byte);
        out_.put(")\n");
    }
    if (text.omitted) return;
    ++tex_nodes_;
    geometry::TextPlacement place = geometry::text_placement(text);

    auto number = [](double v) { return Fixed{v, 2}; };
    if (place.vertical) {
        out_.line(place.one_line ? "\\KV{" : "\\KW{", number(place.turned_at.x), "}{", number(place.turned_at.y), "}{",
                  number(place.column_centre.x), "}{", number(place.column_centre.y), "}{", number(place.width),
                  "}{}{");
    } else {
        out_.line("\\node[kestrode text,", place.one_line ? "anchor=center" : "anchor=base west");
        if (place.turn != 0) out_.line(",rotate=", static_cast<int>(-place.turn));
        out_.line("] at (", number(place.turned_at.x), ",", number(place.turned_at.y), ") {");
        if (!place.one_line) out_.line("\\begin{minipage}{", number(place.width), "\\kestrodeunit}");
    }
    text_forms_.put(out_, text.bytes);
    out_.put("%\n");
    if (place.vertical)
        out_.put("}%\n");
    else
        out_.put(place.one_line ? "};\n" : "\\end{minipage}};\n");
}

}  // namespace kestrode
