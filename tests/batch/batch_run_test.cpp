// Whole batch runs through run(): where outputs land, what a broken drawing
// leaves, that the worker count changes nothing in the files, the progress
// line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "batch_fixture.h"
#include "text/sjis.h"

using namespace kestrode::build;
using namespace kestrode::testing;
using kestrode::sj;

namespace {

// The outputs of a batch run are the single-drawing outputs, byte for byte,
// with the same side files; only the directory differs.
TEST(BatchRun, OutputsLandInTheDirectoryAsSingleRunsWriteThem) {
    for (std::string format : {"tpic", "tikz", "svg"}) {
        SCOPED_TRACE(format);
        ScratchDir single, dir;
        Bytes drawing = small_drawing("FIG", 3, true);
        RunResult alone = convert(single, drawing, {"--format=" + format}, "T.DRH");
        ASSERT_EQ(alone.status, 0) << alone.err;
        dir.write("T.DRH", drawing);
        RunResult r = run_batch_args({"--format=" + format, "--output-dir=" + dir.file("out"), dir.file("T.DRH")});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");

        std::string ext = format == "svg" ? ".svg" : ".tex";
        EXPECT_EQ(as_single_run(dir.read("out/T" + ext)), alone.out);
        std::vector<std::string> expected;
        for (const std::string& name : single.list())
            if (name != "T.DRH") expected.push_back(name);  // the side files
        expected.push_back("T" + ext);
        if (format != "tpic") expected.push_back("index.html");  // the gallery
        if (format == "tikz") expected.push_back("T.svg");        // its picture, as an SVG run writes it
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names_in(dir.file("out")), expected);
        if (format == "tikz") {
            ScratchDir svg;
            EXPECT_EQ(dir.read("out/T.svg"), convert(svg, drawing, {"--format=svg"}, "T.DRH").out);
        }
        for (const std::string& name : expected) {
            if (single.exists(name)) {
                EXPECT_EQ(dir.read("out/" + name), single.read(name)) << name;
            }
        }
    }
}

// Broken drawings among good ones: each gets its messages headed by its
// name and no banner, leaves no file at all, and the run fails; the good
// ones convert.
TEST(BatchRun, BrokenDrawingsLeaveNothingAndAreReportedByName) {
    for (std::string format : {"tpic", "tikz", "svg"}) {
        SCOPED_TRACE(format);
        ScratchDir dir;
        dir.write("GOOD1.DRH", small_drawing("one", 2, true));
        dir.write("LATE.DRH", broken_after_image());
        dir.write("HEADER.DRH", Bytes{'x'});
        dir.write("GOOD2.DRH", small_drawing("two", 1, true));
        RunResult r = run_batch_args({"--format=" + format, "--jobs=3", "--output-dir=" + dir.file("out"),
                                      dir.file("GOOD1.DRH"), dir.file("LATE.DRH"), dir.file("HEADER.DRH"),
                                      dir.file("MISSING.DRH"), dir.file("GOOD2.DRH")});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.find(banner()), std::string::npos);
        std::vector<std::string> lines = lines_of(r.err);
        ASSERT_EQ(lines.size(), 4u) << r.err;
        EXPECT_EQ(lines.back(), summary_line(5, 3, 0));
        for (const char* name : {"LATE.DRH", "HEADER.DRH", "MISSING.DRH"}) {
            std::string head = dir.file(name) + ": ! ";
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.rfind(head, 0) == 0; }),
                      1)
                << name << "\n" << r.err;
        }
        for (const std::string& name : names_in(dir.file("out"))) {
            EXPECT_EQ(name.find("LATE"), std::string::npos) << name;
            EXPECT_EQ(name.find("HEADER"), std::string::npos) << name;
            EXPECT_NE(name[0], '.') << name;  // no temporary file left
        }
        std::string ext = format == "svg" ? ".svg" : ".tex";
        EXPECT_TRUE(dir.exists("out/GOOD1" + ext));
        EXPECT_TRUE(dir.exists("out/GOOD2" + ext));
    }
}

