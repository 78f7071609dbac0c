// The characters of a text: paragraph breaks, two-byte characters, widened
// half-width katakana and the end of file, seen through a one-line text
// whose box makes the frame around the characters short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "text/sjis.h"
#include "text_drawing.h"

using namespace kestrode::build;
using namespace kestrode::testing;
using kestrode::sj;

namespace {

// Trimmed, this box maps to a single point at the origin.
constexpr Extent kBox{0, 0, 16, 0};

std::string in_box(const std::string& chars) {
    return framed({}, "\t\\put(0,0){\\makebox(0,0){" + chars + "}}%\n");
}

struct CharsCase {
    const char* name;
    std::string stored;  // the bytes behind the record
    int length;          // text_length; -1 for the stored bytes' size
    std::string copied;
};

std::string u(std::string_view s) { return std::string(s); }

class CopyText : public ::testing::TestWithParam<CharsCase> {};

TEST_P(CopyText, WholeOutput) {
    const CharsCase& c = GetParam();
    int length = c.length < 0 ? static_cast<int>(c.stored.size()) : c.length;
    RunResult r = convert_last(text_with_length(kBox, 0, c.stored, 0, length), {});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, in_box(c.copied));
}

using namespace std::string_literals;

const CharsCase kCharsCases[] = {
    {"Empty", "", -1, ""},
    {"NothingReadForLengthZero", "AB", 0, ""},
    {"Letters", "Hello, world.", -1, "Hello, world."},

    // Each run of control bytes is one break; each byte is counted once, so
    // the byte behind the counted text stays out.
    {"CrLfRun", "AB\r\nCD", -1, "AB%\n\nCD"},
    {"CrLfRunCountedOnce", "AB\r\nCDE", 6, "AB%\n\nCD"},
    {"SeveralRuns", "A\nB\x01\x02\x1f" "C", -1, "A%\n\nB%\n\nC"},
    {"LeadingRun", "\r\nAB", -1, "%\n\nAB"},
    {"NulIsControl", "A\0B"s, -1, "A%\n\nB"},
    {"TrailingRun", "AB\r\nZ", 4, "AB%\n\n"},
    {"OnlyControl", "\x01\r\n\t\x1f", -1, "%\n\n"},
    // The byte that ends a run is read again and classed afresh.
    {"RunThenKana", "\n\xb1", -1, "%\n\n\x83\x41"},
    {"RunThenTwoByte", "\r" + u(sj<"あ">()), -1, "%\n\n" + u(sj<"あ">())},

    // Two-byte characters pass whole; the trail byte is never classed.
    {"TwoByte", u(sj<"あ表">()), -1, "\x82\xa0\x95\x5c"},
    {"TrailLooksLikeKana", "\x82\xa0", -1, "\x82\xa0"},
    {"TrailIsBackslash", "\x95\\x", -1, "\x95\\x"},
    {"TrailIsNewline", "\x88\nB", -1, "\x88\nB"},
    {"TrailIsNul", "\xe0\0B"s, -1, "\xe0\0B"s},
    {"TrailIsLead", "\x81\x81" "A", -1, "\x81\x81" "A"},
    {"TrailThenRun", "\x82\r\r", -1, "\x82\r%\n\n"},
    {"LeadRangeEnds", "\x81\n\x9f\n\xe0\n\xfc\n", -1, "\x81\n\x9f\n\xe0\n\xfc\n"},
    // A lead byte counted last brings the byte behind the text along.
    {"LeadCountedLast", "A\x82\xa0Z", 2, "A\x82\xa0"},

    // Half-width katakana become their full-width forms.
    {"KanaRows", "\xa0\xa1\xa6\xb0\xb1\xdd\xde\xdf", -1,
     "\x81\x40\x81\x42\x83\x92\x81\x5b\x83\x41\x83\x93\x81\x4a\x81\x4b"},
    {"VoicedMarkStaysApart", "\xb6\xde", -1, "\x83\x4a\x81\x4a"},
    {"KanaReadable", "\xc3\xb7\xbd\xc4", -1, u(sj<"テキスト">())},

    // Every other byte is itself; nothing is escaped for TeX.
    {"SingleHighBytes", "\x7f\x80\xfd\xfe\xff", -1, "\x7f\x80\xfd\xfe\xff"},
    {"TexMetaCharacters", "%\\{}$&#^_~", -1, "%\\{}$&#^_~"},
    {"Markup", "\\textbf{x}$y^2$", -1, "\\textbf{x}$y^2$"},
};

