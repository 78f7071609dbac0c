// Texts, placed by writers/common/geometry.h as the tpic output places
// them, in the measures of a 10 pt LaTeX document (font size 10 pt, lines
// 12 pt apart):
// - one line: centred on the point where tpic centres its \makebox; the
//   baseline lies 0.35 em below it, since not every renderer draws
//   dominant-baseline;
// - a paragraph: from the left edge of tpic's minipage, its lines broken
//   as text_layout.h says, the block centred vertically as LaTeX centres a
//   [c] minipage (its middle on the math axis, 2.5 pt above the reference
//   point);
// - turned directions: the same, rotated by the direction about the
//   stored box's centre;
// - 縦文書 and 縦１行: vertical writing (writing-mode tb-rl; CJK glyphs
//   upright, half-width ones sideways, columns right to left), centred on
//   the box the tpic turn gives. Each column is anchored at its start with
//   y at its top: librsvg shifts a vertical text anchored at its middle or
//   end by the column's width instead of its length.
#include <cmath>

#include "driver/context.h"
#include "text/text_units.h"
#include "writers/common/geometry.h"
#include "writers/svg/svg_document.h"
#include "writers/svg/svg_number.h"
#include "writers/svg/text_layout.h"

namespace kestrode::svg {

namespace {

constexpr double kFontSize = 10 * 1000 / 72.27;  // milli-inches
constexpr double kLinePitch = 12 * 1000 / 72.27;
constexpr double kMathAxis = 2.5 * 1000 / 72.27;
constexpr double kCentredBaseline = 0.35 * kFontSize;  // below the centre of a line
constexpr double kLineAscent = 0.88 * kFontSize;       // first baseline below the block's top
constexpr double kLineHeight = 1.0 * kFontSize;        // ascent and descent of one line

constexpr const char* kDirectionNames[8] = {
    "横文書", "縦文書", "縦１行", "横１行(右)", "横１行(左)", "横１行(下)", "横１行(上)", "不明",
};

}  // namespace

void SvgWriter::draw_text(const TextElement& t) {
    std::size_t d = t.direction < 8 ? t.direction : 7;
    if (comments_) {
        std::string& c = comment();
        c += "(20)文字列(";
        c += kDirectionNames[d];
        if (d == 7) {
            c += ':';
            c += std::to_string(t.direction_byte);
        }
        c += ")";
    }
    if (t.omitted || t.cut) {
        if (comments_) out_.line("<!-- ", comment_, " -->\n");
        return;
    }
    const bool vertical = d == kVertical || d == kVerticalLine;
    Writer& out = out_;

    const geometry::TextPlacement place = geometry::text_placement(t);
    if (t.one_line) {
        if (vertical) {
            // The column's length comes first: the characters wait in the table's buffer.
            const long half = text_chars_.keep_line(t.bytes, sjis_);
            out.put("<text class=\"t\" writing-mode=\"tb-rl\" x=\"");
            put_number(out, place.column_centre.x);
            out.put("\" y=\"");
            put_number(out, place.column_centre.y - (half / 2.0) * kFontSize / 2);
            out.put("\">");
            put_comment_desc();
            out.put(text_chars_.laid_out());
        } else {
            out.put("<text class=\"t\" text-anchor=\"middle\" x=\"");
            put_number(out, place.at.x);
            out.put("\" y=\"");
            put_number(out, place.at.y + kCentredBaseline);
            out.put('"');
            put_turn(place);
            out.put('>');
            put_comment_desc();
            text_chars_.put_line(out, t.bytes, sjis_);
        }
        out.put("</text>\n");
        return;
    }

    text_chars_.lay_out(t.bytes, place.width / kFontSize, lines_, sjis_);
    const std::string_view chars = text_chars_.laid_out();
    const double block = lines_.empty() ? 0 : (lines_.size() - 1) * kLinePitch + kLineHeight;
    out.put("<text class=\"t\"");
    if (vertical)
        out.put(" writing-mode=\"tb-rl\"");
    else
        put_turn(place);
    out.put('>');
    put_comment_desc();
    // Horizontal: each line's baseline, from the minipage's top. Vertical:
    // each column's middle line, from the first column on the right, the
    // columns as long as the minipage is wide and centred on the turned box.
    const double top = place.at.y - kMathAxis - block / 2;
    const double right = place.column_centre.x + block / 2;
    const double column_top = place.column_centre.y - place.width / 2;
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        double x = place.at.x, y = top + kLineAscent + k * kLinePitch;
        if (vertical) {
            x = right - kLineHeight / 2 - k * kLinePitch;
            y = column_top;
        }
        out.put("<tspan x=\"");
        put_number(out, x);
        out.put("\" y=\"");
        put_number(out, y);
        out.put("\">");
        out.put(chars.substr(lines_[k].begin, lines_[k].end - lines_[k].begin));
        out.put("</tspan>");
    }
    out.put("</text>\n");
}

void SvgWriter::put_turn(const geometry::TextPlacement& place) {
    if (place.turn == 0) return;
    out_.put(" transform=\"rotate(");
    put_number(out_, place.turn);
    out_.put(' ');
    put_number(out_, place.centre.x);
    out_.put(' ');
    put_number(out_, place.centre.y);
    out_.put(")\"");
}

void SvgWriter::put_comment_desc() {
    if (!comments_) return;
    out_.put("<desc>");
    put_escaped(comment_);
    out_.put("</desc>");
}

}  // namespace kestrode::svg
