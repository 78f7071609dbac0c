// Standard output that cannot be written: a full device and a pipe without
// a reader. The converted text is lost, so the run ends with status 1,
// whether the error shows in the middle of the run or only when the last
// buffer is flushed; a full device says so.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "../writers/tpic/element_output.h"
#include "harness.h"

namespace kestrode::testing {
namespace {

using namespace build;

std::string cannot_write(int error) {
    return sjs<"! 標準出力 に書き込めません(">() + std::strerror(error) + ")\n";
}

// A drawing whose output is several times the 64 KiB output buffer.
Bytes long_drawing() {
    std::vector<Vertex> v;
    for (int i = 0; i < 8000; ++i) v.push_back({static_cast<int16_t>(i), static_cast<int16_t>(i % 3)});
    return drawing_of({polyline(0, attrs(0, 0), v)});
}

// Runs the binary in `dir` with standard output on a pipe whose reading end
// is already closed, and SIGPIPE at its default, as a shell pipeline would
// leave it; standard error is captured.
RunResult run_into_closed_pipe(const std::vector<std::string>& args, const ScratchDir& dir) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    ::close(fds[0]);
    std::string err_path = dir.file("stderr.txt");
    pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGPIPE, SIG_DFL);
        int err_fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::chdir(dir.path().c_str()) != 0 || err_fd < 0) _exit(126);
        ::dup2(fds[1], 1);
        ::dup2(err_fd, 2);
        std::vector<std::string> copy(args);
        std::string binary = KESTRODE_BINARY;
        std::vector<char*> argv{binary.data()};
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::setenv("LC_ALL", "ja_JP.SJIS", 1);  // the legacy messages
        ::execv(binary.c_str(), argv.data());
        _exit(127);
    }
    ::close(fds[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    RunResult r;
    r.err = dir.read("stderr.txt");
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

TEST(OutputErrors, FullDevice) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Bytes drawing;
    };
    const std::vector<Case> cases = {
        {"summary only, lost at the last flush", {"-i", "T.DRH"}, drawing_of({})},
        {"short conversion", {"T.DRH"}, drawing_of({point(0, attrs(0, 0), 1, 1)})},
        {"lost in the middle of the run", {"-m", "T.DRH"}, long_drawing()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        dir.write("T.DRH", c.drawing);
        RunResult r = run_binary(c.args, dir.path(), "/dev/full");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, cannot_write(ENOSPC));
    }
}

TEST(OutputErrors, FullDeviceAfterAFatalErrorKeepsTheFirstMessage) {
    // The summary waits in the buffer when the attribute is refused; the
    // failed flush that follows adds nothing to the message.
    ScratchDir dir;
    dir.write("T.DRH", drawing_of({line(7, attrs(0, 0), {0, 0}, {1, 1})}));
    RunResult r = run_binary({"T.DRH"}, dir.path(), "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, sjs<"! 線種 に関して不正な値が指定されました(7)\n">());
}

TEST(OutputErrors, BannerNeedsNoStandardOutput) {
    ScratchDir dir;
    RunResult r = run_binary({"-h"}, dir.path(), "/dev/full");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, banner());
}

// A reader that went away is no error to report: the run stops quietly,
// with status 1, whether the pipe closes at the last flush or in mid-run.
TEST(OutputErrors, ClosedPipe) {
    for (bool long_output : {false, true}) {
        SCOPED_TRACE(long_output ? "long output" : "short output");
        ScratchDir dir;
        dir.write("T.DRH", long_output ? long_drawing() : drawing_of({point(0, attrs(0, 0), 1, 1)}));
        RunResult r = run_into_closed_pipe({"T.DRH"}, dir);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "");
    }
}

}  // namespace
}  // namespace kestrode::testing
