// A text's characters as normalised Shift-JIS, read through windows on a
// small file: windows that start before the file or run past its end
// meet the -1 of the end-of-file rule.
#include <gtest/gtest.h>

#include <string>

#include "text/sjis.h"
#include "text/text_units.h"

using kestrode::sj;
using kestrode::TextBytes;

namespace {

using namespace std::string_literals;

std::string u(std::string_view s) { return std::string(s); }

struct UnitsCase {
    const char* name;
    std::string file;
    int64_t start;
    uint32_t length;
    std::string decoded;
};

std::string decode(const std::string& file, int64_t start, uint32_t length, std::string out = "",
                   kestrode::SoundMarks marks = kestrode::SoundMarks::apart) {
    TextBytes t{reinterpret_cast<const unsigned char*>(file.data()), static_cast<int64_t>(file.size()),
                start, length};
    kestrode::decode_text(t, out, marks);
    return out;
}

TEST(DecodeText, Cases) {
    const UnitsCase cases[] = {
        {"empty", "AB", 0, 0, ""},
        {"letters and TeX markup untouched", "$x^2$ \\par%", 0, 11, "$x^2$ \\par%"},
        {"control run is one break", "A\r\n\x01\x1f" "B\0C"s, 0, 8, "A\nB\nC"},
        {"run at both ends", "\r\nA\t", 0, 4, "\nA\n"},
        {"DEL and high single bytes pass", "\x7f\x80\xfd\xfe\xff", 0, 5, "\x7f\x80\xfd\xfe\xff"},
        {"kana widened", "\xa0\xb1\xb6\xde\xdf", 0, 5, "\x81\x40\x83\x41\x83\x4a\x81\x4a\x81\x4b"},
        {"kana readable", "\xc3\xb7\xbd\xc4", 0, 4, u(sj<"テキスト">())},
        {"two-byte characters", u(sj<"あ表①㈱">()), 0, 8, u(sj<"あ表①㈱">())},
        // The trail is never classed: not as kana, control or lead.
        {"trail looks like kana", "\x82\xa0", 0, 2, "\x82\xa0"},
        {"trail is a newline", "\x88\nB", 0, 3, "\x88\nB"},
        {"trail is NUL", "\xe0\0B"s, 0, 3, "\xe0\0B"s},
        {"trail is a lead", "\x81\x81" "A", 0, 3, "\x81\x81" "A"},
        {"lead range ends", "\x81\n\x9f\n\xe0\n\xfc\n\x80\n\xfd\n", 0, 12,
         "\x81\n\x9f\n\xe0\n\xfc\n\x80\n\xfd\n"},
        {"trail then a run", "\x82\r\r\r", 0, 4, "\x82\r\n"},
        // A lead byte counted last takes the byte behind the text.
        {"lead counted last", "A\x82\xa0Z", 0, 2, "A\x82\xa0"},
        {"window inside the file", "xx\xb1y\r\nzz", 2, 4, "\x83\x41y\n"},
        // Outside the file every byte is -1, a control byte.
        {"starts before the file", "AB", -3, 5, "\nAB"},
        {"before the file then a run", "\r\nAB", -2, 6, "\nAB"},
        {"runs past the end", "AB", 0, 5, "AB\n"},
        {"wholly outside", "AB", 10, 3, "\n"},
        {"wholly before", "AB", -10, 3, "\n"},
        // A lead whose trail is past the end is dropped, the -1 read with it.
        {"lead last in the file", "A\x82", 0, 2, "A"},
        {"lead last, count goes on", "A\x82", 0, 4, "A\n"},
        {"lead last, count one more", "A\x82", 0, 3, "A"},
        {"lead counted last, last in the file", "A\x82", 1, 1, ""},
        {"lead just before the file", "\x82" "A", -1, 3, "\n\x82" "A"},
    };
    for (const UnitsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.file, c.start, c.length), c.decoded);
    }
}

