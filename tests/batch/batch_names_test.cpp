// Names in batch runs through run(): drawings of one name from several
// folders, images that two drawings would share, inputs in the way of an
// output, and names in messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "batch_fixture.h"
#include "text/charset.h"
#include "text/sjis.h"

using namespace kestrode::build;
using namespace kestrode::testing;
using kestrode::sj;

namespace {

TEST(BatchNames, SameNamesFromTwoFoldersGetDistinctOutputsAndImages) {
    ScratchDir dir;
    ::mkdir(dir.file("a").c_str(), 0755);
    ::mkdir(dir.file("b").c_str(), 0755);
    ::mkdir(dir.file("c").c_str(), 0755);
    dir.write("a/FIG.DRH", small_drawing("first", 1, true));
    dir.write("b/fig.drh", small_drawing("second", 2, true));  // case folds to the same stem
    dir.write("c/FIG-2.DRH", small_drawing("third", 3, true));  // the stem the second one took
    RunResult r = run_batch_args({"--output-dir=" + dir.file("out"), dir.file("a/FIG.DRH"),
                                  dir.file("b/fig.drh"), dir.file("c/FIG-2.DRH")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(names_in(dir.file("out")), (std::vector<std::string>{"FIG-2-2.pbm", "FIG-2-2.tex", "FIG.pbm",
                                                                    "FIG.tex", "fig-2.pbm", "fig-2.tex"}));
    // Each output is its own drawing's and refers to its own image.
    EXPECT_NE(dir.read("out/FIG.tex").find("first"), std::string::npos);
    EXPECT_NE(dir.read("out/fig-2.tex").find("second"), std::string::npos);
    EXPECT_NE(dir.read("out/fig-2.tex").find("pbmfile=fig-2.pbm"), std::string::npos);
    EXPECT_NE(dir.read("out/FIG-2-2.tex").find("pbmfile=FIG-2-2.pbm"), std::string::npos);
    // The run says which drawing went where, each on a line headed by its name.
    std::vector<std::string> lines = lines_of(r.err);
    std::sort(lines.begin(), lines.end());  // drawings finish in any order
    ASSERT_EQ(lines.size(), 2u) << r.err;
    EXPECT_EQ(lines[0].rfind(dir.file("b/fig.drh") + ": ", 0), 0u);
    EXPECT_NE(lines[0].find("fig-2.tex"), std::string::npos);
    EXPECT_EQ(lines[1].rfind(dir.file("c/FIG-2.DRH") + ": ", 0), 0u);
    EXPECT_NE(lines[1].find("FIG-2-2.tex"), std::string::npos);
}

// tpic images are named by editing the drawing's name: FIG.DRH's second
// image is FIG2.pbm, as is FIG2.DRH's first. The one that comes second is
// refused the name with the usual message, never replacing the other's.
TEST(BatchNames, TwoDrawingsNeverShareAnImage) {
    ScratchDir dir;
    DrawingBuilder two;
    two.add(image({0, 0, 500, 50}, 8, 1, pack({0x0F, 0, 0})));
    two.add(image({0, 0, 500, 50}, 8, 1, pack({0xF0, 0, 0})));
    dir.write("FIG.DRH", two.bytes());
    dir.write("FIG2.DRH", small_drawing("other", 1, true));
    ScratchDir single;
    ASSERT_EQ(convert(single, two.bytes(), {}, "FIG.DRH").status, 0);
    RunResult r = run_batch_args({"--jobs=1", "--output-dir=" + dir.file("out"), dir.file("FIG.DRH"),
                                  dir.file("FIG2.DRH")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, dir.file("FIG2.DRH") + ": " + std::string(sj<"! FIG2.pbm がオープン出来ません\n">()));
    EXPECT_EQ(dir.read("out/FIG.pbm"), single.read("FIG.pbm"));
    EXPECT_EQ(dir.read("out/FIG2.pbm"), single.read("FIG2.pbm"));
}

TEST(BatchNames, NoOutputReplacesAnInput) {
    ScratchDir dir;
    ::mkdir(dir.file("out").c_str(), 0755);
    Bytes drawing = small_drawing("kept", 2);
    // A drawing named like its own output, inside the output directory, and
    // another one hard-linked there under the output name of a third.
    dir.write("out/A.svg", drawing);
    dir.write("B.DRH", drawing);
    ASSERT_EQ(::link(dir.file("B.DRH").c_str(), dir.file("out/C.svg").c_str()), 0);
    dir.write("C.DRH", small_drawing("other", 1));
    RunResult r = run_batch_args({"--format=svg", "--output-dir=" + dir.file("out"), dir.file("out/A.svg"),
                                  dir.file("B.DRH"), dir.file("C.DRH")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.read("out/A.svg"), std::string(drawing.begin(), drawing.end()));
    EXPECT_EQ(dir.read("out/C.svg"), std::string(drawing.begin(), drawing.end()));
    EXPECT_TRUE(dir.exists("out/A-2.svg"));
    EXPECT_TRUE(dir.exists("out/B.svg"));
    EXPECT_TRUE(dir.exists("out/C-2.svg"));
    EXPECT_EQ(lines_of(r.err).size(), 2u) << r.err;
    EXPECT_NE(r.err.find("A-2.svg"), std::string::npos);
    EXPECT_NE(r.err.find("C-2.svg"), std::string::npos);
}

// Each way an output's name can lead to an input, alone in its run, since
// a run looks at its outputs only when one of them is there.
TEST(BatchNames, NoOutputReplacesAnInputThroughALink) {
    Bytes drawing = small_drawing("kept", 2);
    for (bool symbolic : {true, false}) {
        ScratchDir dir;
        ::mkdir(dir.file("out").c_str(), 0755);
        ::mkdir(dir.file("in").c_str(), 0755);
        dir.write("out/D.svg", drawing);
        int linked = symbolic ? ::symlink("../out/D.svg", dir.file("in/D.svg").c_str())
                              : ::link(dir.file("out/D.svg").c_str(), dir.file("in/D.svg").c_str());
        ASSERT_EQ(linked, 0);
        RunResult r = run_batch_args({"--format=svg", "--output-dir=" + dir.file("out"), dir.file("in/D.svg")});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(dir.read("out/D.svg"), std::string(drawing.begin(), drawing.end())) << symbolic;
        EXPECT_TRUE(dir.exists("out/D-2.svg")) << symbolic;
    }
}

// Under a UTF-8 locale, messages are converted from Shift-JIS, but the
// names of files, UTF-8 already, go out as they are.
TEST(BatchNames, UnicodeNamesInMessagesUnderAUtf8Locale) {
    ScratchDir dir;
    dir.write("図.DRH", Bytes{'x'});
    ::mkdir(dir.file("b").c_str(), 0755);
    dir.write("b/図.DRH", small_drawing("t", 1));
    RunResult r;
    {
        kestrode::Writer out(&r.out), err(&r.err);
        err.transcode_from_sjis(true);
        kestrode::RunIo io{out, err, ""};
        r.status = kestrode::run({"kestrode", "--jobs=2", "--output-dir=" + dir.file("out"), dir.file("図.DRH"),
                                  dir.file("b/図.DRH"), dir.file("無.DRH")},
                                 io);
    }
    EXPECT_EQ(r.status, 1);
    std::vector<std::string> lines = lines_of(r.err);
    std::sort(lines.begin(), lines.end());
    ASSERT_EQ(lines.size(), 4u) << r.err;
    EXPECT_EQ(lines[0], dir.file("b/図.DRH") + ": 出力 図.tex は他の図形の出力と重なるので 図-2.tex とします");
    EXPECT_EQ(lines[1], dir.file("図.DRH") + ": ! 花子 Ver1 以外は処理できません");
    EXPECT_EQ(lines[2], dir.file("無.DRH") + ": ! " + dir.file("無.DRH") + " がオープン出来ません");
    EXPECT_EQ(lines[3], "図形 3 個: 変換 1 個 (うち破損 0 個), 失敗 2 個");
}

// A folder of a UTF-8 name through every batch message that names a path:
// the name's bytes never change, under a UTF-8 locale as under Shift-JIS,
// and the words around it follow the locale.
TEST(BatchNames, Utf8FolderNameKeepsItsBytesInEveryMessage) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        // Makes what fails inside `base`; returns the arguments after "kestrode".
        std::vector<std::string> (*setup)(const std::string& base);
        std::string first, before, name, after;  // the line: first + before + name + after, `first` a name too
        int status = 1;
    };
    ScratchDir scratch;
    std::vector<Case> cases = {
        {"a folder without drawings",
         [](const std::string& b) {
             fs::create_directories(b + "/empty");
             return std::vector<std::string>{"--output-dir=" + b + "/out", b + "/empty"};
         },
         "", "", "/empty", std::string(sj<": 図形のファイル (.drh) がありません">()), 0},
        {"an output directory that is a file",
         [](const std::string& b) {
             fs::create_directories(b);
             std::ofstream(b + "/plain") << "x";
             return std::vector<std::string>{"--output-dir=" + b + "/plain", b + "/A.DRH"};
         },
         "", std::string(sj<"! ">()), "/plain", std::string(sj<" が作成出来ません(ディレクトリではありません)">())},
        {"an output that cannot be opened",
         [](const std::string& b) {
             fs::create_directories(b + "/in/sub");
             fs::copy_file(b + "/A.DRH", b + "/in/sub/A.DRH");
             fs::create_directories(b + "/out");
             std::ofstream(b + "/out/sub") << "x";
             return std::vector<std::string>{"--output-dir=" + b + "/out", b + "/in"};
         },
         "/in/sub/A.DRH: ", std::string(sj<"! ">()), "/out/sub/A.tex",
         std::string(sj<" がオープン出来ません(途中の名前がディレクトリではありません)">())},
        {"an output in the place of a folder",
         [](const std::string& b) {
             fs::create_directories(b + "/out/A.tex/x");
             return std::vector<std::string>{"--force", "--output-dir=" + b + "/out", b + "/A.DRH"};
         },
         "/A.DRH: ", std::string(sj<"! ">()), "/out/A.tex", std::string(sj<" に書き込めません(ディレクトリです)">())},
        {"a gallery page in the place of a folder",
         [](const std::string& b) {
             fs::create_directories(b + "/out/index.html/x");
             return std::vector<std::string>{"--force", "--format=svg", "--output-dir=" + b + "/out", b + "/A.DRH"};
         },
         "", std::string(sj<"! ">()), "/out/index.html", std::string(sj<" に書き込めません(ディレクトリです)">())},
    };
    kestrode::Cp932ToUtf8 utf8;
    const auto in_utf8 = [&](const std::string& sjis) {
        std::string out;
        utf8.append(out, sjis);
        return out;
    };
    int n = 0;
    for (const Case& c : cases) {
        for (bool utf8_locale : {false, true}) {
            const std::string folder = std::to_string(n++) + "/図面";
            fs::create_directories(scratch.file(folder));
            scratch.write(folder + "/A.DRH", small_drawing("t", 1));
            const std::string base = scratch.file(folder);
            std::vector<std::string> args = c.setup(base);
            RunResult r;
            {
                kestrode::Writer out(&r.out), err(&r.err);
                if (utf8_locale) err.transcode_from_sjis(true);
                kestrode::RunIo io{out, err, ""};
                args.insert(args.begin(), "kestrode");
                r.status = kestrode::run(args, io);
            }
            const std::string first = c.first.empty() ? "" : base + c.first;
            const std::string expected = utf8_locale ? first + in_utf8(c.before) + base + c.name + in_utf8(c.after)
                                                     : first + c.before + base + c.name + c.after;
            std::vector<std::string> lines = lines_of(r.err);
            EXPECT_EQ(r.status, c.status) << c.what;
            ASSERT_FALSE(lines.empty()) << c.what;
            EXPECT_EQ(lines[0], expected) << c.what << (utf8_locale ? " (UTF-8)" : " (Shift-JIS)");
        }
    }
}

}  // namespace