TEST(BatchRun, StatusZeroAndQuietWhenAllConvert) {
    ScratchDir dir;
    std::vector<std::string> args{"--format=svg", "--output-dir=" + dir.file("new/")};
    for (int i = 0; i < 5; ++i) {
        dir.write("D" + std::to_string(i) + ".DRH", small_drawing("d", i));
        args.push_back(dir.file("D" + std::to_string(i)));  // opened as D0.DRH, named D0
    }
    RunResult r = run_batch_args(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(names_in(dir.file("new")), (std::vector<std::string>{"D0.svg", "D1.svg", "D2.svg", "D3.svg",
                                                                    "D4.svg", "index.html"}));
}

// A second run into the same directory replaces its outputs whole.
TEST(BatchRun, RunAgainReplacesOutputs) {
    ScratchDir dir;
    std::vector<std::string> args{"--format=svg", "--output-dir=" + dir.file("out"), dir.file("T.DRH")};
    dir.write("T.DRH", small_drawing("before", 1));
    ASSERT_EQ(run_batch_args(args).status, 0);
    dir.write("T.DRH", small_drawing("after", 2));
    RunResult r = run_batch_args(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(names_in(dir.file("out")), (std::vector<std::string>{"T.svg", "index.html"}));
    EXPECT_NE(dir.read("out/T.svg").find("after"), std::string::npos);
    EXPECT_EQ(dir.read("out/T.svg").find("before"), std::string::npos);
    EXPECT_NE(dir.read("out/index.html").find("after"), std::string::npos);
}

TEST(BatchRun, OutputDirectoryThatCannotBeMade) {
    ScratchDir dir;
    dir.write("T.DRH", small_drawing("t", 1));
    dir.write("plain", Bytes{'x'});
    const std::pair<std::string, std::string> cases[] = {
        {dir.file("plain"), std::string(sj<" が作成出来ません(ディレクトリではありません)\n">())},
        {dir.file("no/such/dir"), std::string(sj<" が作成出来ません(上のフォルダがありません)\n">())},
    };
    for (const auto& [out, message] : cases) {
        RunResult r = run_batch_args({"--output-dir=" + out, dir.file("T.DRH")});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string(sj<"! ">()) + out + message);
    }
    EXPECT_FALSE(dir.exists("no"));
}

// Names handed out before any worker starts: one worker or eight, the
// directory holds the same files with the same bytes, the gallery too.
TEST(BatchRun, WorkerCountChangesNoFile) {
    ScratchDir dir;
    ::mkdir(dir.file("x").c_str(), 0755);
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        std::string name = (i % 5 == 4 ? "x/F" : "F") + std::to_string(i / 2) + ".DRH";
        if (i == 17) {
            dir.write(name, broken_after_image());
        } else if (!dir.exists(name)) {
            dir.write(name, small_drawing("title " + std::to_string(i), i % 7, i % 3 == 0));
        }
        names.push_back(dir.file(name));
    }
    for (std::string format : {"tpic", "svg"}) {
        SCOPED_TRACE(format);
        // The same directory name, which the gallery shows.
        std::vector<std::string> one{"--format=" + format, "--jobs=1", "--output-dir=" + dir.file("out")};
        std::vector<std::string> eight{"--format=" + format, "--jobs=8", "--output-dir=" + dir.file("out")};
        one.insert(one.end(), names.begin(), names.end());
        eight.insert(eight.end(), names.begin(), names.end());
        RunResult a = run_batch_args(one);
        std::filesystem::rename(dir.file("out"), dir.file("one"));
        RunResult b = run_batch_args(eight);
        std::filesystem::rename(dir.file("out"), dir.file("eight"));
        // Messages come as drawings finish, in any order.
        std::vector<std::string> la = lines_of(a.err), lb = lines_of(b.err);
        std::sort(la.begin(), la.end());
        std::sort(lb.begin(), lb.end());
        EXPECT_EQ(la, lb);
        EXPECT_EQ(a.status, 1);
        EXPECT_EQ(b.status, 1);
        std::vector<std::string> files = names_in(dir.file("one"));
        ASSERT_EQ(files, names_in(dir.file("eight")));
        EXPECT_GT(files.size(), 25u);
        for (const std::string& f : files) EXPECT_EQ(dir.read("one/" + f), dir.read("eight/" + f)) << f;
        std::filesystem::remove_all(dir.file("one"));
        std::filesystem::remove_all(dir.file("eight"));
    }
}

// On a terminal the progress line comes first, is taken off before a
// message and wiped at the end; messages start at the start of a line.
TEST(BatchRun, ProgressLineOnlyOnATerminal) {
    ScratchDir dir;
    dir.write("A.DRH", small_drawing("a", 1));
    dir.write("B.DRH", Bytes{'x'});
    std::vector<std::string> args{"--jobs=1", "--output-dir=" + dir.file("out"), dir.file("A.DRH"),
                                  dir.file("B.DRH")};
    RunResult quiet = run_batch_args(args);
    EXPECT_EQ(quiet.err.find('\r'), std::string::npos);
    RunResult shown = run_batch_args(args, true);
    EXPECT_EQ(shown.err.rfind("\r\x1b[K  done 0/2  0 drawings/s  0 failed", 0), 0u) << shown.err;
    // Wiped at the end, the summary in its place.
    const std::string end = "\r\x1b[K" + summary_line(2, 1, 0) + "\n";
    ASSERT_GE(shown.err.size(), end.size());
    EXPECT_EQ(shown.err.substr(shown.err.size() - end.size()), end);
    std::size_t message = shown.err.find(dir.file("B.DRH") + ": ! ");
    ASSERT_NE(message, std::string::npos);
    EXPECT_EQ(shown.err.substr(message - 4, 4), "\r\x1b[K");
}

}  // namespace
