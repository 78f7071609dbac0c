// The whole program: exit statuses, messages and the banner, byte for byte.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "harness.h"
#include "text/sjis.h"

using namespace kestrode::build;
using namespace kestrode::testing;
using kestrode::sj;

namespace {

// Written out here, not taken from the program.
std::string expected_banner() {
    // `sj<>` turns the literal into the bytes the program prints outside a UTF-8 locale, so the
    // comparison is made in Shift-JIS and not in the encoding of this source.
    return std::string(sj<"\n"
                          " 花子 Ver1 (.DRH 形式) => LaTeX + tpic 図形コンバータ\n"
                          "                Ver 1.5 <Aug. 12 1993>\n"
                          "\n"
                          " Usage : kestrode [-option(s)] DRHfile\n"
                          "      -xnnn : 図形を X 方向に nnn [milli-inch] シフト\n"
                          "      -ynnn : 図形を Y 方向に nnn [milli-inch] シフト\n"
                          "      -znnn : 図形を nnn/1000 倍に拡大/縮小\n"
                          "      -m    : 図形をLaTeX で拡大/縮小出来るように作成する\n"
                          "      -a    : 文字列を書かない\n"
                          "      -c    : コメント付加\n"
                          "      -f    : 塗りつぶしを行わない\n"
                          "      -i    : 図形情報の表示のみ\n"
                          "      -t    : dviout/dviprt 独自の機能を使わない\n"
                          "      -h -? : ヘルプ\n"
                          "      --format=tpic|tikz|svg : 出力の形式 (tpic が既定)\n"
                          "      --encoding=utf8|sjis   : TikZ 出力の文字コード (utf8 が既定)\n"
                          "      --plain-text           : 文字列の TeX 特殊文字をそのまま印字する\n"
                          "      --color                : 図形をその色で描く (TikZ, SVG)\n"
                          "      --standalone           : 単独で組版できる文書にする (TikZ)\n"
                          "      --output-dir=DIR       : 全ての DRHfile を DIR に変換する\n"
                          "      --jobs=N               : --output-dir で同時に変換する数\n"
                          "      --strict               : 壊れた図形にも終了状態 1 を返す\n"
                          "      --force                : --output-dir の他のファイルも置き換える\n"
                          "      --no-gallery           : --output-dir に HTML の一覧を書かない\n"
                          "      --help                 : ヘルプ (標準出力へ)\n"
                          "      --version              : 版の表示\n">());
}

// The stored corners (10,20) and (30,40) come out doubled, as 20 40 60 80, in the expected
// summaries and specials; if the numbers change here, those must change with them.
Bytes one_line_drawing() {
    DrawingBuilder d;
    d.title = "FIG";
    d.add(line(0, attrs(0, 0), {10, 20}, {30, 40}), {10, 20, 30, 40});
    return d.bytes();
}

}  // namespace

// No file called "missing" exists, yet the status is 0: help has to win before a drawing is
// opened. `-H` must be read like `-h`.
TEST(Run, BannerAndHelp) {
    ScratchDir dir;
    EXPECT_EQ(banner(), expected_banner());
    for (const char* h : {"-h", "-?", "-H"}) {
        RunResult r = run_binary({h, "missing"}, dir.path());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, expected_banner());
    }
}

