// The walk: order, indentation, groups and kinds without converter.
#include <gtest/gtest.h>

#include "harness.h"
#include "text/sjis.h"

using namespace kestrode::build;
using namespace kestrode::testing;
using kestrode::sj;

namespace {

// A drawing's output without its six summary lines.
std::string body(const RunResult& r) {
    std::size_t at = 0;
    // Each pass moves to the start of the next line, so seven passes drop seven lines. If a line
    // end is not found, npos + 1 wraps to 0 and the search starts again from the front, so a short
    // output gives a wrong body rather than an exception.
    for (int i = 0; i < 7; ++i) at = r.out.find('\n', at) + 1;
    return r.out.substr(at);
}

// The caller passes the number as printed, padded to two characters: " 2", "12" or "-1".
std::string unsupported(const std::string& tabs, const char* kind) {
    return std::string("% ") + tabs + std::string(sj<"図形番号(">()) + kind + std::string(sj<") => 未対応\n">());
}

// Unlike a kind number, the count is printed without padding, and a negative one appears as it is.
std::string group_comment(const std::string& tabs, int count) {
    return "% " + tabs + std::string(sj<"(11)部品(図形数">()) + std::to_string(count) + "):\n";
}

}  // namespace

TEST(Dispatch, UnsupportedKinds) {
    DrawingBuilder d;
    // 0xFFFF is printed as -1, so the kind word is read as a signed 16-bit value.
    for (int kind : {2, 3, 5, 7, 8, 9, 12, 19, 22, 0xFFFF}) d.add(record(kind));
    d.list_raw(0x7FFFFFF0, {});  // a kind word behind the end of the file reads -1
    RunResult r = convert(d.bytes(), {"-c"});
    EXPECT_EQ(body(r), unsupported("\t", " 2") + unsupported("\t", " 3") + unsupported("\t", " 5") +
                           unsupported("\t", " 7") + unsupported("\t", " 8") + unsupported("\t", " 9") +
                           unsupported("\t", "12") + unsupported("\t", "19") + unsupported("\t", "22") +
                           unsupported("\t", "-1") + unsupported("\t", "-1"));
    EXPECT_EQ(body(convert(d.bytes(), {})), "");  // nothing without -c
}

