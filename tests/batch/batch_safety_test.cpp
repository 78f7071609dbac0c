// Output directories kept safe: a batch replaces only files it wrote
// itself (or anything, with --force), and a directory that takes no files
// ends the run once, with its reason.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "batch_fixture.h"
#include "text/sjis.h"

using namespace kestrode::build;
using namespace kestrode::testing;
using kestrode::sj;
namespace fs = std::filesystem;

namespace {

std::string foreign(const std::string& path) {
    return path + std::string(sj<" は kestrode が書いたファイルではないので置き換えません(--force で置き換えます)">());
}

// Someone's files where outputs would go, of every kind a run writes: a
// TikZ file, its image, a tpic image, an SVG that is a link, the gallery.
// Each is left alone and named, its drawing fails and leaves nothing; the
// others convert; the run's own outputs are replaced again later, and
// --force replaces the others.
TEST(BatchSafety, FilesKestrodeDidNotWriteAreLeftAlone) {
    struct Case {
        std::string format, in_the_way, drawing;
    };
    const Case cases[] = {
        {"tikz", "a/FIG.tex", "a/FIG.DRH"},
        {"tikz", "a/FIG-1.png", "a/FIG.DRH"},
        {"tpic", "a/FIG.pbm", "a/FIG.DRH"},
        {"svg", "a/FIG.svg", "a/FIG.DRH"},
        {"svg", "index.html", ""},
        {"tikz", "a/FIG.svg", "a/FIG.DRH"},  // the gallery's picture
        {"tikz", "index.html", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format + " " + c.in_the_way);
        ScratchDir dir;
        dir.write("in/a/FIG.DRH", small_drawing("fig", 2, true));
        dir.write("in/OTHER.DRH", small_drawing("other", 1, true));
        const Bytes notes{'m', 'y', ' ', 'n', 'o', 't', 'e', 's', '\n'};
        dir.write("notes.txt", notes);
        if (c.in_the_way == "a/FIG.svg") {
            fs::create_directories(dir.file("out/a"));
            fs::create_symlink(dir.file("notes.txt"), dir.file("out/a/FIG.svg"));
        } else {
            dir.write("out/" + c.in_the_way, notes);
        }
        std::vector<std::string> args{"--format=" + c.format, "--output-dir=" + dir.file("out"), dir.file("in")};
        RunResult r = run_batch_args(args);
        EXPECT_EQ(r.status, 1);
        std::vector<std::string> lines = lines_of(r.err);
        ASSERT_EQ(lines.size(), c.drawing.empty() ? 1u : 2u) << r.err;
        std::string head = c.drawing.empty() ? "" : dir.file("in/" + c.drawing) + ": ";
        EXPECT_EQ(lines[0], head + "! " + foreign(dir.file("out/" + c.in_the_way)));
        if (!c.drawing.empty()) {
            EXPECT_EQ(lines[1], summary_line(2, 1, 0));
        }
        EXPECT_EQ(dir.read("out/" + c.in_the_way), "my notes\n");
        EXPECT_EQ(dir.read("notes.txt"), "my notes\n");
        const std::string ext = c.format == "svg" ? ".svg" : ".tex";
        EXPECT_TRUE(dir.exists("out/OTHER" + ext));
        if (!c.drawing.empty()) {
            // The failed drawing left none of its files.
            for (const auto& e : fs::directory_iterator(dir.file("out/a")))
                EXPECT_EQ(e.path().filename().string(), fs::path(c.in_the_way).filename().string());
        }
        // A second run replaces what the first wrote, quietly but for the
        // same refusal; --force replaces the rest.
        RunResult again = run_batch_args(args);
        EXPECT_EQ(again.err, r.err);
        args.push_back("--force");
        RunResult forced = run_batch_args(args);
        EXPECT_EQ(forced.status, 0) << forced.err;
        EXPECT_EQ(forced.err, "");
        EXPECT_EQ(dir.read("notes.txt"), "my notes\n");  // a link is replaced, not written through
        EXPECT_NE(dir.read("out/" + c.in_the_way), "my notes\n");
        EXPECT_FALSE(fs::is_symlink(dir.file("out/" + c.in_the_way)));
    }
}

// A run as a user who may not write the output directory (root is made
// nobody for it): one message with its reason, however many drawings.
TEST(BatchSafety, UnwritableDirectoryEndsTheRunOnce) {
    ScratchDir dir;
    ::chmod(dir.path().c_str(), 0755);
    std::vector<std::string> args{"--jobs=3", "--format=svg", "--output-dir=" + dir.file("out")};
    for (int i = 0; i < 12; ++i) {
        std::string name = std::to_string(i) + ".DRH";
        dir.write(name, small_drawing("f", 1, true));
        args.push_back(dir.file(name));
    }
    ::mkdir(dir.file("out").c_str(), 0755);
    if (::geteuid() != 0) ::chmod(dir.file("out").c_str(), 0555);
    RunResult r = run_unprivileged(args);
    if (r.status == 126) GTEST_SKIP() << "cannot run as another user here";
    ::chmod(dir.file("out").c_str(), 0755);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string(sj<"! ">()) + dir.file("out") + std::string(sj<" に書き込めません(権限がありません)\n">()));
    EXPECT_TRUE(fs::is_empty(dir.file("out")));
}

// A folder below the output directory that takes no files fails its own
// drawings, each naming it, and the rest go on.
TEST(BatchSafety, UnwritableFolderBelowFailsItsDrawings) {
    ScratchDir dir;
    ::chmod(dir.path().c_str(), 0755);
    for (const char* name : {"in/A.DRH", "in/ro/B.DRH", "in/ro/C.DRH"}) dir.write(name, small_drawing("t", 1));
    fs::create_directories(dir.file("out/ro"));
    ::chmod(dir.file("out").c_str(), 0777);
    if (::geteuid() != 0) ::chmod(dir.file("out/ro").c_str(), 0555);
    RunResult r = run_unprivileged({"--jobs=1", "--output-dir=" + dir.file("out"), dir.file("in")});
    ::chmod(dir.file("out/ro").c_str(), 0755);
    if (r.status == 126) GTEST_SKIP() << "cannot run as another user here";
    EXPECT_EQ(r.status, 1);
    const std::string refused = ": ! " + dir.file("out/ro") + std::string(sj<" に書き込めません(権限がありません)">());
    EXPECT_EQ(lines_of(r.err), (std::vector<std::string>{dir.file("in/ro/B.DRH") + refused,
                                                         dir.file("in/ro/C.DRH") + refused, summary_line(3, 2, 0)}));
    EXPECT_TRUE(dir.exists("out/A.tex"));
}

}  // namespace
