// Damaged drawings: one drawing cut at points through its header, its
// directory and each kind of record, and what each cut is told as.
#include <gtest/gtest.h>

#include "harness.h"
#include "text/sjis.h"
#include "../batch/batch_fixture.h"
#include "../writers/tpic/element_output.h"

using namespace kestrode::build;
using namespace kestrode::testing;

namespace {

// Five top-level elements: a line, a polyline, a text, a group of one arc
// (placed before the group) and an image. Offsets are kept for the cuts.
struct Sample {
    Bytes bytes;
    std::size_t line, polyline, text, group, image;
};

Sample sample() {
    DrawingBuilder d;
    d.title = "cut";
    constexpr std::size_t base = 512 + 12 * 5;
    Sample s{};
    s.line = base + d.add(line(0, attrs(1, 1), {0, 0}, {100, 100}), {0, 0, 100, 100});
    s.polyline = base + d.add(polyline(1, attrs(2, 0), {{0, 0}, {50, 0}, {50, 50}}), {0, 0, 50, 50});
    s.text = base + d.add(text({0, 0, 100, 20}, 0, "abcdef"), {0, 0, 100, 20});
    uint32_t child = d.place(arc(0, attrs(0, 0), {20, 20}, 10, 5, 0, 90, 30));
    s.group = base + d.place_group({child});
    d.list(static_cast<uint32_t>(s.group - base), {10, 15, 30, 25});
    s.image = base + d.add(image({0, 0, 16, 16}, 16, 2, pack(Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})),
                           {0, 0, 16, 16});
    s.bytes = d.bytes();
    return s;
}

TEST(Damage, CutsAtPointsThroughTheDrawing) {
    const Sample s = sample();
    struct Case {
        const char* where;
        std::size_t size;
        std::vector<std::string> warnings;
        std::string fatal = {};  // the message that ends the run behind them
    };
    const Case cases[] = {
        {"in the header, 40 bytes", 40, {header_warning(40), directory_warning(5, 0), outside_warning(5)}},
        {"behind the title, before the directory", 500, {directory_warning(5, 0), outside_warning(5)}},
        {"in the third directory entry", 512 + 12 * 2 + 6, {directory_warning(5, 2), outside_warning(5)}},
        {"behind the directory", 512 + 12 * 5, {outside_warning(5)}},
        {"in the line's coordinates", s.line + 8, {outside_warning(4), cut_warning(1)}},
        {"in the polyline's vertices", s.polyline + 12, {outside_warning(3), cut_warning(1)}},
        {"in the text's bytes", s.text + 84 + 3, {outside_warning(2), cut_warning(1)}},
        // The group's one child entry is gone: the child counts as outside,
        // and its -1 leads to a "point" of kind 11, the group's own kind.
        {"in the group's child list", s.group + 29, {outside_warning(1)},
         sjs<"! 点種 に関して不正な値が指定されました(11)\n">()},
        {"in the image's bitmap", s.image + 44, {cut_warning(1)}},
        {"nothing cut", s.bytes.size(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_LE(c.size, s.bytes.size());
        Bytes cut(s.bytes.begin(), s.bytes.begin() + static_cast<std::ptrdiff_t>(c.size));
        for (std::string format : {"tpic", "tikz", "svg"}) {
            SCOPED_TRACE(format);
            ScratchDir dir;
            RunResult r = convert(dir, cut, {"--format=" + format});
            EXPECT_EQ(r.status, c.fatal.empty() ? 0 : 1);
            std::string expected;
            for (const std::string& w : c.warnings) expected += dir.file("T.DRH") + ": " + w + "\n";
            EXPECT_EQ(r.err, expected + c.fatal);
            // --strict changes the status alone.
            ScratchDir strict_dir;
            RunResult strict = convert(strict_dir, cut, {"--format=" + format, "--strict"});
            EXPECT_EQ(strict.status, c.warnings.empty() && c.fatal.empty() ? 0 : 1);
            EXPECT_EQ(strict.out, r.out);
            EXPECT_EQ(take_warnings(strict.err), c.warnings);
        }
    }
}

// -i reads the header and the directory only, and tells what they lack.
TEST(Damage, SummaryOnlyTellsTheHeaderAndDirectory) {
    const Sample s = sample();
    Bytes cut(s.bytes.begin(), s.bytes.begin() + 512 + 12 * 2 + 6);
    RunResult r = convert(cut, {"-i"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(take_warnings(r.err), std::vector<std::string>{directory_warning(5, 2)});
    EXPECT_EQ(r.err, "");
}

// A record pointing before the start or far behind the end of a whole file.
TEST(Damage, RecordsPointingOutsideAWholeFile) {
    DrawingBuilder d;
    d.add(line(0, attrs(0, 0), {0, 0}, {10, 10}));
    d.list_raw(0xFFFFF000u, {});  // data_base - 4096: before the start
    d.list_raw(0x7FFF0000u, {});  // far behind the end
    RunResult r = convert(d.bytes(), {});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(take_warnings(r.err), std::vector<std::string>{outside_warning(2)});
    EXPECT_EQ(r.err, "");
}

// A batch tells each damaged drawing in its block, counts it in its
// summary, and fails with --strict only.
TEST(Damage, BatchCountsDamagedDrawings) {
    const Sample s = sample();
    ScratchDir dir;
    dir.write("CUT.DRH", Bytes(s.bytes.begin(), s.bytes.begin() + static_cast<std::ptrdiff_t>(s.image + 44)));
    dir.write("GOOD.DRH", s.bytes);
    for (bool strict : {false, true}) {
        SCOPED_TRACE(strict);
        std::vector<std::string> args{"--format=svg", "--output-dir=" + dir.file(strict ? "strict" : "out"),
                                      dir.file("CUT.DRH"), dir.file("GOOD.DRH")};
        if (strict) args.push_back("--strict");
        RunResult r = run_batch_args(args);
        EXPECT_EQ(r.status, strict ? 1 : 0);
        EXPECT_EQ(r.err, dir.file("CUT.DRH") + ": " + cut_warning(1) + "\n" + summary_line(2, 0, 1) + "\n");
        EXPECT_TRUE(dir.exists(strict ? "strict/CUT.svg" : "out/CUT.svg"));
    }
}

}  // namespace
