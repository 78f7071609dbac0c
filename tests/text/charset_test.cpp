// Shift-JIS to UTF-8 through the C library: the extensions come out, bad
// bytes become U+FFFD and are never passed on, controls other than '\n'
// are left out.
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

#include "text/charset.h"

using kestrode::Cp932ToUtf8;

namespace {

const std::string kBad = "\xEF\xBF\xBD";  // U+FFFD

struct CharsetCase {
    const char* name;
    std::string sjis;
    std::string utf8;
};

TEST(Cp932ToUtf8, Cases) {
    const CharsetCase cases[] = {
        {"ascii, backslash and tilde as themselves", "a\\b~c", "a\\b~c"},
        {"two-byte characters", "\x82\xA0\x95\x5C", "あ表"},
        {"NEC circled digit", "\x87\x40", "①"},
        {"NEC abbreviation", "\x87\x8A", "㈱"},
        {"NEC era name", "\x87\x8D", "㍾"},
        {"IBM extension", "\xFA\x40", "ⅰ"},
        {"half-width katakana", "\xB1\xDF", "\xEF\xBD\xB1\xEF\xBE\x9F"},  // U+FF71 U+FF9F
        {"user-defined area", "\xF0\x40", "\xEE\x80\x80"},
        {"newline passes", "A\nB", "A\nB"},
        {"other controls and DEL left out", "\x01" "A\r\tB\x7F\x1F", "AB"},
        // A pair of the right shape without a character is one replacement.
        {"unmapped pair", "\x85\x40" "A", kBad + "A"},
        // A lead without a trail is one replacement; the next byte is read again.
        {"lead before ASCII", "\x81\x30", kBad + "0"},
        {"lead before newline", "\x88\nB", kBad + "\nB"},
        {"lead before DEL", "\x81\x7F" "A", kBad + "A"},
        {"a lead byte as trail", "\x81\x82\xA0", "≠" + kBad},
        {"lead last", "AB\x82", "AB" + kBad},
        {"bytes that are no character", "\x80\xA0\xFD\xFE\xFF", kBad + kBad + kBad + kBad + kBad},
        {"empty", "", ""},
    };
    Cp932ToUtf8 convert;
    for (const CharsetCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "kept:";
        convert.append(out, c.sjis);
        EXPECT_EQ(out, "kept:" + c.utf8);
    }
}

// One converter serves a whole run: an error in one call leaves nothing for
// the next.
TEST(Cp932ToUtf8, CallsAreIndependent) {
    Cp932ToUtf8 convert;
    std::string out;
    convert.append(out, "\x82");
    convert.append(out, "\xA0");
    EXPECT_EQ(out, kBad + kBad);  // not あ: no byte waits for the next call
    out.clear();
    convert.append(out, "\x85\x40\x82");
    convert.append(out, "\x82\xA0");
    EXPECT_EQ(out, kBad + kBad + "あ");
}

// A replacement of another length, as TeX output takes.
TEST(Cp932ToUtf8, OwnReplacement) {
    Cp932ToUtf8 convert("[?]");
    std::string out;
    convert.append(out, std::string(1000, '\x80') + "\x85\x40" "A\x82");
    EXPECT_EQ(out, [] {
        std::string r;
        for (int i = 0; i < 1001; ++i) r += "[?]";
        return r + "A[?]";
    }());
}

// Every one- and two-byte input gives well-formed UTF-8 with no control
// other than '\n', checked by converting the output once more.
TEST(Cp932ToUtf8, EveryPairGivesCleanUtf8) {
    Cp932ToUtf8 convert;
    iconv_t check = iconv_open("UTF-32LE", "UTF-8");
    ASSERT_NE(check, reinterpret_cast<iconv_t>(-1));
    std::string out;
    for (int first = 0; first < 256; ++first) {
        for (int second = -1; second < 256; ++second) {
            std::string in(1, static_cast<char>(first));
            if (second >= 0) in += static_cast<char>(second);
            out.clear();
            convert.append(out, in);
            for (char ch : out) {
                auto u = static_cast<unsigned char>(ch);
                ASSERT_TRUE(u >= 0x20 || u == '\n') << first << " " << second;
                ASSERT_NE(u, 0x7F) << first << " " << second;
            }
            char32_t wide[8];
            char* from = out.data();
            std::size_t from_left = out.size();
            char* to = reinterpret_cast<char*>(wide);
            std::size_t to_left = sizeof wide;
            iconv(check, nullptr, nullptr, nullptr, nullptr);
            ASSERT_NE(iconv(check, &from, &from_left, &to, &to_left), static_cast<std::size_t>(-1))
                << first << " " << second;
        }
    }
    iconv_close(check);
}

TEST(Cp932ToUtf8, LongText) {
    std::string in;
    for (int i = 0; i < 20000; ++i) in += "\xB1\x87\x40" "a";
    Cp932ToUtf8 convert;
    std::string out;
    convert.append(out, in);
    std::string unit = "\xEF\xBD\xB1" "①a";
    ASSERT_EQ(out.size(), 20000 * unit.size());
    EXPECT_EQ(out.substr(0, unit.size()), unit);
    EXPECT_EQ(out.substr(out.size() - unit.size()), unit);
}

// File names: UTF-8 ones as they are, others read as Shift-JIS; and the
// way back for Shift-JIS output, '?' for what code page 932 lacks.
TEST(FileNames, AsTheyAreWhenUtf8ElseShiftJis) {
    Cp932ToUtf8 convert;
    auto name = [&](std::string_view n) {
        std::string out;
        kestrode::append_file_name(out, n, convert);
        return out;
    };
    EXPECT_EQ(name("FIG.DRH"), "FIG.DRH");
    EXPECT_EQ(name("図面.DRH"), "図面.DRH");
    EXPECT_EQ(name("\x90\x7D\x96\xCA.DRH"), "図面.DRH");
    EXPECT_EQ(name("\xB1\xB2.DRH"), "\xEF\xBD\xB1\xEF\xBD\xB2.DRH");  // half-width ｱｲ
    EXPECT_EQ(name("\xFF.DRH"), kBad + ".DRH");                            // neither
    EXPECT_EQ(kestrode::utf8_to_cp932("図面①a.DRH"), "\x90\x7D\x96\xCA\x87\x40" "a.DRH");
    EXPECT_EQ(kestrode::utf8_to_cp932("é\xFFx😀"), "??x?");
}

}  // namespace
