// The messages as a terminal shows them, byte for byte, under the
// environment a user may have: no locale, C, POSIX, C.UTF-8, a UTF-8 or
// EUC-JP locale that is not installed, and a Shift-JIS one, which keeps the
// legacy bytes exactly.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../writers/tpic/element_output.h"
#include "harness.h"
#include "text/charset.h"
#include "text/sjis.h"

namespace kestrode::testing {
namespace {

using namespace build;

enum class Stdout { captured, closed_pipe, full };

// Runs the binary in `dir` under exactly `environment` (as env -i does) and
// SIGPIPE at its default, as a shell leaves it; as an ordinary user when
// `unprivileged` and the tests run as root, so that permissions count.
RunResult run_in(const ScratchDir& dir, const std::vector<std::string>& args,
                 const std::vector<std::string>& environment, Stdout to = Stdout::captured,
                 bool unprivileged = false) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    if (to == Stdout::closed_pipe) ::close(fds[0]);
    pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGPIPE, SIG_DFL);
        int out = to == Stdout::full     ? ::open("/dev/full", O_WRONLY)
                  : to == Stdout::captured ? ::open(dir.file("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                                           : fds[1];
        int err = ::open(dir.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(125);
        if (::chdir(dir.path().c_str()) != 0 || out < 0 || err < 0) _exit(126);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::string binary = KESTRODE_BINARY;
        std::vector<std::string> copy(args), env(environment);
        std::vector<char*> argv{binary.data()}, envp;
        for (auto& a : copy) argv.push_back(a.data());
        for (auto& e : env) envp.push_back(e.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        ::execve(binary.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    ::close(fds[1]);
    if (to != Stdout::closed_pipe) ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    RunResult r;
    if (to == Stdout::captured) r.out = dir.read("stdout");
    r.err = dir.read("stderr");
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

std::string utf8_of(std::string_view sjis) {
    Cp932ToUtf8 convert;
    std::string out;
    convert.append(out, sjis);
    return out;
}

// Several times the output buffer, so that the pipe closes in mid-run.
Bytes long_drawing() {
    std::vector<Vertex> v;
    for (int i = 0; i < 8000; ++i) v.push_back({static_cast<int16_t>(i), static_cast<int16_t>(i % 3)});
    return drawing_of({polyline(0, attrs(0, 0), v)});
}

const std::string kHint = "使い方は kestrode --help で表示します\n";
const std::string kHelpLine =
    "kestrode " KESTRODE_VERSION ": 花子 Ver1 の図形 (.DRH) を tpic, TikZ, SVG に変換します\n";

struct Expected {
    std::string missing, directory, bad_option, help, full;
};

Expected utf8_messages() {
    return {
        "! NOSUCH.DRH がオープン出来ません (ファイルがありません)\n" + kHint,
        "! album はディレクトリです (--output-dir DIR ... で中の図形を変換します)\n" + kHint,
        "! オプションが不正です => -q\n" + kHelpLine + utf8_of(banner()),
        kHelpLine + utf8_of(banner()),
        "! 標準出力 に書き込めません (ディスクに空きがありません)\n" + kHint,
    };
}

Expected legacy_messages() {
    return {
        sjs<"! NOSUCH.DRH がオープン出来ません\n">() + banner(),
        sjs<"! album.DRH がオープン出来ません\n">() + banner(),
        sjs<"! オプションが不正です => -q\n">() + banner(),
        banner(),
        sjs<"! 標準出力 に書き込めません(No space left on device)\n">(),
    };
}

TEST(Messages, EveryLocale) {
    struct Case {
        std::vector<std::string> environment;
        bool legacy;
    };
    const Case cases[] = {
        {{}, false},
        {{"LANG=C"}, false},
        {{"LANG=POSIX"}, false},
        {{"LANG=C.UTF-8"}, false},
        {{"LANG=ja_JP.UTF-8"}, false},
        {{"LANG=ja_JP.eucJP"}, false},
        {{"LANG=ja_JP.SJIS"}, true},
        {{"LC_ALL=ja_JP.SJIS", "LANG=C.UTF-8"}, true},
    };
    ScratchDir dir;
    ::mkdir(dir.file("album").c_str(), 0755);
    dir.write("BIG.DRH", long_drawing());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment.empty() ? "no locale" : c.environment[0]);
        const Expected want = c.legacy ? legacy_messages() : utf8_messages();
        auto ran = [&](const std::vector<std::string>& args, Stdout to = Stdout::captured) {
            return run_in(dir, args, c.environment, to);
        };
        RunResult missing = ran({"NOSUCH"});
        EXPECT_EQ(missing.err, want.missing);
        EXPECT_EQ(missing.status, 1);
        RunResult directory = ran({"album"});
        EXPECT_EQ(directory.err, want.directory);
        EXPECT_EQ(directory.status, 1);
        RunResult bad = ran({"-q", "BIG.DRH"});
        EXPECT_EQ(bad.err, want.bad_option);
        EXPECT_EQ(bad.status, 1);
        RunResult help = ran({"--help"});
        EXPECT_EQ(help.out, want.help);
        EXPECT_EQ(help.err, "");
        EXPECT_EQ(help.status, 0);
        RunResult full = ran({"BIG.DRH"}, Stdout::full);
        EXPECT_EQ(full.err, want.full);
        EXPECT_EQ(full.status, 1);
        // A closed pipe is quiet in every format and ends with status 1.
        for (const char* format : {"--format=tpic", "--format=tikz", "--format=svg"}) {
            SCOPED_TRACE(format);
            RunResult pipe = ran({format, "BIG.DRH"}, Stdout::closed_pipe);
            EXPECT_EQ(pipe.err, "");
            EXPECT_EQ(pipe.status, 1);
        }
    }
}

// The reason of each failure in a UTF-8 locale; the legacy message names none.
TEST(Messages, ReasonsOfFailures) {
    ScratchDir dir;
    dir.write("T.DRH", drawing_of({image({0, 0, 500, 50}, 8, 1, Bytes(16, 0))}));
    ::mkdir(dir.file("T.pbm").c_str(), 0755);  // the image's name is taken
    ::mkdir(dir.file("sub").c_str(), 0755);
    dir.write("sub.DRH", drawing_of({}));
    dir.write("flat", {});
    const std::vector<std::string> utf8{"LANG=C.UTF-8"};
    struct Case {
        std::vector<std::string> args;
        std::string err;
        int status;
    };
    const Case cases[] = {
        {{"T.DRH"}, "! T.pbm がオープン出来ません (ディレクトリです)\n", 0},
        // A directory gets no ".DRH" only when no drawing has its name.
        {{"-i", "sub"}, "", 0},
        {{"flat/FIG.DRH"}, "! flat/FIG.DRH がオープン出来ません (途中の名前がディレクトリではありません)\n" + kHint, 1},
        {{"sub/"}, "! sub/ はディレクトリです (--output-dir DIR ... で中の図形を変換します)\n" + kHint, 1},
        {{}, "! DRHfile を指定して下さい\n" + kHelpLine + utf8_of(banner()), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no name" : c.args.back());
        RunResult r = run_in(dir, c.args, utf8);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.status, c.status);
    }
    RunResult legacy = run_in(dir, {"T.DRH"}, {"LANG=ja_JP.SJIS"});
    EXPECT_EQ(legacy.err, sjs<"! T.pbm がオープン出来ません\n">());

    // A drawing that may not be read; the directory stays open to all.
    ::chmod(dir.path().c_str(), 0755);
    dir.write("SECRET.DRH", drawing_of({}));
    ::chmod(dir.file("SECRET.DRH").c_str(), 0);
    RunResult denied = run_in(dir, {"SECRET"}, utf8, Stdout::captured, true);
    EXPECT_EQ(denied.err, "! SECRET.DRH がオープン出来ません (権限がありません)\n" + kHint);
    EXPECT_EQ(denied.status, 1);
}

// A name keeps its bytes, invalid UTF-8 included; a control byte in a UTF-8
// locale is shown escaped, so that it cannot break the line or drive the
// terminal. A Shift-JIS locale gets the legacy bytes.
TEST(Messages, NamesWithBadBytes) {
    struct Case {
        std::string name, shown;
    };
    const Case cases[] = {
        {"\xFF\xFE.DRH", "\xFF\xFE.DRH"},
        {"\xE5\x9B\xB3.DRH", "\xE5\x9B\xB3.DRH"},  // 図, as typed
        {"a\x1f" "b.DRH", "a\\x1fb.DRH"},
        {"\x1b[2J.DRH", "\\x1b[2J.DRH"},
        {"line\nbreak.DRH", "line\\x0abreak.DRH"},
        {"del\x7f.DRH", "del\\x7f.DRH"},
        {"csi\xC2\x9B" "2J.DRH", "csi\\xc2\\x9b2J.DRH"},  // U+009B, a C1 control
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        RunResult utf8 = run_in(dir, {c.name}, {"LANG=C.UTF-8"});
        EXPECT_EQ(utf8.err, "! " + c.shown + " がオープン出来ません (ファイルがありません)\n" + kHint);
        RunResult option = run_in(dir, {"-q" + c.name}, {"LANG=C.UTF-8"});
        EXPECT_EQ(option.err.substr(0, option.err.find('\n') + 1), "! オプションが不正です => -q" + c.shown + "\n");
        RunResult legacy = run_in(dir, {c.name}, {"LANG=ja_JP.SJIS"});
        EXPECT_EQ(legacy.err, sjs<"! ">() + c.name + sjs<" がオープン出来ません\n">() + banner());
    }
}

}  // namespace
}  // namespace kestrode::testing
