/*
 * Checks how the packed colour and width byte is decoded, which values stop a run, and how long a
 * pen width stays in force. Rejection cases put a valid line before the bad record, so the output
 * shows that earlier lines survive and that the bad element adds none of its own. The pen tests
 * mix lines, groups, text, fills and arcs in one run and look for the places where a pn line
 * appears or stays away. One case repeats a rejection through the real program with a file on
 * disk.
 */
#include <gtest/gtest.h>

#include "element_output.h"

using namespace kestrode::build;
using namespace kestrode::testing;

namespace {

// The label must already be Shift-JIS, since it is joined to the message byte by byte. The value
// is the decoded one: a width nibble of 4 is reported as 3, and a nibble of 0 as 15.
std::string invalid(const std::string& label, int value) {
    return sjs<"! ">() + label + sjs<" に関して不正な値が指定されました(">() +
           std::to_string(value) + ")\n";
}

// The element that runs before the rejected one, with -c.
const Bytes kGoodLine = line(0, attrs(0, 0), {0, 0}, {1, 0});
// Holds at the default unit of 1000, where x = 1 maps to 2. The pn line belongs here only if the
// good line comes first in the run or follows an element that left another width.
const std::string kGoodLineLines = sjs<"% \t( 1)直線:青\n">() + "\t\\special{pn 6}%" +
                                   sjs<" 細線\n">() + pa(0, 0) + pa(2, 0) + special("fp");

// Each nibble is stored one higher than its value, so 0x73 means colour 6 and width 2. The element
// before it, attrs(5, 2), has already set width 2, which is why the last line has a colour comment
// but no pn line.
TEST(Attributes, ColoursWidthsAndTheirNames) {
    // Packed bytes 0x11 to 0x73; the pen is written on every change only.
    expect_output(
        {"all colours",
         {line(0, attrs(0, 0), {0, 0}, {1, 0}), line(0, attrs(1, 1), {0, 0}, {1, 0}),
          line(0, attrs(2, 2), {0, 0}, {1, 0}), line(0, attrs(3, 0), {0, 0}, {1, 0}),
          line(0, attrs(4, 1), {0, 0}, {1, 0}), line(0, attrs(5, 2), {0, 0}, {1, 0}),
          line(0, 0x73, {0, 0}, {1, 0})},
         {"-c"},
         sjs<"% \t( 1)直線:青\n\t\\special{pn 6}% 細線\n">() + pa(0, 0) + pa(2, 0) + special("fp") +
             sjs<"% \t( 1)直線:赤\n\t\\special{pn 12}% 中太\n">() + pa(0, 0) + pa(2, 0) +
             special("fp") + sjs<"% \t( 1)直線:紫\n\t\\special{pn 18}% 太線\n">() + pa(0, 0) +
             pa(2, 0) + special("fp") + sjs<"% \t( 1)直線:緑\n\t\\special{pn 6}% 細線\n">() +
             pa(0, 0) + pa(2, 0) + special("fp") +
             sjs<"% \t( 1)直線:水\n\t\\special{pn 12}% 中太\n">() + pa(0, 0) + pa(2, 0) +
             special("fp") + sjs<"% \t( 1)直線:黄\n\t\\special{pn 18}% 太線\n">() + pa(0, 0) +
             pa(2, 0) + special("fp") + sjs<"% \t( 1)直線:黒白\n">() + pa(0, 0) + pa(2, 0) +
             special("fp")});
}

struct InvalidCase {
    const char* name;
    Bytes bad;  // the record after the good line, last in the file
    std::string message;
    // With -c an element announces itself by a comment line, so a check that came too late would
    // show up in the output even if no drawing line had been written.
    std::vector<std::string> options = {"-c"};
    std::size_t cut = 0;  // bytes taken off the end of the file
};

// Byte 16 is the shade and byte 17 the packed colour. The outline count at byte 6 stays 0, so the
// colour is the only thing that can be rejected.
Bytes fill_record(int packed, std::size_t length = 28) {
    Bytes r = record(10);
    // Must come before the two writes, which would otherwise fall outside the short record. The
    // second resize then trims it to the wanted length: with 18 bytes and a cut of 1, the packed
    // byte is exactly what the file lacks.
    r.resize(28, 0);
    r[16] = 5;
    r[17] = static_cast<uint8_t>(packed);
    r.resize(length);
    return r;
}

// The expected values also fix the order of the checks: kind, then colour, then width or size.
// Packed byte 0x00 has two bad nibbles but reports only the colour. A packed byte past the end
// reads as all ones, so its high nibble 15 decodes to colour 14, while a kind past the end is
// reported as -1.
TEST(Attributes, InvalidValuesStopTheRunBeforeTheElementWritesAnything) {
    const InvalidCase cases[] = {
        {"line kind 7", line(7, attrs(0, 0), {0, 0}, {1, 1}), invalid(sjs<"線種">(), 7)},
        {"line kind 255", line(255, attrs(0, 0), {0, 0}, {1, 1}), invalid(sjs<"線種">(), 255)},
        {"the kind is checked first", line(7, 0x00, {0, 0}, {1, 1}), invalid(sjs<"線種">(), 7)},
        {"colour nibble 0 decodes to 15, before the width",
         line(0, 0x00, {0, 0}, {1, 1}), invalid(sjs<"色">(), 15)},
        {"colour nibble 8", line(0, 0x81, {0, 0}, {1, 1}), invalid(sjs<"色">(), 7)},
        {"width nibble 4", line(0, 0x14, {0, 0}, {1, 1}), invalid(sjs<"線幅">(), 3)},
        {"width nibble 0 decodes to 15", line(0, 0x10, {0, 0}, {1, 1}), invalid(sjs<"線幅">(), 15)},
        {"polyline kind", polyline(9, attrs(0, 0), {{0, 0}}), invalid(sjs<"線種">(), 9)},
        {"polyline width", polyline(0, 0x74, {{0, 0}}), invalid(sjs<"線幅">(), 3)},
        {"arc kind", arc(7, attrs(0, 0), {0, 0}, 5, 5, 0, 90, 0), invalid(sjs<"線種">(), 7)},
        {"arc width", arc(0, 0x15, {0, 0}, 5, 5, 0, 90, 0), invalid(sjs<"線幅">(), 4)},
        {"point kind", point(7, attrs(0, 0), 0, 0), invalid(sjs<"点種">(), 7)},
        {"point colour before its size", point(0, 0x80, 0, 0), invalid(sjs<"色">(), 7)},
        {"point size nibble 4", point(0, 0x14, 0, 0), invalid(sjs<"点サイズ">(), 3)},
        {"point size nibble 0", point(0, 0x10, 0, 0), invalid(sjs<"点サイズ">(), 15)},
        {"fill colour nibble 0", fill_record(0x01), invalid(sjs<"色">(), 15)},
        {"fill colour checked also under -f", fill_record(0x81), invalid(sjs<"色">(), 7),
         {"-c", "-f"}},
        {"a record that ends before its kind byte", record(1), invalid(sjs<"線種">(), -1)},
        {"a point that ends before its packed byte", record(0, {0, 0}), invalid(sjs<"色">(), 14),
         {"-c"}, 1},
        {"an arc that ends before its packed byte", record(4, {0, 0}), invalid(sjs<"色">(), 14),
         {"-c"}, 1},
        {"a fill that ends before its packed byte", fill_record(0x11, 18), invalid(sjs<"色">(), 14),
         {"-c"}, 1},
    };
    for (const InvalidCase& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingBuilder d;
        d.add(kGoodLine);
        // The bad record has to be the last one added, because the cut below takes bytes off the
        // end of the file.
        d.add(c.bad);
        Bytes file = d.bytes();
        file.resize(file.size() - c.cut);
        RunResult r = convert(file, c.options);
        EXPECT_EQ(r.status, 1);
        // A record cut short is told before the message that ends the run.
        const bool cut_short = c.cut > 0 || c.bad.size() <= 4;
        // take_warnings also removes what it returns from r.err, so it has to run before the
        // comparison with the plain message.
        EXPECT_EQ(take_warnings(r.err), cut_short ? std::vector<std::string>{cut_warning(1)} : std::vector<std::string>{});
        EXPECT_EQ(r.err, c.message);
        // The summary counts both listed elements, although the second one never writes a line.
        EXPECT_EQ(r.out, framed(kGoodLineLines, 2, c.options));
    }
}

TEST(Attributes, InvalidValueThroughTheProgram) {
    // The message has no banner, and the lines written before it reach the file.
    ScratchDir dir;
    DrawingBuilder d;
    d.add(kGoodLine);
    uint32_t bad = d.place(point(0, 0x14, 0, 0));
    // The bad point sits inside a group, so the group's own comment is already written when the
    // run stops. The summary counts the line and the group, not the point.
    d.list(d.place_group({bad}));
    dir.write("BAD.DRH", d.bytes());
    RunResult r = run_binary({"-c", "BAD"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, invalid(sjs<"点サイズ">(), 3));
    EXPECT_EQ(r.out, summary("BAD.DRH", "", 2, 0, 0, 0, 0) + kGoodLineLines +
                         sjs<"% \t(11)部品(図形数1):\n">());
}

// Lines of `record` alone, as the only element of a run: what it adds to
// any output with these options.
std::string lines_of(const Bytes& record, const std::vector<std::string>& options) {
    RunResult r = convert(drawing_of({record}), options);
    // An empty body makes the frame a pure prefix of the output. That holds only without -m, which
    // would also add a closing picture line after the body.
    std::string frame = framed("", 1, options);
    EXPECT_EQ(r.out.compare(0, frame.size(), frame), 0);
    return r.out.substr(frame.size());
}

// The text and the fill stand between two elements of width 1. The fill even carries width 0 in
// its packed byte, yet the arc after it must write no pn line, because 12 is still in force.
TEST(Pen, NotResetByElementsThatDrawWithoutIt) {
    const std::vector<std::string> options = {"-c"};
    Bytes txt = text({0, 0, 100, 20}, 0, "AB");
    DrawingBuilder d;
    uint32_t o = d.place(outline({{0, 0}, {5, 0}, {0, 5}}));
    d.add(line(0, attrs(0, 1), {0, 0}, {1, 0}));
    d.add(txt);
    d.list(d.place_fill(1, attrs(0, 0), {o}));
    d.add(arc(0, attrs(0, 1), {0, 0}, 5, 5, 0, 90, 0));
    RunResult r = convert(d.bytes(), options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::string text_lines = lines_of(txt, options);
    // Without this check the test would still pass if the text wrote nothing, and would then prove
    // nothing about it.
    EXPECT_NE(text_lines, "");
    EXPECT_EQ(r.out, framed(sjs<"% \t( 1)直線:青\n\t\\special{pn 12}% 中太\n">() + pa(0, 0) +
                                pa(2, 0) + special("fp") + text_lines +
                                sjs<"% \t(10)塗りつぶし:青\n">() + special("sh 0.0") +
                                pa(0, 0) + pa(10, 0) + pa(0, 10) + pa(0, 0) + special("ip") +
                                sjs<"% \t( 4)円弧:青\n">() +
                                special("ar 0 0 10 10 0.0000 1.5708"),
                            4, options));
}

// Width 2 is written once, before the first line. Neither entering the group nor leaving it may
// cause a second pn 18.
TEST(Pen, LastsAcrossGroups) {
    DrawingBuilder d;
    d.add(line(0, attrs(0, 2), {0, 0}, {1, 0}));
    uint32_t inner = d.place(polyline(0, attrs(0, 2), {{1, 1}, {2, 2}}));
    d.list(d.place_group({inner}));
    d.add(line(0, attrs(0, 2), {0, 0}, {1, 0}));
    RunResult r = convert(d.bytes(), {});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, framed(pn(18) + pa(0, 0) + pa(2, 0) + special("fp") + pa(2, 2, 2) +
                                pa(4, 4, 2) + special("fp", 2) + pa(0, 0) + pa(2, 0) +
                                special("fp"),
                            3, {}));
}

// The width set inside the group outlives it, so the following line of width 0 needs its own pn 6,
// back at one TAB.
TEST(Pen, AWidthChangeInsideAGroupIsIndentedThere) {
    DrawingBuilder d;
    uint32_t inner = d.place(line(0, attrs(0, 1), {1, 1}, {2, 2}));
    d.list(d.place_group({inner}));
    d.add(line(0, attrs(0, 0), {0, 0}, {1, 0}));
    RunResult r = convert(d.bytes(), {"-c"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              framed(sjs<"% \t(11)部品(図形数1):\n% \t\t( 1)直線:青\n\t\t\\special{pn 12}% 中太\n">() +
                         pa(2, 2, 2) + pa(4, 4, 2) + special("fp", 2) + kGoodLineLines,
                     2, {"-c"}));
}

}  // namespace