INSTANTIATE_TEST_SUITE_P(Text, CopyText, ::testing::ValuesIn(kCharsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every half-width katakana, against the Shift-JIS codes of the full-width
// characters (ideographic space for 0xA0).
TEST(CopyText, WholeKanaRange) {
    std::string kana;
    for (int c = 0xA0; c <= 0xDF; ++c) kana += static_cast<char>(c);
    const std::string wide =
        "\x81\x40\x81\x42\x81\x75\x81\x76\x81\x41\x81\x45\x83\x92\x83\x40\x83\x42\x83\x44\x83\x46"
        "\x83\x48\x83\x83\x83\x85\x83\x87\x83\x62\x81\x5b\x83\x41\x83\x43\x83\x45\x83\x47\x83\x49"
        "\x83\x4a\x83\x4c\x83\x4e\x83\x50\x83\x52\x83\x54\x83\x56\x83\x58\x83\x5a\x83\x5c\x83\x5e"
        "\x83\x60\x83\x63\x83\x65\x83\x67\x83\x69\x83\x6a\x83\x6b\x83\x6c\x83\x6d\x83\x6e\x83\x71"
        "\x83\x74\x83\x77\x83\x7a\x83\x7d\x83\x7e\x83\x80\x83\x81\x83\x82\x83\x84\x83\x86\x83\x88"
        "\x83\x89\x83\x8a\x83\x8b\x83\x8c\x83\x8d\x83\x8f\x83\x93\x81\x4a\x81\x4b";
    RunResult r = convert_last(text(kBox, 0, kana), {});
    EXPECT_EQ(r.out, in_box(wide));
}

// The record is the last thing in the file: the end of file inside the text
// is a control byte that takes the rest of the count as one run.
struct EndCase {
    const char* name;
    std::string present;
    int length;
    std::string copied;
};

TEST(CopyText, EndOfFileInsideTheText) {
    const EndCase cases[] = {
        {"two of five letters", "AB", 5, "AB%\n\n"},
        {"break merges with the end", "AB\r\n", 9, "AB%\n\n"},
        {"nothing there", "", 3, "%\n\n"},
        // The trail byte would lie behind the end: the lead byte is dropped, so
        // that it cannot swallow the brace that closes the box.
        {"lead byte last", "A\x82", 2, "A"},
        {"lead byte last of a longer count", "A\x82", 4, "A%\n\n"},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = convert_last(text_with_length(kBox, 0, c.present, 0, c.length), {});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, in_box(c.copied));
    }
}

// The count is unsigned: a text longer than 32767 bytes is copied whole.
TEST(CopyText, LongText) {
    std::string letters(40000, 'x');
    RunResult r = convert_last(text_with_length(kBox, 0, letters + "yz", 0, 40000), {});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, in_box(letters));
}

// The paragraph placement copies the same way; its text's lines are not
// indented.
TEST(CopyText, ParagraphBody) {
    RunResult r = convert_last(text(kBox, 0, "\xb1\r\n" + u(sj<"表">()) + "\\par x", 1), {});
    EXPECT_EQ(r.out, framed({}, "\t\\put(0,0){%\n\t\\begin{minipage}{0.000in}%\n\x83\x41%\n\n" +
                                    u(sj<"表">()) + "\\par x\n\t\\end{minipage}}%\n"));
}

}  // namespace

// --plain-text: TeX's special characters print as typed; two-byte
// characters, whose trail bytes may be "\" or "{", pass whole.
TEST(CopyText, PlainText) {
    struct Case {
        std::string stored, copied;
    } cases[] = {
        {"50% A&B #1 $x$ a_b {c} ~^\\", "50\\% A\\&B \\#1 \\$x\\$ a\\_b \\{c\\} \\textasciitilde{}"
                                        "\\textasciicircum{}\\textbackslash{}"},
        {"\x95\x5c\x8e\x7b", "\x95\x5c\x8e\x7b"},  // 表 and 施: trail bytes 0x5C and 0x7B
        {"A\r\n%", "A%\n\n\\%"},                   // breaks as without the option
        {"\xb1", u(sj<"ア">())},                  // katakana widened
    };
    for (const Case& c : cases) {
        RunResult r = convert_last(text(kBox, 0, c.stored), {"--plain-text"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, in_box(c.copied)) << c.stored;
    }
}
