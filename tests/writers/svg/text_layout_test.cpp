// Line breaking of paragraph texts: where the lines end, and their widths.
#include "writers/svg/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/sjis.h"

namespace kestrode::svg {
namespace {

// The lines as the text they hold.
std::vector<std::string> lines_of(std::string_view text, double width) {
    std::vector<TextLine> lines;
    break_lines(text, width, lines);
    std::vector<std::string> out;
    for (const TextLine& l : lines) out.emplace_back(text.substr(l.begin, l.end - l.begin));
    return out;
}

using Lines = std::vector<std::string>;

TEST(BreakLines, WrapsAtTheBoxCountingFullWidthAsOneEmAndHalfWidthAsHalf) {
    const std::string kanji(sj<"図形と文字列">());  // 6 em
    struct Case {
        const char* name;
        std::string text;
        double width;
        Lines expected;
    };
    const Case cases[] = {
        {"fits exactly", kanji, 6, {kanji}},
        {"one em short", kanji, 5.9, {std::string(sj<"図形と文字">()), std::string(sj<"列">())}},
        {"two a line", kanji, 2.5,
         {std::string(sj<"図形">()), std::string(sj<"と文">()), std::string(sj<"字列">())}},
        {"half-width counts half", "abcdefgh", 2, {"abcd", "efgh"}},
        {"mixed widths", std::string(sj<"図">()) + "ab" + std::string(sj<"形">()), 2,
         {std::string(sj<"図">()) + "ab", std::string(sj<"形">())}},
        {"a word moves whole to the next line", "ab cdef gh", 3, {"ab", "cdef", "gh"}},
        {"a break on a space drops it", "abc def", 1.5, {"abc", "def"}},
        {"a word longer than the box is cut", "abcdefgh ij", 2, {"abcd", "efgh", "ij"}},
        {"paragraph breaks end lines", "ab\ncd", 10, {"ab", "cd"}},
        {"empty paragraphs leave no line", "\nab\n\ncd\n", 10, {"ab", "cd"}},
        {"a box narrower than 1 em does not wrap", kanji, 0.9, {kanji}},
        {"nor does a negative one", "ab cd", -3, {"ab cd"}},
        {"empty text", "", 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lines_of(c.text, c.width), c.expected);
    }
}

TEST(BreakLines, LinesCarryTheirAdvance) {
    std::string text = std::string(sj<"図形">()) + "ab cd";
    std::vector<TextLine> lines;
    break_lines(text, 3.5, lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[0].em, 3.0);  // 図形ab, the space dropped
    EXPECT_DOUBLE_EQ(lines[1].em, 1.0);  // cd
    EXPECT_DOUBLE_EQ(advance_em(text), 4.5);
}

// A trail byte may have any value, '\n' and ' ' among them: it never ends
// a line or counts on its own.
TEST(BreakLines, TrailBytesAreNeverBreaks) {
    std::string text = "\x81\n\x81 ";  // two characters whose trails are 0x0A and 0x20
    EXPECT_EQ(lines_of(text, 10), Lines{text});
    EXPECT_DOUBLE_EQ(advance_em(text), 2.0);
}

}  // namespace
}  // namespace kestrode::svg