TEST(Run, FatalMessages) {
    ScratchDir dir;
    DrawingBuilder wrong_mark;
    wrong_mark.version_mark = "V01.01";
    dir.write("WRONG.DRH", wrong_mark.bytes());
    // A lower-case v must be refused with the same message as the wrong number above, so the mark
    // cannot be compared without regard to case.
    DrawingBuilder lower;
    lower.version_mark = "v01.00";
    dir.write("LOWER.DRH", lower.bytes());
    DrawingBuilder zero_unit;
    zero_unit.unit = 0;
    dir.write("ZERO.DRH", zero_unit.bytes());
    // One byte is too short to hold a version mark, and has to end in the same message as a wrong
    // mark.
    dir.write("SHORT.DRH", Bytes{'x'});
    ::mkdir(dir.file("FOLDER.DRH").c_str(), 0755);

    // Hides the `banner()` function within this test, so the cases compare with the text written
    // out above.
    std::string banner = expected_banner();
    // In {"-", "-h"} the bad option is reported before help is reached. `no.dir/NOFILE` gets no
    // extension, although its dot is in the directory part. FOLDER.DRH exists but is a directory,
    // so it fails as a file that cannot be opened. ZERO runs with `-i`, which shows that the unit
    // is checked even when no figure is to be written.
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{}, std::string(sj<"! DRHfile を指定して下さい\n">()) + banner},
        {{"-c", "-q5", "FIG"}, std::string(sj<"! オプションが不正です => -q5\n">()) + banner},
        {{"-", "-h"}, std::string(sj<"! オプションが不正です => -\n">()) + banner},
        // The composed path, with the appended extension.
        {{"NOFILE"}, std::string(sj<"! NOFILE.DRH がオープン出来ません\n">()) + banner},
        {{"no.dir/NOFILE"}, std::string(sj<"! no.dir/NOFILE がオープン出来ません\n">()) + banner},
        {{"FOLDER"}, std::string(sj<"! FOLDER.DRH がオープン出来ません\n">()) + banner},
        {{"WRONG"}, std::string(sj<"! 花子 Ver1 以外は処理できません\n">()) + banner},
        {{"LOWER"}, std::string(sj<"! 花子 Ver1 以外は処理できません\n">()) + banner},
        {{"SHORT"}, std::string(sj<"! 花子 Ver1 以外は処理できません\n">()) + banner},
        {{"-i", "ZERO"}, std::string(sj<"! 図形の単位(unit)が 0 です\n">()) + banner},
    };
    for (const Case& c : cases) {
        RunResult r = run_binary(c.args, dir.path());
        // The first case has no arguments, and `back()` on an empty vector is undefined.
        EXPECT_EQ(r.status, 1) << (c.args.empty() ? "" : c.args.back());
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(Run, ConvertsAndEndsWithStatusZero) {
    ScratchDir dir;
    dir.write("FIG.DRH", one_line_drawing());
    std::string head = summary("FIG.DRH", "FIG", 1, 20, 40, 60, 80);
    std::string body = "\t\\special{pn 6}%\n\t\\special{pa 20 40}%\n\t\\special{pa 60 80}%\n\t\\special{fp}%\n";
    // `-i` stops after the summary, and `-c` adds nothing to that. `-m` adds a picture line sized
    // by the right and bottom edges, 60 and 80, not by the extents 60 - 20 = 40 and 80 - 40 = 40.
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"FIG"}, head + body},
        {{"FIG.DRH"}, head + body},
        {{"-i", "FIG"}, head},
        {{"-i", "-c", "FIG"}, head},
        {{"-i", "-m", "FIG"}, head + "\\begin{picture}(60,80)(0,-80)%\n"},
        {{"-c", "-i", "-m", "FIG"}, head + "\\begin{picture}(60,80)(0,-80)%\n"},
    };
    for (const Case& c : cases) {
        RunResult r = run_binary(c.args, dir.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, c.out) << c.args[0];
    }
}

