// Text elements: placement, turns, widths and options, compared as whole
// outputs of a run.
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

struct TextCase {
    const char* name;
    Extent box;
    int direction;
    int entry_count;
    std::vector<std::string> options;
    std::string body;  // what the element writes
};

// The box most cases use; with the default scale and unit a drawing unit is
// 2 milli-inches. Centre (400,460); trimmed by 16 on the right the mapped box
// is (200,400)-(568,520), trimmed as direction 1 it is (200,400)-(584,488).
constexpr Extent kBox{100, 200, 300, 260};

std::string rt(const std::string& centre, const std::string& angle) {
    return "\t\\special{rt " + centre + " " + angle + "}%\n";
}
std::string rt_m(const std::string& cx, const std::string& cy, const std::string& angle) {
    return "\t\\DRHcomp{\\DRHi}{" + cx + "}%\n\t\\DRHcomp{\\DRHii}{" + cy +
           "}%\n\t\\special{rt \\the\\DRHi\\space\\the\\DRHii\\space" + angle + "}%\n";
}
std::string box_line(const std::string& at, const std::string& text) {
    return "\t\\put(" + at + "){\\makebox(0,0){" + text + "}}%\n";
}
std::string minipage(const std::string& at, const std::string& width, const std::string& text) {
    return "\t\\put(" + at + "){%\n\t\\begin{minipage}{" + width + "in}%\n" + text +
           "\n\t\\end{minipage}}%\n";
}
std::string minipage_m(const std::string& at, const std::string& points, const std::string& text) {
    return "\t\\put(" + at + "){%\n\t\\DRHcomp{\\DRHi}{" + points +
           "}%\n\t\\begin{minipage}{\\the\\DRHi pt}%\n" + text + "\n\t\\end{minipage}}%\n";
}

class TextPlacement : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextPlacement, WholeOutput) {
    const TextCase& c = GetParam();
    RunResult r = convert_last(text(c.box, c.direction, "AB", c.entry_count), c.options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, framed(c.options, c.body));
}

const TextCase kPlacementCases[] = {
    // One line: the makebox stands at the middle of the trimmed box, not at
    // the rotation centre.
    {"Horizontal", kBox, 0, 0, {}, box_line("384,-460", "AB")},
    {"HorizontalRight", kBox, 3, 0, {}, box_line("384,-460", "AB")},
    {"VerticalDocument", kBox, 1, 0, {},
     rt("400 460", "1.5708") + box_line("392,-444", "AB") + rt("400 460", "0")},
    {"VerticalLine", kBox, 2, 0, {},
     rt("400 460", "1.5708") + box_line("384,-460", "AB") + rt("400 460", "0")},
    {"HorizontalLeft", kBox, 4, 0, {},
     rt("400 460", "3.1416") + box_line("384,-460", "AB") + rt("400 460", "0")},
    {"HorizontalDown", kBox, 5, 0, {},
     rt("400 460", "1.5708") + box_line("384,-460", "AB") + rt("400 460", "0")},
    {"HorizontalUp", kBox, 6, 0, {},
     rt("400 460", "-1.5708") + box_line("384,-460", "AB") + rt("400 460", "0")},
    // -t drops the turn and nothing else: the trim still applies.
    {"PlainVerticalDocument", kBox, 1, 0, {"-t"}, box_line("392,-444", "AB")},
    {"PlainLeft", kBox, 4, 0, {"-t"}, box_line("384,-460", "AB")},
    {"ScalableVerticalLine", kBox, 2, 0, {"-m"},
     rt_m("400", "460", "1.5708") + box_line("384,-460", "AB") + rt_m("400", "460", "0")},
    {"ScalableHorizontal", kBox, 0, 0, {"-m"}, box_line("384,-460", "AB")},
    {"ScalablePlainUp", kBox, 6, 0, {"-m", "-t"}, box_line("384,-460", "AB")},
    {"ShiftedVerticalLine", kBox, 2, 0, {"-x100", "-y-50"},
     rt("500 410", "1.5708") + box_line("484,-410", "AB") + rt("500 410", "0")},

    // Paragraphs: a minipage as wide as the trimmed box; direction 1 takes
    // the box's height as the width and the rotation centre's y.
    {"Paragraph", kBox, 0, 1, {}, minipage("200,-460", "0.368", "AB")},
    {"ParagraphScalable", kBox, 0, 1, {"-m"}, minipage_m("200,-460", "26", "AB")},
    {"ParagraphVertical", kBox, 1, 1, {},
     rt("400 460", "1.5708") + minipage("348,-460", "0.088", "AB") + rt("400 460", "0")},
    {"ParagraphVerticalScalable", kBox, 1, 1, {"-m"},
     rt_m("400", "460", "1.5708") + minipage_m("348,-460", "6", "AB") + rt_m("400", "460", "0")},
    {"ParagraphVerticalPlain", kBox, 1, 2, {"-t"}, minipage("348,-460", "0.088", "AB")},
    {"ParagraphUpPlain", kBox, 6, 3, {"-t"}, minipage("200,-460", "0.368", "AB")},
    {"ParagraphDownScalablePlain", kBox, 5, 1, {"-m", "-t"}, minipage_m("200,-460", "26", "AB")},
    // At half scale a unit is a milli-inch: centre (200,230), box
    // (100,200)-(292,244) after the direction 1 trim.
    {"ParagraphVerticalHalfScale", kBox, 1, 1, {"-z500"},
     rt("200 230", "1.5708") + minipage("174,-230", "0.044", "AB") + rt("200 230", "0")},

    // Widths: whole TeX points, truncated, through the register with -m.
    {"Width1000", {0, 0, 516, 100}, 0, 1, {}, minipage("0,-100", "1.000", "AB")},
    {"Width1000Scalable", {0, 0, 516, 100}, 0, 1, {"-m"}, minipage_m("0,-100", "72", "AB")},
    {"Width500", {0, 0, 266, 100}, 0, 1, {}, minipage("0,-100", "0.500", "AB")},
    {"Width500Scalable", {0, 0, 266, 100}, 0, 1, {"-m"}, minipage_m("0,-100", "36", "AB")},
    // A box that the trim turns inside out: w = -232 milli-inches, -16.77
    // points truncated to -16, shown unsigned.
    {"NegativeWidth", {100, 0, 0, 100}, 0, 1, {}, minipage("200,-100", "-0.232", "AB")},
    {"NegativeWidthScalable", {100, 0, 0, 100}, 0, 1, {"-m"},
     minipage_m("200,-100", "65520", "AB")},
    // The width itself wraps in 16 bits: 30000 - (-30000) is -5536.
    {"WrappedWidth", {-30000, 0, 30016, 0}, 0, 1, {"-z500"},
     minipage("-30000,0", "-5.536", "AB")},
    {"WrappedWidthScalable", {-30000, 0, 30016, 0}, 0, 1, {"-z500", "-m"},
     minipage_m("-30000,0", "65136", "AB")},

    // 16-bit sums and halving toward zero: (-3 + 0) / 2 is -1, and the
    // trimmed middle (-3 + -16) / 2 is -9.
    {"NegativeHalves", {-3, -5, 0, 0}, 2, 0, {"-z500"},
     rt("-1 -2", "1.5708") + box_line("-9,2", "AB") + rt("-1 -2", "0")},
    {"WrappedCentre", {20000, 0, 20000, 0}, 2, 0, {"-z500"},
     rt("-12768 0", "1.5708") + box_line("-12776,0", "AB") + rt("-12768 0", "0")},

    // A direction byte outside 0 to 6 is placed like a horizontal text.
    {"Direction7", kBox, 7, 0, {}, box_line("384,-460", "AB")},
    {"Direction255Paragraph", kBox, 255, 1, {"-m"}, minipage_m("200,-460", "26", "AB")},
};

