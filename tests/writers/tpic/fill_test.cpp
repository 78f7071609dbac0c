/*
 * Converts drawings with a fill and checks the shading line, the vertex lines and the closing ip
 * for each outline. The outlines are separate records that the fill reaches through a table of
 * offsets, so these tests build whole files instead of using the record lists of the shared cases.
 * fill_drawing places the outlines without listing them, and expect_fill compares the result with
 * a frame for one element. The later tests lay out records by hand to reach past the end of the
 * file or to put a fill in a group.
 */
#include <gtest/gtest.h>

#include "element_output.h"

using namespace kestrode::build;
using namespace kestrode::testing;

namespace {

using Outline = std::vector<Vertex>;

// The outlines are placed before the fill, so the fill's table words are
// negative; only the fill is listed.
Bytes fill_drawing(int shade, int packed, const std::vector<Outline>& outlines) {
    DrawingBuilder d;
    std::vector<uint32_t> at;
    // The offsets are collected in the order given, which becomes the order of the fill's table
    // and so the order of the output.
    for (const Outline& o : outlines) at.push_back(d.place(outline(o)));
    d.list(d.place_fill(shade, packed, at));
    return d.bytes();
}

struct FillCase {
    const char* name;
    // A complete file, which must list exactly one top-level element, because expect_fill frames
    // the body with a count of 1.
    Bytes drawing;
    std::vector<std::string> options;
    std::string body;
    std::vector<std::string> warnings = {};
};

void expect_fill(const FillCase& c) {
    SCOPED_TRACE(c.name);
    RunResult r = convert(c.drawing, c.options);
    EXPECT_EQ(take_warnings(r.err), c.warnings);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, framed(c.body, 1, c.options));
}

const Outline kTriangle = {{0, 0}, {10, 0}, {0, 10}};
// The default unit doubles coordinates, so 10 becomes 20. The fourth vertex is the first one
// again, added by the converter because kTriangle itself is open.
const std::string kTriangleClosed = pa(0, 0) + pa(20, 0) + pa(0, 20) + pa(0, 0);
const std::string kIp = special("ip");

// Codes 1 to 10 give (code - 1) / 10, and code 0 stands apart as 1.0. The larger codes fit taking
// off 1 and then nines until at most 9 is left: 11 gives 10, then 1, so 0.1; 19 gives 18, then 9,
// so 0.9; 255 gives 254, which comes down to 2, so 0.2.
TEST(ConvertFill, ShadeCodesAndTheirReduction) {
    const std::pair<int, const char*> codes[] = {
        {0, "1.0"}, {1, "0.0"}, {2, "0.1"}, {3, "0.2"},  {4, "0.3"},  {5, "0.4"},
        {6, "0.5"}, {7, "0.6"}, {8, "0.7"}, {9, "0.8"},  {10, "0.9"}, {11, "0.1"},
        {19, "0.9"}, {20, "0.1"}, {255, "0.2"},
    };
    // The level also serves as the trace name, so a failure at "0.1" may come from code 2, 11 or
    // 20.
    for (const auto& [code, level] : codes)
        expect_fill({level, fill_drawing(code, attrs(0, 0), {kTriangle}), {},
                     special(std::string("sh ") + level) + kTriangleClosed + kIp});
}

