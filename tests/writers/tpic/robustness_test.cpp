// Broken drawings built to cost the most: deep nesting, shared sub-groups,
// counts past the end of the file, huge images, many directory entries at
// one heavy record. Each must end in bounded work with a defined status,
// and its output must stay within the documented bound of about 8 bytes a
// unit of the work allowance (2^24 + 16 units a byte of the file).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/output.h"
#include "driver/run.h"
#include "element_output.h"
#include "harness.h"

namespace kestrode::testing {
namespace {

using namespace build;

const std::string kTooMuchWork = sjs<"! 図形の参照が多すぎます(壊れたファイルです)\n">();

// The output behind the six summary lines.
std::string body(const RunResult& r) {
    std::size_t at = 0;
    for (int i = 0; i < 7; ++i) at = r.out.find('\n', at) + 1;
    return r.out.substr(at);
}

uint64_t allowance(const Bytes& file) { return (uint64_t{1} << 24) + 16 * uint64_t(file.size()); }

struct Counted {
    int status = -1;
    std::string err;
    uint64_t out_bytes = 0;
    std::vector<std::string> files;
};

// A run whose standard output is counted, not kept: the worst cases write
// more than a test wants to hold.
Counted run_counted(const Bytes& drawing, std::vector<std::string> options) {
    ScratchDir dir;
    dir.write("T.DRH", drawing);
    options.insert(options.begin(), "kestrode");
    options.push_back(dir.file("T.DRH"));
    Counted c;
    {
        Writer out;
        Writer err(&c.err);
        RunIo io{out, err, dir.path() + "/"};
        c.status = run(options, io);
        c.out_bytes = out.bytes_written();
    }
    c.files = dir.list();
    return c;
}

// Each level lists the one below `fan` times: fan^levels visits of the leaf.
uint32_t shared_levels(DrawingBuilder& d, uint32_t leaf, int levels, int fan) {
    uint32_t child = leaf;
    for (int l = 0; l < levels; ++l) child = d.place_group(std::vector<uint32_t>(fan, child));
    return child;
}

std::vector<Vertex> zigzag(int n) {
    std::vector<Vertex> v;
    for (int i = 0; i < n; ++i) v.push_back({static_cast<int16_t>(i), static_cast<int16_t>(i % 7)});
    return v;
}

TEST(Robustness, DeepChainOfGroupsConverts) {
    // As many nested groups as 64 KiB holds; the walk keeps no call stack.
    DrawingBuilder d;
    uint32_t child = d.place(point(0, attrs(0, 0), 1, 1));
    for (int i = 0; i < 2150; ++i) child = d.place_group({child});
    d.list(child);
    Bytes file = d.bytes();
    ASSERT_LE(file.size(), 65536u);
    RunResult r = convert(file, {});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(body(r), tabs(10) + "\\special{sh 1.0}%\n" + pn(6, 10) +
                           special("ar 2 2 2 2 0.0 6.2832", 10));
}

TEST(Robustness, DeepCycleIsCutOnce) {
    // 2150 nested groups whose innermost lists the outermost.
    DrawingBuilder d;
    const uint32_t n = 2150, group_size = 30;
    uint32_t innermost = d.place_group({(n - 1) * group_size});
    uint32_t child = innermost;
    for (uint32_t i = 1; i < n; ++i) child = d.place_group({child});
    ASSERT_EQ(child, (n - 1) * group_size);
    d.list(child);
    Bytes file = d.bytes();
    RunResult r = convert(file, {"-c"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, sjs<"! 部品が自分自身を含んでいます(ファイル位置 ">() +
                         std::to_string(512 + 12 + child) + sjs<" の部品を省略します)\n">());
    // One comment line for each group, the innermost's child left out.
    std::string lines = body(r);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), std::ptrdiff_t{n});
    EXPECT_EQ(lines.substr(lines.rfind('%')), "% " + tabs(10) + sjs<"(11)部品(図形数1):\n">());
}

struct SharedCase {
    const char* name;
    std::vector<std::string> options;
    Bytes leaf;
};

// Twelve levels of eight references: 8^12 visits of the leaf, far past the
// allowance. Every leaf kind ends with the same fatal message, no banner.
TEST(Robustness, SharedSubGroupsEndAtTheAllowance) {
    const std::vector<SharedCase> cases = {
        {"point", {"-m", "-c"}, point(0, attrs(0, 0), 1, 1)},
        {"turned arc", {"-m", "-c", "-x100", "-y100"}, arc(1, attrs(2, 1), {200, 200}, 150, 80, 30, 300, 45)},
        {"line", {"-m", "-c"}, line(0, attrs(0, 2), {-30000, -30000}, {30000, 30000})},
        {"polyline", {"-m"}, polyline(0, attrs(0, 0), zigzag(2000))},
        {"empty polyline", {"-m", "-c"}, polyline(0, attrs(0, 0), {})},
        {"unsupported", {"-c"}, record(3)},
        {"text", {"-m", "-c"}, text({0, 0, 100, 20}, 3, std::string(2000, '\x01') + std::string(2000, '\xb1'), 2)},
        {"image", {}, image({0, 0, 10, 10}, 32767, 64, {})},
    };
    for (const SharedCase& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingBuilder d;
        d.list(shared_levels(d, d.place(c.leaf), 12, 8));
        Bytes file = d.bytes();
        Counted r = run_counted(file, c.options);
        EXPECT_EQ(r.status, 1);
        std::vector<std::string> warnings = take_warnings(r.err);
        // The image's empty bitmap runs out of the file at every visit.
        EXPECT_EQ(warnings, std::string(c.name) == "image" ? std::vector<std::string>{cut_warning(128)}
                                                           : std::vector<std::string>{});
        EXPECT_EQ(r.err, kTooMuchWork);
        EXPECT_LE(r.out_bytes, 8 * allowance(file));
        EXPECT_LE(r.files.size(), 10u);
    }
}

TEST(Robustness, SharedFillsAndSelfContainingLeavesEndAtTheAllowance) {
    {
        SCOPED_TRACE("fill of many empty outlines");
        DrawingBuilder d;
        uint32_t empty = d.place(outline({}));
        uint32_t fill = d.place_fill(2, attrs(0, 0), std::vector<uint32_t>(1000, empty));
        d.list(shared_levels(d, fill, 8, 8));
        Bytes file = d.bytes();
        Counted r = run_counted(file, {"-m", "-c"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, kTooMuchWork);
        EXPECT_LE(r.out_bytes, 8 * allowance(file));
    }
    {
        // A leaf that contains itself eight times: one message for each
        // skip, on standard error, and their number bounded too.
        SCOPED_TRACE("self-containing leaf");
        DrawingBuilder d;
        uint32_t self = d.next_offset();
        d.place_group(std::vector<uint32_t>(8, self));
        d.list(shared_levels(d, self, 12, 8));
        Bytes file = d.bytes();
        Counted r = run_counted(file, {"-c"});
        EXPECT_EQ(r.status, 1);
        std::string skipped = sjs<"! 部品が自分自身を含んでいます(ファイル位置 ">() +
                              std::to_string(512 + 12 + self) + sjs<" の部品を省略します)\n">();
        ASSERT_GT(r.err.size(), kTooMuchWork.size());
        EXPECT_EQ(r.err.substr(r.err.size() - kTooMuchWork.size()), kTooMuchWork);
        std::size_t skips = (r.err.size() - kTooMuchWork.size()) / skipped.size();
        EXPECT_EQ(r.err.size(), skips * skipped.size() + kTooMuchWork.size());
        EXPECT_EQ(r.err.substr(0, skipped.size()), skipped);
        EXPECT_LE(skips * 64, allowance(file));
        EXPECT_LE(r.out_bytes, 8 * allowance(file));
    }
}

TEST(Robustness, ManyEntriesAtOneHeavyRecord) {
    // 2600 directory entries name one polyline of 8192 vertices (64 KiB).
    DrawingBuilder d;
    uint32_t heavy = d.place(polyline(0, attrs(0, 0), zigzag(8192)));
    for (int i = 0; i < 2600; ++i) d.list(heavy);
    Bytes file = d.bytes();
    ASSERT_LE(file.size(), 65536u);
    Counted r = run_counted(file, {"-m"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kTooMuchWork);
    EXPECT_LE(r.out_bytes, 8 * allowance(file));
}

TEST(Robustness, CountsPastTheEndOfTheFile) {
    {
        // Every vertex past the end reads (-1, -1) and repeats the one before.
        SCOPED_TRACE("polyline of 65535 vertices in 16 bytes");
        RunResult r = convert(drawing_of({polyline_count(0, attrs(0, 0), 65535, {{3, 4}})}), {});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(take_warnings(r.err), std::vector<std::string>{cut_warning(1)});
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(body(r), pn(6) + pa(6, 8) + pa(-2, -2) + special("fp"));
    }
    {
        // 65535 outline words past the end, all -1: the outline starts 2
        // bytes before the fill and its vertex count is the fill's word at
        // +4, 0. Each outline still writes its sh and ip lines.
        SCOPED_TRACE("fill of 65535 outlines");
        DrawingBuilder d;
        d.add(polyline(0, attrs(0, 0), {{1, 1}}));
        Bytes fill = record(10, Bytes(24, 0));
        set16(fill, 6, 65535);
        fill[17] = static_cast<uint8_t>(attrs(0, 0));
        d.add(fill);
        Bytes file = d.bytes();
        Counted r = run_counted(file, {});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(take_warnings(r.err), std::vector<std::string>{cut_warning(1)});
        EXPECT_EQ(r.err, "");
        EXPECT_LE(r.out_bytes, 8 * allowance(file));
    }
    {
        SCOPED_TRACE("text of 65535 bytes behind 65535 entries");
        Bytes t = text_with_length({0, 0, 100, 20}, 0, "ab", 0, 65535);
        set16(t, 20, 65535);
        Counted r = run_counted(drawing_of({t}), {});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(take_warnings(r.err), std::vector<std::string>{cut_warning(1)});
        EXPECT_EQ(r.err, "");
        EXPECT_LT(r.out_bytes, 1000u);
    }
    {
        // 32767 children past the end: each child word reads -1, the record
        // 2 bytes before the group, whose kind word is the group's prefix 0:
        // a point whose kind byte is the group's own kind, 11.
        SCOPED_TRACE("group of 32767 children");
        Bytes group = record(11, Bytes(24, 0));
        set16(group, 6, 32767);
        RunResult r = convert(drawing_of({group}), {});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(take_warnings(r.err), std::vector<std::string>{outside_warning(1)});
        EXPECT_EQ(r.err, sjs<"! 点種 に関して不正な値が指定されました(11)\n">());
    }
    {
        SCOPED_TRACE("directory of 32767 entries in a short file");
        DrawingBuilder d;
        d.add(point(0, attrs(0, 0), 1, 1));
        Bytes file = d.bytes();
        set16(file, 32, 32767);
        Counted r = run_counted(file, {"-c"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(take_warnings(r.err), (std::vector<std::string>{directory_warning(32767, 1), outside_warning(32767)}));
        EXPECT_EQ(r.err, "");
        EXPECT_LE(r.out_bytes, 8 * allowance(file));
    }
}

TEST(Robustness, LargestImageThatTheAllowanceLets) {
    // 4096 bytes a row, 8191 rows at half a unit a byte: just below 2^24
    // units, from 40 bytes of record.
    ScratchDir dir;
    RunResult r = convert(dir, drawing_of({image({0, 0, 10, 10}, 32767, 8191, {})}), {});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(take_warnings(r.err), std::vector<std::string>{cut_warning(1)});
    EXPECT_EQ(r.err, "");
    ASSERT_TRUE(dir.exists("T.pbm"));
    std::string pbm = dir.read("T.pbm");
    const std::string head = "P4\n# Image generated by kestrode\n32767 8191\n";
    EXPECT_EQ(pbm.size(), head.size() + 4096u * 8191u);
    EXPECT_EQ(pbm.substr(0, head.size()), head);
    // Past the end every byte reads -1, all pixels set, written inverted.
    EXPECT_EQ(pbm.find_first_not_of('\0', head.size()), std::string::npos);
}

}  // namespace
}  // namespace kestrode::testing
