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
// - 縦文書 and 縦１行: vertical writing as vertical_text.h sets it,
//   glyph by glyph, columns right to left, centred on the box the tpic
//   turn gives. A text with turned glyphs is a group: the upright glyphs'
//   <text> and one turned <text> for each run of turned ones.
#include <cmath>
#include <cstring>

#include "driver/context.h"
#include "text/text_units.h"
#include "writers/common/geometry.h"
#include "writers/svg/svg_bounds.h"
#include "writers/svg/svg_document.h"
#include "writers/svg/svg_number.h"
#include "writers/svg/text_layout.h"
#include "writers/svg/text_metrics.h"
#include "writers/svg/vertical_text.h"

namespace kestrode::svg {

namespace {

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
            const long half = text_chars_.keep_line(t.bytes, sjis_);
            glyphs_.clear();
            set_column(text_chars_.laid_out(), place.column_centre.x,
                       place.column_centre.y - (half / 2.0) * kFontSize / 2, glyphs_);
            put_vertical();
            return;
        }
        out.put("<text class=\"t\" text-anchor=\"middle\" x=\"");
        put_number(out, place.at.x);
        out.put("\" y=\"");
        put_number(out, place.at.y + kCentredBaseline);
        out.put('"');
        put_turn(place);
        out.put('>');
        put_comment_desc();
        text_chars_.put_line(out, t.bytes, sjis_);
        out.put("</text>\n");
        return;
    }

    text_chars_.lay_out(t.bytes, place.width / kFontSize, lines_, sjis_);
    const std::string_view chars = text_chars_.laid_out();
    const double block = lines_.empty() ? 0 : (lines_.size() - 1) * kLinePitch + kLineHeight;
    if (vertical) {
        // Each column's middle line, from the first column on the right,
        // the columns as long as the minipage is wide and centred on the
        // turned box.
        const double right = place.column_centre.x + block / 2;
        const double column_top = place.column_centre.y - place.width / 2;
        glyphs_.clear();
        for (std::size_t k = 0; k < lines_.size(); ++k)
            set_column(chars.substr(lines_[k].begin, lines_[k].end - lines_[k].begin),
                       right - kLineHeight / 2 - k * kLinePitch, column_top, glyphs_);
        put_vertical();
        return;
    }
    out.put("<text class=\"t\"");
    put_turn(place);
    out.put('>');
    put_comment_desc();
    // Each line's baseline, from the minipage's top.
    const double top = place.at.y - kMathAxis - block / 2;
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        out.put("<tspan x=\"");
        put_number(out, place.at.x);
        out.put("\" y=\"");
        put_number(out, top + kLineAscent + k * kLinePitch);
        out.put("\">");
        out.put(chars.substr(lines_[k].begin, lines_[k].end - lines_[k].begin));
        out.put("</tspan>");
    }
    out.put("</text>\n");
}

namespace {

char* append(char* p, std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

// A few bytes, where a call to memcpy costs more than the copy.
char* append_short(char* p, std::string_view s) {
    for (char c : s) *p++ = c;
    return p;
}

}  // namespace

// A glyph at a time into room in the buffer, a column's x written once: a
// vertical text is a tag for every character.
void SvgWriter::put_vertical() {
    Writer& out = out_;
    bool upright = false, turned = false;
    for (const VerticalGlyph& g : glyphs_) (g.turned ? turned : upright) = true;
    out.put(turned ? "<g class=\"t\">" : "<text class=\"t\">");
    put_comment_desc();
    constexpr std::size_t kTagRoom = 3 * kNumberRoom + 48;
    if (upright || !turned) {
        if (turned) out.put("<text>");
        char x[kNumberRoom];
        std::string_view x_text;
        double x_of = 0;
        for (const VerticalGlyph& g : glyphs_) {
            if (g.turned) continue;
            if (x_text.empty() || g.x != x_of) {
                x_of = g.x;
                x_text = std::string_view(x, static_cast<std::size_t>(format_number(x, g.x) - x));
            }
            char* p = append(out.room(kTagRoom + g.chars.size()), "<tspan x=\"");
            p = append(append_short(p, x_text), "\" y=\"");
            p = append(format_number(p, g.y), "\">");
            p = append(append_short(p, g.chars), "</tspan>");
            out.commit(p);
        }
        out.put("</text>");
    }
    for (const VerticalGlyph& g : glyphs_) {
        if (!g.turned) continue;
        char* p = append(out.room(kTagRoom), "<text transform=\"rotate(90 ");
        p = format_number(p, g.x);
        *p++ = ' ';
        p = append(format_number(p, g.y), ")\" x=\"");
        p = append(format_number(p, g.x), "\" y=\"");
        p = append(format_number(p, g.y), "\">");
        out.commit(p);
        out.put(g.chars);  // a run may be long
        out.put("</text>");
    }
    if (turned) out.put("</g>");
    out.put('\n');
}

void add_text_ink(Bounds& b, const geometry::TextPlacement& place, bool vertical, long half,
                  const std::vector<TextLine>& lines) {
    // The box before the turn, as draw_text sets the text.
    double x0, y0, x1, y1;
    double longest = half / 2.0 * kFontSize;
    if (!place.one_line) {
        longest = 0;
        for (const TextLine& l : lines) longest = std::fmax(longest, l.em * kFontSize);
    }
    if (longest <= 0) return;  // nothing drawn
    const double block = place.one_line ? kLineHeight
                         : lines.empty() ? 0
                                         : (lines.size() - 1) * kLinePitch + kLineHeight;
    if (vertical) {
        // Set upright about the column box's centre: no turn follows.
        const geometry::Vec c = place.column_centre;
        const double top = place.one_line ? c.y - longest / 2 : c.y - place.width / 2;
        b.add({c.x - block / 2, top});
        b.add({c.x + block / 2, top + longest});
        return;
    }
    if (place.one_line) {
        const double baseline = place.at.y + kCentredBaseline;
        x0 = place.at.x - longest / 2, x1 = place.at.x + longest / 2;
        y0 = baseline - kLineAscent, y1 = baseline + kLineDescent;
    } else {
        x0 = place.at.x, x1 = place.at.x + longest;
        y0 = place.at.y - kMathAxis - block / 2, y1 = y0 + block;
    }
    for (geometry::Vec p : {geometry::Vec{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}})
        b.add(place.turn == 0 ? p : geometry::turned(p, place.centre, place.turn));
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
