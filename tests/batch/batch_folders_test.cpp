// Folders as batch input: what a walk takes, in which order, and where
// the outputs land below the output directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "batch_fixture.h"
#include "text/sjis.h"

using namespace kestrode::build;
using namespace kestrode::testing;
using kestrode::sj;
namespace fs = std::filesystem;

namespace {

// Every file below `dir`, as paths relative to it, sorted.
std::vector<std::string> tree_of(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (!e.is_directory()) names.push_back(fs::relative(e.path(), dir).string());
    std::sort(names.begin(), names.end());
    return names;
}

// One tree with what archives hold: drawings in either case of extension,
// hidden entries, other files, a folder named like a drawing, an empty
// folder, a link loop and a link that leads nowhere.
TEST(BatchFolders, WalkTakesDrawingsAndMirrorsTheTree) {
    ScratchDir dir;
    Bytes drawing = small_drawing("t", 1);
    for (const char* name : {"a/A.DRH", "a/b.drh", "a/.hidden.DRH", "a/.old/X.DRH", "a/notes.txt", "a/1994/FIG.DRH",
                             "a/1994/fig.Drh", "a/1994/05/DEEP.DRH", "a/sub.DRH/IN.DRH", "a/x.drh.bak"})
        dir.write(name, drawing);
    fs::create_directory(dir.file("a/empty"));
    fs::create_directory_symlink("..", dir.file("a/1994/up"));
    fs::create_symlink("nowhere.drh", dir.file("a/gone.drh"));
    ASSERT_EQ(::mkfifo(dir.file("a/pipe.drh").c_str(), 0644), 0);  // opened, it must not wait for a writer
    // One worker: the blocks come in the order of the walk.
    RunResult r = run_batch_args({"--jobs=1", "--output-dir=" + dir.file("out"), dir.file("a")});
    EXPECT_EQ(r.status, 1);  // gone.drh and pipe.drh cannot be opened
    EXPECT_EQ(tree_of(dir.file("out")), (std::vector<std::string>{"1994/05/DEEP.tex", "1994/FIG.tex",
                                                                  "1994/fig-2.tex", "A.tex", "b.tex",
                                                                  "sub.DRH/IN.tex"}));
    // Converted as a single run of the same file would.
    ScratchDir single;
    EXPECT_EQ(dir.read("out/1994/fig-2.tex"), convert(single, drawing, {}, "fig.Drh").out);
    std::vector<std::string> lines = lines_of(r.err);
    std::string a = dir.file("a");
    EXPECT_EQ(lines, (std::vector<std::string>{
                         a + "/1994/up: " + std::string(sj<"フォルダ ">()) + a + std::string(sj<" と同じフォルダなので辿りません">()),
                         a + "/1994/fig.Drh: " + std::string(sj<"出力 ">()) + "1994/fig.tex" +
                             std::string(sj<" は他の図形の出力と重なるので ">()) + "1994/fig-2.tex" +
                             std::string(sj<" とします">()),
                         a + "/gone.drh: ! " + a + "/gone.drh" + std::string(sj<" がオープン出来ません">()),
                         a + "/pipe.drh: ! " + a + "/pipe.drh" + std::string(sj<" がオープン出来ません">()),
                         summary_line(8, 2, 0)}))
        << r.err;
}

// Files and folders mixed on the command line, in their order; a name that
// is neither is reported and the rest go on.
TEST(BatchFolders, FilesFoldersAndMissingNamesMix) {
    ScratchDir dir;
    dir.write("one/X.DRH", small_drawing("x", 1));
    dir.write("Y.DRH", small_drawing("y", 2));
    fs::create_directory(dir.file("none"));
    RunResult r = run_batch_args({"--format=svg", "--output-dir=" + dir.file("out"), dir.file("Y.DRH"),
                                  dir.file("MISSING"), dir.file("one/"), dir.file("none"), dir.file("one")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(tree_of(dir.file("out")), (std::vector<std::string>{"X.svg", "Y.svg", "index.html"}));
    std::vector<std::string> lines = lines_of(r.err);
    ASSERT_EQ(lines.size(), 4u) << r.err;
    EXPECT_EQ(lines[0], dir.file("none") + std::string(sj<": 図形のファイル (.drh) がありません">()));
    // Named twice: walked once.
    EXPECT_EQ(lines[1], dir.file("one") + std::string(sj<": フォルダ ">()) + dir.file("one") +
                            std::string(sj<" と同じフォルダなので辿りません">()));
    EXPECT_EQ(lines[2].rfind(dir.file("MISSING") + ": ! ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], summary_line(3, 1, 0));
    // The gallery lists them in command-line order, the folder's where it was named.
    std::string page = dir.read("out/index.html");
    EXPECT_LT(page.find("Y.svg"), page.find("X.svg"));
}

// Names with every byte value but "/" and NUL, as old media give them (a
// "\" is the second byte of some Shift-JIS characters): each converts
// under its own name; names that differ by ASCII case alone get a suffix.
TEST(BatchFolders, NamesWithEveryByteValue) {
    ScratchDir dir;
    Bytes drawing = small_drawing("t", 1);
    std::vector<std::string> expected;
    for (int b = 1; b < 256; ++b) {
        if (b == '/') continue;
        std::string stem = "n";
        stem += static_cast<char>(b);
        dir.write("a/" + stem + ".drh", drawing);
        if (b >= 'a' && b <= 'z') stem += "-2";
        stem += ".svg";
        expected.push_back(stem);
    }
    expected.push_back("index.html");
    for (const char* page : {"page-1.html", "page-2.html"}) expected.push_back(page);  // 254 drawings: two pages
    std::sort(expected.begin(), expected.end());
    RunResult r = run_batch_args({"--format=svg", "--jobs=4", "--output-dir=" + dir.file("out"), dir.file("a")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(names_in(dir.file("out")), expected);
    EXPECT_EQ(lines_of(r.err).size(), 26u);  // a note for each suffix
}

// An unreadable folder is reported with its reason and counts as failed,
// an unreadable drawing fails as one that cannot be opened; the rest of the
// tree goes on.
TEST(BatchFolders, UnreadableFolderAndFile) {
    ScratchDir dir;
    ::chmod(dir.path().c_str(), 0755);
    dir.write("a/locked/X.DRH", small_drawing("x", 1));
    dir.write("a/open/Y.DRH", small_drawing("y", 1));
    dir.write("a/open/Z.DRH", small_drawing("z", 1));
    ::chmod(dir.file("a/locked").c_str(), 0);
    ::chmod(dir.file("a/open/Z.DRH").c_str(), 0);
    ::mkdir(dir.file("out").c_str(), 0777);
    ::chmod(dir.file("out").c_str(), 0777);
    RunResult r = run_unprivileged({"--jobs=1", "--output-dir=" + dir.file("out"), dir.file("a")});
    ::chmod(dir.file("a/locked").c_str(), 0755);
    if (r.status == 126) GTEST_SKIP() << "cannot run as another user here";
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lines_of(r.err), (std::vector<std::string>{
                                   dir.file("a/locked") + std::string(sj<": ! フォルダが読めません(権限がありません)">()),
                                   dir.file("a/open/Z.DRH") + ": ! " + dir.file("a/open/Z.DRH") +
                                       std::string(sj<" がオープン出来ません">()),
                                   summary_line(2, 1, 0)}));
    EXPECT_TRUE(dir.exists("out/open/Y.tex"));
}

}  // namespace
