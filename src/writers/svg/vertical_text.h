// Vertical writing set glyph by glyph, since not every SVG reader knows
// writing-mode (LibreOffice lays such a text on its side). A column's
// characters follow each other from its top, each in a cell as tall as it
// is wide (1 em for a full-width character, 1/2 em for a half-width one),
// centred on the column's middle line:
// - full-width characters stand upright, one positioned glyph each;
// - the long vowel mark, dashes, ellipses, waves and brackets are turned a
//   quarter clockwise, as their vertical forms are;
// - the ideographic comma and full stop move to their cell's upper right,
//   small kana a little towards it;
// - half-width characters lie on their side, tops to the right, as a run
//   of one horizontal text turned a quarter.
// A glyph is drawn from its baseline's left end, the em square 0.88 em
// above the baseline and 0.12 em below it.
#pragma once

#include <string_view>
#include <vector>

namespace kestrode::svg {

struct VerticalGlyph {
    // An upright glyph's baseline start; for a turned run, the point it
    // turns about, which is also where its baseline starts.
    double x = 0, y = 0;
    std::string_view chars;  // escaped UTF-8, as the text's output holds it
    bool turned = false;
};

// Appends the glyphs of the column `chars` whose middle line is at
// `centre_x` and whose first cell starts at `top`.
void set_column(std::string_view chars, double centre_x, double top, std::vector<VerticalGlyph>& glyphs);

}  // namespace kestrode::svg
