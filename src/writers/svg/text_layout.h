// Where the SVG output breaks a paragraph text, which SVG 1.1 cannot wrap
// by itself. The text is normalised Shift-JIS (decode_text): a two-byte
// character is full-width and counts 1 em, a single byte half-width and
// counts 1/2 em. A line ends at each '\n' (the drawing's paragraph break)
// and before the character that would take it past the box's width; inside
// a word of half-width characters the line ends at the word's last space
// instead, when the line has one. A space where a line ends is dropped. Empty
// paragraphs leave no line, as in TeX. A box narrower than 1 em is not
// wrapped at all, so that no line holds less than one character's width.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace kestrode::svg {

struct TextLine {
    std::size_t begin = 0, end = 0;  // byte range in the text
    double em = 0;                   // its advance
};

// The advance of `sjis` in em.
double advance_em(std::string_view sjis);

// Replaces `lines` with the lines of `sjis` in a box `width_em` wide.
void break_lines(std::string_view sjis, double width_em, std::vector<TextLine>& lines);

}  // namespace kestrode::svg
