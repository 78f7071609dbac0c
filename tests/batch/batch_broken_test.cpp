// Broken drawings next to good ones in one batch: each drawing fares as it
// does alone. One that fails alone fails in the batch with its messages
// headed by its name and leaves no file; one that converts alone converts
// to the same bytes and side files.
#include <gtest/gtest.h>

#include "batch_fixture.h"

using namespace kestrode::build;
using namespace kestrode::testing;

namespace {

// The whole drawing and the one that breaks after its image come first, then seven cuts, the
// copies with one spoilt byte, and last a good drawing that has to convert after all the broken
// ones.
std::vector<Bytes> variants() {
    using namespace kestrode::build;
    DrawingBuilder d;
    d.title = "whole";
    d.add(line(0, attrs(1, 1), {0, 0}, {800, 600}), {0, 0, 800, 600});
    d.add(image({0, 0, 500, 50}, 8, 1, pack({0x5A, 0, 0})), {0, 0, 500, 50});
    d.add(text({100, 100, 900, 200}, 0, "text"), {100, 100, 900, 200});
    d.add(arc(0, attrs(2, 0), {400, 400}, 300, 200, 0, 2700, 0), {100, 200, 700, 600});
    Bytes whole = d.bytes();
    std::vector<Bytes> out{whole, broken_after_image()};
    // Cut short anywhere, and single bytes spoilt through the header, the
    // directory and the records.
    for (std::size_t cut : {std::size_t{0}, std::size_t{10}, std::size_t{20}, std::size_t{200}, std::size_t{520},
                            whole.size() / 2, whole.size() - 3})
        out.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(std::min(cut, whole.size())));
    // Spreads about 23 spoilt copies evenly over the drawing, whatever its size. The drawing must
    // have at least 23 bytes, or the step would be 0 and the loop endless.
    for (std::size_t at = 14; at < whole.size(); at += whole.size() / 23) {
        Bytes b = whole;
        // XOR with a nonzero mask changes the byte whatever it held: 0x00 becomes 0xA5.
        b[at] = static_cast<uint8_t>(b[at] ^ 0xA5);
        out.push_back(b);
    }
    out.push_back(small_drawing("good", 4, true));
    return out;
}

// For each format, converts every variant alone in a directory of its own, then all of them in one
// batch with four jobs, and takes the single runs as the expected result.
TEST(BatchBroken, EachDrawingFaresAsAlone) {
    const std::vector<Bytes> drawings = variants();
    for (std::string format : {"tpic", "tikz", "svg"}) {
        SCOPED_TRACE(format);
        ScratchDir dir;
        std::vector<std::string> args{"--format=" + format, "--jobs=4", "--output-dir=" + dir.file("out")};
        std::vector<RunResult> alone;
        std::vector<std::vector<std::string>> alone_files;
        for (std::size_t i = 0; i < drawings.size(); ++i) {
            // Counting from 10 gives stems of equal length, V10, V11 and so on, so that no stem is
            // the start of another in the prefix match below.
            std::string name = "V" + std::to_string(10 + i) + ".DRH";
            ScratchDir single;
            alone.push_back(convert(single, drawings[i], {"--format=" + format}, name));
            std::vector<std::string> files;
            // What the single run left besides its input are the side files; the drawing itself is
            // in its captured output.
            for (const std::string& f : single.list())
                if (f != name) files.push_back(f);
            alone_files.push_back(files);
            dir.write(name, drawings[i]);
            args.push_back(dir.file(name));
        }
        RunResult r = run_batch_args(args);
        const std::string ext = format == "svg" ? ".svg" : ".tex";
        const std::vector<std::string> present = names_in(dir.file("out"));
        bool any_failed = false;
        int failed = 0, damaged = 0;
        for (std::size_t i = 0; i < drawings.size(); ++i) {
            std::string stem = "V" + std::to_string(10 + i);
            SCOPED_TRACE(stem);
            // Its warnings, as alone, headed by its name.
            const std::vector<std::string> warnings = take_warnings(alone[i].err);
            for (const std::string& w : warnings)
                EXPECT_NE(r.err.find(dir.file(stem + ".DRH") + ": " + w + "\n"), std::string::npos) << w;
            // A failed drawing counts as failed only, even when it also gave warnings.
            if (alone[i].status != 0)
                ++failed;
            else if (!warnings.empty())
                ++damaged;
            std::vector<std::string> mine;
            for (const std::string& f : present)
                if (f.rfind(stem, 0) == 0) mine.push_back(f);
            if (alone[i].status != 0) {
                any_failed = true;
                EXPECT_EQ(mine, std::vector<std::string>{}) << "a failed drawing left files";
                EXPECT_NE(r.err.find(dir.file(stem + ".DRH") + ": ! "), std::string::npos) << r.err;
                continue;
            }
            std::vector<std::string> expected = alone_files[i];
            // The batch writes to a file what the single run sent to standard output, so that name
            // joins the side files.
            expected.push_back(stem + ext);
            if (format == "tikz") expected.push_back(stem + ".svg");  // the gallery's picture
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(mine, expected);
            // Drops the image directory macro, which the batch adds to TikZ output, before
            // comparing bytes.
            EXPECT_EQ(as_single_run(dir.read("out/" + stem + ext)), alone[i].out);
        }
        // Guards the test itself: without a failing variant, and a damaged one below, those paths
        // would go unchecked.
        EXPECT_TRUE(any_failed);
        EXPECT_EQ(r.status, any_failed ? 1 : 0);
        // names_in lists hidden entries too, so a leftover dot file would show here.
        for (const std::string& f : present) EXPECT_NE(f[0], '.') << f;
        std::vector<std::string> lines = lines_of(r.err);
        EXPECT_GT(damaged, 0);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), summary_line(static_cast<int>(drawings.size()), failed, damaged));
        // With the summary gone, each remaining line must start with a drawing's path; their order
        // is left open, as four jobs may finish in any order.
        lines.pop_back();
        for (const std::string& line : lines) EXPECT_EQ(line.rfind(dir.path() + "/V", 0), 0u) << line;
    }
}

}  // namespace