TEST(ConvertFill, WholeOutputs) {
    // Repeats and closing are judged on mapped values. At -z100 the vertices (0,0), (1,1) and
    // (2,2) all map to (0,0), which leaves one pa line and nothing to close. With -z500, -x3 and
    // -y-4 the vertex (10,0) becomes 10 * 2 * 0.5 + 3 = 13 and 0 - 4 = -4. Packed byte 0x50 would
    // be refused in a line for its width nibble of 0, but a fill takes only colour 4 from it.
    const std::vector<FillCase> cases = {
        {"a closed outline gets no closing vertex",
         fill_drawing(5, attrs(0, 0), {{{0, 0}, {10, 0}, {0, 10}, {0, 0}}}),
         {},
         special("sh 0.4") + kTriangleClosed + kIp},
        {"repeats are dropped, and the closing compares the last vertex read",
         fill_drawing(1, attrs(0, 0), {{{1, 1}, {1, 1}, {5, 1}, {5, 5}, {5, 5}}}),
         {},
         special("sh 0.0") + pa(2, 2) + pa(10, 2) + pa(10, 10) + pa(2, 2) + kIp},
        {"an outline that comes back to its first vertex",
         fill_drawing(1, attrs(0, 0), {{{1, 1}, {5, 1}, {1, 1}}}),
         {},
         special("sh 0.0") + pa(2, 2) + pa(10, 2) + pa(2, 2) + kIp},
        {"an outline that maps to one point is not closed",
         fill_drawing(1, attrs(0, 0), {{{0, 0}, {1, 1}, {2, 2}}}),
         {"-z100"},
         special("sh 0.0") + pa(0, 0) + kIp},
        {"an outline without vertices",
         fill_drawing(3, attrs(0, 0), {{}}),
         {},
         special("sh 0.2") + kIp},
        {"one shading line per outline, in the order of the table",
         fill_drawing(2, attrs(0, 0), {kTriangle, {{1, 1}, {2, 1}}}),
         {},
         special("sh 0.1") + kTriangleClosed + kIp + special("sh 0.1") + pa(2, 2) + pa(4, 2) +
             pa(2, 2) + kIp},
        {"no outlines: the comment only",
         fill_drawing(2, attrs(5, 0), {}),
         {"-c"},
         sjs<"% \t(10)塗りつぶし:黄\n">()},
        {"-c: the comment before the outlines, no pen ever; the low nibble is not read",
         fill_drawing(0, 0x50, {kTriangle}),
         {"-c"},
         sjs<"% \t(10)塗りつぶし:水\n">() + special("sh 1.0") + kTriangleClosed + kIp},
        {"-f writes nothing", fill_drawing(0, attrs(0, 0), {kTriangle}), {"-f"}, ""},
        {"-f with -c writes the comment only",
         fill_drawing(0, attrs(6, 0), {kTriangle}),
         {"-f", "-c"},
         sjs<"% \t(10)塗りつぶし:黒白\n">()},
        {"-m changes the vertex lines only, the closing vertex included",
         fill_drawing(4, attrs(0, 0), {kTriangle}),
         {"-m", "-t"},
         special("sh 0.3") + pa_m(0, 0) + pa_m(20, 0) + pa_m(0, 20) + pa_m(0, 0) + kIp},
        {"scale and shifts act on the vertices",
         fill_drawing(4, attrs(0, 0), {kTriangle}),
         {"-z500", "-x3", "-y-4"},
         special("sh 0.3") + pa(3, -4) + pa(13, -4) + pa(3, 6) + pa(3, -4) + kIp},
    };
    for (const FillCase& c : cases) expect_fill(c);
}

TEST(ConvertFill, OutlinesBehindTheFillAndCutByTheEndOfTheFile) {
    // A fill record with one table word is 30 bytes; its outline follows it
    // (a positive word) and ends the file after one of its two vertices.
    DrawingBuilder d;
    uint32_t at = d.next_offset();
    // The fill is given the place of an outline that does not exist yet. The outline has to come
    // last, since the second vertex must fall past the end of the file.
    d.list(d.place_fill(0, attrs(0, 0), {at + 30}));
    ASSERT_EQ(d.place(polyline_count(0, attrs(0, 0), 2, {{3, 3}})), at + 30);
    // The vertex that is not there reads as (-1,-1) and maps to (-2,-2). It differs from the first
    // one, so the closing vertex (6,6) follows.
    expect_fill({"behind", d.bytes(), {}, special("sh 1.0") + pa(6, 6) + pa(-2, -2) + pa(6, 6) + kIp,
                 {cut_warning(1)}});
}

TEST(ConvertFill, AnOutlineOffsetBehindTheEndOfTheFileReadsMinusOne) {
    // Count -1 is 65535 vertices, all (-1, -1): one vertex, and no closing.
    Bytes r = record(10);
    r.resize(28, 0);
    // One outline in the table. The record is put together by hand because its table word must
    // lead to no placed record.
    set16(r, 6, 1);
    r[16] = 0;
    r[17] = static_cast<uint8_t>(attrs(0, 0));
    // The largest positive 16-bit offset, far past the end of this small file. However many
    // vertices are then read from there, just one warning is expected.
    put16(r, 32767);
    DrawingBuilder d;
    d.add(r);
    expect_fill({"outside", d.bytes(), {}, special("sh 1.0") + pa(-2, -2) + kIp, {cut_warning(1)}});
}

TEST(ConvertFill, InsideAGroupAndBeforeAnyPen) {
    // A fill neither writes nor sets the pen: the line after it writes pn.
    DrawingBuilder d;
    uint32_t o = d.place(outline(kTriangle));
    uint32_t fill = d.place_fill(10, attrs(1, 0), {o});
    uint32_t l = d.place(line(0, attrs(0, 0), {0, 0}, {1, 0}));
    // The fill comes first in the group. Its packed width is 0, the same as the line's, so a fill
    // that set the pen would make the expected pn 6 disappear.
    d.list(d.place_group({fill, l}));
    RunResult r = convert(d.bytes(), {"-c"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              framed(sjs<"% \t(11)部品(図形数2):\n% \t\t(10)塗りつぶし:赤\n">() +
                         special("sh 0.9", 2) + pa(0, 0, 2) + pa(20, 0, 2) + pa(0, 20, 2) +
                         pa(0, 0, 2) + special("ip", 2) + sjs<"% \t\t( 1)直線:青\n">() +
                         "\t\t\\special{pn 6}%" + sjs<" 細線\n">() + pa(0, 0, 2) + pa(2, 0, 2) +
                         special("fp", 2),
                     1, {"-c"}));
}

}  // namespace
