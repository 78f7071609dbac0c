// A text's bytes as a writer wants them: normalised Shift-JIS, with the
// same rules as the tpic output's copier, so that every output shows the
// same characters.
#pragma once

#include <array>
#include <cstdint>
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

// Half-width katakana and a half-width sound mark after them (0xDE ﾞ,
// 0xDF ﾟ) make one full-width character where JIS X 0208 has it: ｶﾞ is ガ,
// ﾋﾟ is ピ, ｳﾞ is ヴ. kJoinedKana[kana - 0xA0][mark - 0xDE] is its
// Shift-JIS code (lead << 8 | trail), 0 where there is none (ｱﾞ, ｶﾟ, ﾜﾞ).
inline constexpr auto kJoinedKana = [] {
    constexpr std::string_view plain = sj<"ウカキクケコサシスセソタチツテトハヒフヘホ">();
    constexpr std::string_view voiced = sj<"ヴガギグゲゴザジズゼゾダヂヅデドバビブベボ">();
    constexpr std::string_view semi = sj<"パピプペポ">();
    constexpr std::size_t first_semi = sj<"ウカキクケコサシスセソタチツテト">().size();
    auto code = [](std::string_view s, std::size_t at) {
        return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) << 8 | static_cast<unsigned char>(s[at + 1]));
    };
    std::array<std::array<uint16_t, 2>, 64> joined{};
    for (std::size_t k = 0; k < 64; ++k)
        for (std::size_t at = 0; at < plain.size(); at += 2)
            if (plain.substr(at, 2) == kWideKana.substr(2 * k, 2)) {
                joined[k][0] = code(voiced, at);
                if (at >= first_semi) joined[k][1] = code(semi, at - first_semi);
            }
    return joined;
}();

// The code of the character that half-width katakana `kana` and byte
// `mark` make together, 0 when they make none.
constexpr unsigned joined_kana(unsigned kana, unsigned mark) {
    return kana - 0xA0 < 64 && mark - 0xDE < 2 ? kJoinedKana[kana - 0xA0][mark - 0xDE] : 0;
}

// How half-width sound marks come out: each as its own spacing mark ゛ ゜
// (the tpic output's rule), or joined with the katakana before them.
enum class SoundMarks : uint8_t { apart, joined };

// Appends the text's characters to `out`: each run of control bytes (< 0x20,
// and -1 past the end of the file) becomes one '\n'; half-width katakana are
// widened to their full-width Shift-JIS, and with SoundMarks::joined a
// katakana and the sound mark counted after it become one character; a lead
// byte takes the next byte whole as its trail, even a control byte or the
// byte behind the counted text; a lead byte whose trail lies outside the
// file is dropped, and that missing byte counts as read.
void decode_text(const TextBytes& bytes, std::string& out, SoundMarks marks = SoundMarks::apart);
// The same, written at `to`, which has room for 2 * bytes.length bytes;
// returns the end of what was written.
char* decode_text(const TextBytes& bytes, char* to, SoundMarks marks = SoundMarks::apart);

// Byte classes of decoding: a byte that stands alone, a control byte, a
// half-width katakana, a lead byte.
enum TextByteClass : uint8_t { kTextPlain, kTextControl, kTextKana, kTextLead };
inline constexpr auto kTextByteClasses = [] {
    std::array<TextByteClass, 256> classes{};
    for (unsigned b = 0; b < 256; ++b) {
        if (b < 0x20)
            classes[b] = kTextControl;
        else if (b >= 0xA0 && b <= 0xDF)
            classes[b] = kTextKana;
        else if (is_sjis_lead(static_cast<unsigned char>(b)))
            classes[b] = kTextLead;
    }
    return classes;
}();

// Whether the window and the byte behind it, where a lead counted last
// finds its trail, lie in the file, so that no byte reads as -1.
inline bool text_in_file(const TextBytes& t) {
    return t.start >= 0 && t.start < t.file_size && int64_t{t.length} < t.file_size - t.start;
}

// The units of a text_in_file(), handed over one by one for writers that
// map each straight to output, as unit(code): lead << 8 | trail for a
// two-byte character, '\n' for a control run, and the byte itself for one
// that stands alone or a half-width katakana, which decode_text widens.
// Lead bytes and the rest mix at random in Japanese text, so the code is
// made without a branch on the byte's class.
template <class Unit>
void for_each_unit_in_file(const TextBytes& t, Unit&& unit) {
    const unsigned char* p = t.file + t.start;
    const unsigned char* const end = p + t.length;
    while (p < end) {
        const unsigned c = *p;
        const TextByteClass k = kTextByteClasses[c];
        if (k == kTextControl) [[unlikely]] {
            unit(unsigned{'\n'});
            ++p;
            while (p < end && *p < 0x20) ++p;
            continue;
        }
        const unsigned lead = k == kTextLead;
        const unsigned mask = 0u - lead;
        unit(((c << 8 | p[1]) & mask) | (c & ~mask));  // p[1] lies in the file
        p += 1 + lead;
    }
}

}  // namespace kestrode