TEST(DecodeText, JoinsSoundMarksOnlyWhenAsked) {
    struct MarksCase {
        const char* name;
        std::string file;
        int64_t start;
        uint32_t length;
        std::string joined;
    };
    const MarksCase cases[] = {
        {"voiced", "\xb6\xde", 0, 2, u(sj<"ガ">())},
        {"semi-voiced", "\xcb\xdf", 0, 2, u(sj<"ピ">())},
        {"u voiced", "\xb3\xde", 0, 2, u(sj<"ヴ">())},
        {"a word", "\xba\xdd\xcb\xdf\xad\xb0\xc0", 0, 7, u(sj<"コンピュータ">())},
        {"every row", "\xbb\xde\xc4\xde\xca\xde\xce\xdf", 0, 8, u(sj<"ザドバポ">())},
        // No such character: both stay, as apart.
        {"a with voiced", "\xb1\xde", 0, 2, u(sj<"ア゛">())},
        {"ka with semi-voiced", "\xb6\xdf", 0, 2, u(sj<"カ゜">())},
        {"wa with voiced", "\xdc\xde", 0, 2, u(sj<"ワ゛">())},
        {"marks alone", "\xde\xdf" "A\xde", 0, 4, u(sj<"゛゜">()) + "A" + u(sj<"゛">())},
        {"second mark stays", "\xb6\xde\xde", 0, 3, u(sj<"ガ゛">())},
        // The mark must be counted: one behind the text, or outside the file, is not read.
        {"mark behind the text", "\xb6\xdeZ", 0, 1, u(sj<"カ">())},
        {"mark beyond the file", "\xb6", 0, 2, u(sj<"カ">()) + "\n"},
        {"mark in the window's tail", "\xb6\xde", -1, 3, u("\n").append(sj<"ガ">())},
        // A mark after a two-byte character is its trail, not a mark.
        {"trail looks like a mark", "\x83\xde\xde", 0, 3, u("\x83\xde").append(sj<"゛">())},
        {"control run between", "\xb6\r\xde", 0, 3, u(sj<"カ">()) + "\n" + u(sj<"゛">())},
    };
    for (const MarksCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.file, c.start, c.length, "", kestrode::SoundMarks::joined), c.joined);
    }
}

TEST(DecodeText, AppendsAndCopesWithLongTexts) {
    std::string file;
    for (int i = 0; i < 16384; ++i) file += "\xb1\x82\xa0\r\n";
    std::string out = decode(file, 0, static_cast<uint32_t>(file.size()), "kept");
    std::string unit = "\x83\x41\x82\xa0\n";
    ASSERT_EQ(out.size(), 4 + 16384 * unit.size());
    EXPECT_EQ(out.substr(0, 4), "kept");
    EXPECT_EQ(out.substr(4, unit.size()), unit);
    EXPECT_EQ(out.substr(out.size() - unit.size()), unit);
}

// Every window on a file whose characters straddle the window's edges, the
// file's ends included, against the rules read a byte at a time.
TEST(DecodeText, EveryWindowMatchesTheRules) {
    const std::string file = "\x82\xa0" "A\r\n\xb1\x88\n" "B\x81\x81\x01\xe0" "\x1f\xfc\x40\xdf\x7f\x82"s;
    const auto size = static_cast<int64_t>(file.size());
    for (int64_t start = -3; start <= size + 1; ++start) {
        for (uint32_t length = 0; length <= 8; ++length) {
            auto byte = [&](int64_t i) -> int {
                int64_t o = start + i;
                return o >= 0 && o < size ? static_cast<unsigned char>(file[o]) : -1;
            };
            std::string want;
            for (int64_t i = 0; i < length;) {
                int c = byte(i);
                if (c < 0x20) {
                    want += '\n';
                    while (++i < length && byte(i) < 0x20) {}
                } else if (c >= 0xA0 && c <= 0xDF) {
                    want += kestrode::widened_kana(static_cast<unsigned char>(c));
                    ++i;
                } else if (kestrode::is_sjis_lead(static_cast<unsigned char>(c))) {
                    if (byte(i + 1) >= 0) want += {static_cast<char>(c), static_cast<char>(byte(i + 1))};
                    i += 2;
                } else {
                    want += static_cast<char>(c);
                    ++i;
                }
            }
            SCOPED_TRACE(testing::Message() << "start " << start << " length " << length);
            EXPECT_EQ(decode(file, start, length), want);
        }
    }
}

}  // namespace
