// A text's bytes as a writer wants them: normalised Shift-JIS, with the
// same rules as the tpic output's copier, so that every output shows the
// same characters.
#pragma once

#include <string>
#include <string_view>

#include "elements/element.h"
#include "text/sjis.h"

namespace kestrode {

// Whether `b` begins a two-byte Shift-JIS character (0x81-0x9F, 0xE0-0xFC).
constexpr bool is_sjis_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Full-width Shift-JIS forms of the half-width katakana 0xA0 to 0xDF, two
// bytes each (0xA0, which has no character of its own, gives the
// ideographic space).
inline constexpr std::string_view kWideKana = sj<
    "　。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソ"
    "タチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜">();
static_assert(kWideKana.size() == 128);

// The full-width Shift-JIS form (two bytes) of half-width katakana `b`,
// 0xA0 to 0xDF; 0xA0, which has no character of its own, gives the
// ideographic space.
std::string_view widened_kana(unsigned char b);

// Appends the text's characters to `out`: each run of control bytes (< 0x20,
// and -1 past the end of the file) becomes one '\n'; half-width katakana are
// widened to their full-width Shift-JIS; a lead byte takes the next byte whole
// as its trail, even a control byte or the byte behind the counted text; a
// lead byte whose trail lies outside the file is dropped, and that missing
// byte counts as read.
void decode_text(const TextBytes& bytes, std::string& out);
// The same, written at `to`, which has room for 2 * bytes.length bytes;
// returns the end of what was written.
char* decode_text(const TextBytes& bytes, char* to);

}  // namespace kestrode
