#include "writers/svg/vertical_text.h"

#include <algorithm>
#include <array>

#include "writers/svg/text_metrics.h"

namespace kestrode::svg {

namespace {

enum class Form { upright, turned, sideways, moved, nudged };

// Characters that vertical writing turns a quarter, sorted.
constexpr char32_t kTurned[] = {
    0x2010, 0x2014, 0x2015, 0x2025, 0x2026,                          // ‐ — ― ‥ …
    0x3008, 0x3009, 0x300A, 0x300B, 0x300C, 0x300D, 0x300E, 0x300F,  // 〈〉《》「」『』
    0x3010, 0x3011, 0x3014, 0x3015, 0x3016, 0x3017, 0x301C,          // 【】〔〕〖〗〜
    0x30FC,                                                          // ー
    0xFF08, 0xFF09, 0xFF0D, 0xFF1C, 0xFF1E, 0xFF3B, 0xFF3D,          // （）－＜＞［］
    0xFF5B, 0xFF5D, 0xFF5E,                                          // ｛｝～
};
// Small kana, sorted.
constexpr char32_t kSmall[] = {
    0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E,  // ぁぃぅぇぉっゃゅょゎ
    0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE,  // ァィゥェォッャュョヮ
    0x30F5, 0x30F6,                                                                  // ヵヶ
};

// Where a moved glyph goes, in em: the comma and full stop from the lower
// left quarter of their cell to the upper right one; small kana a little.
constexpr double kMovedRight = 0.65, kMovedUp = 0.7, kNudged = 0.1;

constexpr Form look_up(char32_t c) {
    if (c < 0x100 || c == 0x203E || (c >= 0xFF61 && c <= 0xFF9F)) return Form::sideways;
    if (std::binary_search(std::begin(kTurned), std::end(kTurned), c)) return Form::turned;
    if (c == 0x3001 || c == 0x3002 || c == 0xFF0C || c == 0xFF0E) return Form::moved;  // 、。，．
    if (std::binary_search(std::begin(kSmall), std::end(kSmall), c)) return Form::nudged;
    return Form::upright;
}

// The forms of the kana block, which the texts hold as often as ideographs.
constexpr auto kKanaForms = [] {
    std::array<Form, 256> forms{};
    for (char32_t c = 0; c < 256; ++c) forms[c] = look_up(0x3000 + c);
    return forms;
}();

Form form_of(char32_t c) {
    if (c >= 0x4E00 && c < 0xFF00) return Form::upright;  // the ideographs: the common case
    if (c >= 0x3000 && c < 0x3100) return kKanaForms[c - 0x3000];
    return look_up(c);
}

// The character at the start of `s` (an escape stands for one ASCII
// character) and its length in bytes.
char32_t first_char(std::string_view s, std::size_t& length) {
    const auto b = static_cast<unsigned char>(s[0]);
    if (b == '&') {
        const std::size_t end = s.find(';');
        length = end == std::string_view::npos ? s.size() : end + 1;
        return '&';
    }
    length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    length = std::min(length, s.size());
    if (length == 1) return b;
    char32_t c = b & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) c = c << 6 | (static_cast<unsigned char>(s[i]) & 0x3F);
    return c;
}

}  // namespace

void set_column(std::string_view chars, double centre_x, double top, std::vector<VerticalGlyph>& glyphs) {
    constexpr double em = kFontSize;
    // A turned glyph's em square, its baseline running down from the
    // point it turns about, lies 0.12 em to the left of that point and
    // 0.88 em to the right: centred on the column when that point lies
    // 0.38 em left of the middle line.
    const double turned_x = centre_x - (kLineAscent - kLineDescent) / 2;
    double y = top;
    bool in_run = false;  // the last glyph is a turned run that may grow
    for (std::size_t i = 0; i < chars.size();) {
        std::size_t n = 0;
        const Form form = form_of(first_char(chars.substr(i), n));
        const std::string_view unit = chars.substr(i, n);
        i += n;
        const double cell = form == Form::sideways ? em / 2 : em;
        if (form == Form::turned || form == Form::sideways) {
            if (in_run) {
                VerticalGlyph& run = glyphs.back();
                run.chars = std::string_view(run.chars.data(), run.chars.size() + unit.size());
            } else {
                glyphs.push_back({turned_x, y, unit, true});
                in_run = true;
            }
        } else {
            double dx = 0, dy = 0;
            if (form == Form::moved) dx = kMovedRight * em, dy = -kMovedUp * em;
            if (form == Form::nudged) dx = kNudged * em, dy = -kNudged * em;
            glyphs.push_back({centre_x - em / 2 + dx, y + kLineAscent + dy, unit, false});
            in_run = false;
        }
        y += cell;
    }
}

}  // namespace kestrode::svg