INSTANTIATE_TEST_SUITE_P(Text, TextPlacement, ::testing::ValuesIn(kPlacementCases),
                         [](const auto& info) { return std::string(info.param.name); });

// -c names the direction; -a leaves out everything but that line.
struct CommentCase {
    int direction;
    std::string name;
};

TEST(TextComment, NamesEveryDirection) {
    const CommentCase cases[] = {
        {0, std::string(sj<"横文書">())},      {1, std::string(sj<"縦文書">())},
        {2, std::string(sj<"縦１行">())},      {3, std::string(sj<"横１行(右)">())},
        {4, std::string(sj<"横１行(左)">())},  {5, std::string(sj<"横１行(下)">())},
        {6, std::string(sj<"横１行(上)">())},  {7, std::string(sj<"不明:7">())},
        {255, std::string(sj<"不明:255">())},
    };
    for (const CommentCase& c : cases) {
        SCOPED_TRACE(c.direction);
        std::string comment = std::string(sj<"% \t(20)文字列(">()) + c.name + ")\n";
        RunResult r = convert_last(text(kBox, c.direction, "AB"), {"-c", "-a"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, framed({}, comment));
    }
}

TEST(TextComment, CommentLeadsTheElement) {
    std::string comment = std::string(sj<"% \t(20)文字列(縦１行)\n">());
    RunResult r = convert_last(text(kBox, 2, "AB"), {"-c", "-m"});
    EXPECT_EQ(r.out, framed({"-m"}, comment + rt_m("400", "460", "1.5708") +
                                        box_line("384,-460", "AB") + rt_m("400", "460", "0")));
}

TEST(TextComment, NoTextWritesNothing) {
    for (int entries : {0, 1}) {
        RunResult r = convert_last(text(kBox, 1, "AB", entries), {"-a"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, framed({}, ""));
        r = convert_last(text(kBox, 1, "AB", entries), {"-a", "-m"});
        EXPECT_EQ(r.out, framed({"-m"}, ""));
    }
}

// A record that ends before its direction byte reads it as -1.
TEST(TextRecord, DirectionPastEndOfFile) {
    Bytes cut = text_with_length(kBox, 0, "", 0, 0);
    cut.resize(36);
    RunResult r = convert_last(cut, {"-c"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, framed({}, std::string(sj<"% \t(20)文字列(不明:-1)\n">()) +
                                    box_line("384,-460", "")));
}

TEST(TextRecord, EmptyTextKeepsThePlacement) {
    RunResult r = convert_last(text(kBox, 0, "", 0), {});
    EXPECT_EQ(r.out, framed({}, box_line("384,-460", "")));
    r = convert_last(text(kBox, 0, "", 1), {});
    EXPECT_EQ(r.out, framed({}, "\t\\put(200,-460){%\n\t\\begin{minipage}{0.368in}%\n\n"
                                "\t\\end{minipage}}%\n"));
}

TEST(TextRecord, ControlBytesBreakTheOneLineBox) {
    RunResult r = convert_last(text(kBox, 2, "A\r\nB", 0), {});
    EXPECT_EQ(r.out, framed({}, rt("400 460", "1.5708") + box_line("384,-460", "A%\n\nB") +
                                    rt("400 460", "0")));
}

// The entries are skipped by 8 * entry_count formed in 16 bits.
TEST(TextRecord, EntriesSkippedIn16Bits) {
    // 4095 entries: the plain offset.
    RunResult r = convert_last(text(kBox, 0, "AB", 4095), {});
    EXPECT_EQ(r.out, framed({}, minipage("200,-460", "0.368", "AB")));

    // 8192 entries: 65536 wraps to 0, so the text starts at offset 84.
    Bytes rec = text_with_length(kBox, 0, "", 8192, 2);
    rec[84] = 'X';
    rec[85] = 'Y';
    r = convert_last(rec, {});
    EXPECT_EQ(r.out, framed({}, minipage("200,-460", "0.368", "XY")));

    // 4096 entries: 32768 is taken as -32768, so the text lies before the
    // record, here inside a block placed ahead of it.
    DrawingBuilder d;
    Bytes block(33000, 0);
    uint32_t text_at = 33000;
    std::size_t at = text_at + 84 - 32768;
    block[at] = 'P';
    block[at + 1] = 'Q';
    d.place(block);
    ASSERT_EQ(d.add(text_with_length(kBox, 0, "", 4096, 2)), text_at);
    r = convert(d.bytes(), {});
    EXPECT_EQ(r.out, framed({}, minipage("200,-460", "0.368", "PQ")));
}

// Inside a group every line of the element carries two TABs; the copied
// text keeps its own line starts.
TEST(TextInGroup, IndentedOneLevelDeeper) {
    DrawingBuilder d;
    uint32_t one_line = d.place(text(kBox, 2, "AB", 0));
    uint32_t paragraph = d.place(text(kBox, 1, "A\rB", 1));
    d.list(d.place_group({one_line, paragraph}));
    RunResult r = convert(d.bytes(), {"-c", "-m"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string body = std::string(sj<"% \t(11)部品(図形数2):\n"
                                      "% \t\t(20)文字列(縦１行)\n">()) +
                       "\t\t\\DRHcomp{\\DRHi}{400}%\n\t\t\\DRHcomp{\\DRHii}{460}%\n"
                       "\t\t\\special{rt \\the\\DRHi\\space\\the\\DRHii\\space1.5708}%\n"
                       "\t\t\\put(384,-460){\\makebox(0,0){AB}}%\n"
                       "\t\t\\DRHcomp{\\DRHi}{400}%\n\t\t\\DRHcomp{\\DRHii}{460}%\n"
                       "\t\t\\special{rt \\the\\DRHi\\space\\the\\DRHii\\space0}%\n" +
                       std::string(sj<"% \t\t(20)文字列(縦文書)\n">()) +
                       "\t\t\\DRHcomp{\\DRHi}{400}%\n\t\t\\DRHcomp{\\DRHii}{460}%\n"
                       "\t\t\\special{rt \\the\\DRHi\\space\\the\\DRHii\\space1.5708}%\n"
                       "\t\t\\put(348,-460){%\n"
                       "\t\t\\DRHcomp{\\DRHi}{6}%\n"
                       "\t\t\\begin{minipage}{\\the\\DRHi pt}%\n"
                       "A%\n\nB\n"
                       "\t\t\\end{minipage}}%\n"
                       "\t\t\\DRHcomp{\\DRHi}{400}%\n\t\t\\DRHcomp{\\DRHii}{460}%\n"
                       "\t\t\\special{rt \\the\\DRHi\\space\\the\\DRHii\\space0}%\n";
    EXPECT_EQ(r.out, framed({"-m"}, body));
}

TEST(TextInGroup, PlainOptionsInsideGroup) {
    DrawingBuilder d;
    uint32_t t = d.place(text(kBox, 6, "AB", 1));
    d.list(d.place_group({t}));
    RunResult r = convert(d.bytes(), {});
    EXPECT_EQ(r.out, framed({}, "\t\t\\special{rt 400 460 -1.5708}%\n"
                                "\t\t\\put(200,-460){%\n\t\t\\begin{minipage}{0.368in}%\nAB\n"
                                "\t\t\\end{minipage}}%\n\t\t\\special{rt 400 460 0}%\n"));
}

}  // namespace