// Children are written in the order of the group's table, not in file order, and each level adds
// one TAB. A count of 0 or -4 still gives the group's comment but no children.
TEST(Dispatch, GroupsNestAndIndent) {
    DrawingBuilder d;
    uint32_t before = d.place(record(3));  // a child that lies before its group
    uint32_t a = d.place(record(5));
    uint32_t inner = d.place_group({a});
    uint32_t empty = d.place_group({});
    uint32_t negative = d.place_group({}, -4);
    d.add(record(2));
    d.list(d.place_group({before, inner, empty, negative}));
    d.add(record(7));
    RunResult r = convert(d.bytes(), {"-c"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(body(r), unsupported("\t", " 2") + group_comment("\t", 4) + unsupported("\t\t", " 3") +
                           group_comment("\t\t", 1) + unsupported("\t\t\t", " 5") +
                           group_comment("\t\t", 0) + group_comment("\t\t", -4) +
                           unsupported("\t", " 7"));
    EXPECT_EQ(body(convert(d.bytes(), {})), "");
}

TEST(Dispatch, ChildOffsetsCountInWordsFromTheGroup) {
    // Offsets 20 and -10 put the children 40 bytes behind and 20 before the group.
    DrawingBuilder d;
    uint32_t group_at = 40;
    d.place(Bytes(20, 0));
    d.place(record(3));  // at 20
    while (d.next_offset() < group_at) d.place(Bytes(2, 0));
    Bytes g = record(11);
    g.resize(28, 0);
    // The child count sits at byte 6, and the table of signed 16-bit offsets starts after the 28
    // bytes of the header. In bytes, the offsets lead to 40 + 20 * 2 = 80 and 40 - 10 * 2 = 20.
    set16(g, 6, 2);
    put16(g, 20);
    put16(g, -10);
    d.place(g);  // at 40; its child 20 words on is at 80
    while (d.next_offset() < 80) d.place(Bytes(2, 0));
    d.place(record(9));
    d.list(group_at);
    // Kind 9 comes first because its offset is first in the table, although it lies later in the
    // file.
    EXPECT_EQ(body(convert(d.bytes(), {"-c"})),
              group_comment("\t", 2) + unsupported("\t\t", " 9") + unsupported("\t\t", " 3"));
}

TEST(Dispatch, DeepNestingKeepsTenTabs) {
    DrawingBuilder d;
    uint32_t child = d.place(record(3));
    // Builds from the inside out: each new group holds the one before it, so the last one placed
    // is the outermost and the only one listed.
    for (int level = 0; level < 12; ++level) child = d.place_group({child});
    d.list(child);
    std::string expected;
    // Depths 11 and 12 get the same ten TABs as depth 10, and so does the leaf at depth 13.
    for (int depth = 1; depth <= 12; ++depth) expected += group_comment(std::string(std::min(depth, 10), '\t'), 1);
    expected += unsupported(std::string(10, '\t'), " 3");
    EXPECT_EQ(body(convert(d.bytes(), {"-c"})), expected);
}

// The middle line has the same width as the first and writes no pn although it is in a group. The
// third changes the width and does write one.
TEST(Dispatch, PenWidthCarriesAcrossGroups) {
    DrawingBuilder d;
    d.add(line(0, attrs(0, 1), {0, 0}, {1, 0}));
    uint32_t c = d.place(line(0, attrs(0, 1), {0, 0}, {0, 1}));
    d.list(d.place_group({c}));
    d.add(line(0, attrs(0, 0), {0, 0}, {1, 1}));
    EXPECT_EQ(body(convert(d.bytes(), {})),
              "\t\\special{pn 12}%\n\t\\special{pa 0 0}%\n\t\\special{pa 2 0}%\n\t\\special{fp}%\n"
              "\t\t\\special{pa 0 0}%\n\t\t\\special{pa 0 2}%\n\t\t\\special{fp}%\n"
              "\t\\special{pn 6}%\n\t\\special{pa 0 0}%\n\t\\special{pa 2 2}%\n\t\\special{fp}%\n");
}

TEST(Dispatch, SelfContainingGroupsAreSkipped) {
    // Directly, and through another group; a group used twice side by side is no cycle.
    DrawingBuilder d;
    // Taken before the group is placed, so that the group can name its own offset as its child.
    uint32_t self = d.next_offset();
    d.place_group({self});
    uint32_t outer = d.next_offset();
    uint32_t inner = outer + 34;  // behind the outer group (30 bytes) and the leaf (4)
    d.place_group({inner});
    uint32_t leaf = d.place(record(3));
    uint32_t placed = d.place_group({outer, leaf});
    // The outer group already points to the computed offset. If the record sizes ever changed, it
    // would lead somewhere else and the rest of the test would mean nothing, so the test stops
    // here.
    ASSERT_EQ(placed, inner);
    uint32_t shared = d.place_group({leaf});
    d.list(self);
    d.list(outer);
    d.list(d.place_group({shared, shared}));
    d.add(record(5));
    RunResult r = convert(d.bytes(), {"-c"});
    EXPECT_EQ(r.status, 0);
    // The message gives a position in the file, not in the data: 512 bytes, then 12 bytes for each
    // of the 4 top-level entries, then the data offset. Listing another element in this test means
    // changing the 4.
    auto skipped = [](uint32_t data_offset) {
        return std::string(sj<"! 部品が自分自身を含んでいます(ファイル位置 ">()) +
               std::to_string(512 + 12 * 4 + data_offset) + std::string(sj<" の部品を省略します)\n">());
    };
    EXPECT_EQ(r.err, skipped(self) + skipped(outer));
    // A skipped group writes no second comment, and its siblings go on: the leaf after the
    // reference back to the outer group still appears, at three TABs.
    EXPECT_EQ(body(r), group_comment("\t", 1) + group_comment("\t", 1) + group_comment("\t\t", 2) +
                           unsupported("\t\t\t", " 3") + group_comment("\t", 2) +
                           group_comment("\t\t", 1) + unsupported("\t\t\t", " 3") +
                           group_comment("\t\t", 1) + unsupported("\t\t\t", " 3") +
                           unsupported("\t", " 5"));
}