TEST(Run, PathsWithDirectoriesShowOnlyTheFileName) {
    ScratchDir dir;
    ::mkdir(dir.file("sub").c_str(), 0755);
    dir.write("sub/FIG.DRH", one_line_drawing());
    RunResult r = run_binary({"-i", "sub/FIG"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, summary("FIG.DRH", "FIG", 1, 20, 40, 60, 80));
    r = run_binary({"-i", "sub\\FIG"}, dir.path());  // no such file here: the name is kept as typed
    EXPECT_EQ(r.err, std::string(sj<"! sub\\FIG.DRH がオープン出来ません\n">()) + expected_banner());
}

// The summary counts both lines although the second is refused, and the first line's specials must
// still be in the output when line style 7 ends the run. `add` gets no bounds here, hence the four
// zeros in the summary.
TEST(Run, InvalidValueKeepsEarlierLinesWithoutBanner) {
    DrawingBuilder d;
    d.add(line(0, attrs(0, 0), {0, 0}, {1, 1}));
    d.add(line(7, attrs(0, 0), {0, 0}, {1, 1}));
    ScratchDir dir;
    dir.write("BAD.DRH", d.bytes());
    RunResult r = run_binary({"BAD"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, summary("BAD.DRH", "", 2, 0, 0, 0, 0) +
                         "\t\\special{pn 6}%\n\t\\special{pa 0 0}%\n\t\\special{pa 2 2}%\n\t\\special{fp}%\n");
    EXPECT_EQ(r.err, sj<"! 線種 に関して不正な値が指定されました(7)\n">());
}

TEST(Run, HelpAndVersionOnStandardOutput) {
    ScratchDir dir;
    RunResult help = run_binary({"--help"}, dir.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, expected_banner());
    EXPECT_EQ(help.err, "");
    // In a UTF-8 locale the banner is UTF-8, word for word.
    RunResult utf8 = run_binary({"--help"}, dir.path(), "", {"LC_ALL=C.UTF-8"});
    EXPECT_NE(utf8.out.find("\xE8\x8A\xB1\xE5\xAD\x90 Ver1"), std::string::npos);  // 花子
    // Finding the UTF-8 bytes is not enough: the Shift-JIS form must be absent too, or the name
    // could have gone out both ways.
    EXPECT_EQ(utf8.out.find(sj<"花子">()), std::string::npos);

    // FIG does not exist in this directory, so status 0 shows that the version is printed without
    // opening a drawing.
    RunResult version = run_binary({"--version", "FIG"}, dir.path());
    EXPECT_EQ(version.status, 0);
    // `rfind(text, 0)` can match at position 0 alone, which makes it a test for a prefix; the
    // version itself is left open.
    EXPECT_EQ(version.out.rfind("kestrode ", 0), 0u);
    // The first newline is also the last character, so the output is exactly one line.
    EXPECT_EQ(version.out.find('\n'), version.out.size() - 1);

    RunResult bad = run_binary({"--format=pdf", "FIG"}, dir.path());
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, std::string(sj<"! オプションが不正です => --format=pdf\n">()) + expected_banner());
}

TEST(Run, NameWithoutDotFindsALowerCaseDrawing) {
    ScratchDir dir;
    dir.write("fig.drh", one_line_drawing());
    RunResult r = run_binary({"fig"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    // The figure's specials follow the summary, so a prefix is compared and not the whole output.
    EXPECT_EQ(r.out.rfind(summary("fig.drh", "FIG", 1, 20, 40, 60, 80), 0), 0u);
    // The upper-case name comes first when both exist.
    DrawingBuilder other;
    other.title = "UPPER";
    // Needs a file system that tells case apart, where this is a second file beside fig.drh. It
    // holds no figures, so its summary has zeros for the count and the bounds.
    dir.write("fig.DRH", other.bytes());
    EXPECT_EQ(run_binary({"fig"}, dir.path()).out.rfind(summary("fig.DRH", "UPPER", 0, 0, 0, 0, 0), 0), 0u);
    // Neither: the message names the upper-case form, as before.
    RunResult missing = run_binary({"none"}, dir.path());
    EXPECT_EQ(missing.err.rfind(sj<"! none.DRH がオープン出来ません\n">(), 0), 0u);
}

// tpic keeps its rule that the last name wins; TikZ and SVG, whose file
// holds one drawing, refuse several names and point to --output-dir.
TEST(Run, SeveralNamesOnlyForTpicOrABatch) {
    ScratchDir dir;
    dir.write("A.DRH", one_line_drawing());
    // B has no figures, so its tpic output is the summary alone, and the exact match below proves
    // that nothing of A was written.
    DrawingBuilder b;
    b.title = "B";
    dir.write("B.DRH", b.bytes());
    RunResult tpic = run_binary({"A", "B"}, dir.path());
    EXPECT_EQ(tpic.status, 0);
    EXPECT_EQ(tpic.out, summary("B.DRH", "B", 0, 0, 0, 0, 0));
    for (const char* format : {"--format=tikz", "--format=svg"}) {
        // A is given twice and the message must still say 3: names are counted, not distinct
        // files.
        RunResult r = run_binary({format, "A", "B", "A"}, dir.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string(sj<"! TikZ と SVG は一度に一つの図形を変換します(3 個の図形は --output-dir=DIR で変換します)\n">()));
        // One name succeeds with the same format, so the refusal above comes from the number of
        // names.
        EXPECT_EQ(run_binary({format, "B"}, dir.path()).status, 0);
    }
}
