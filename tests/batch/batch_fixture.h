// Shared pieces of the batch tests: drawings, in-process runs and looking
// into the output directory.
#pragma once

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "driver/run.h"
#include "harness.h"
#include "text/sjis.h"

namespace kestrode::testing {

// A drawing titled `title` with `lines` lines and, when `image`, one 8x1 image.
inline build::Bytes small_drawing(const std::string& title, int lines, bool image = false) {
    using namespace build;
    DrawingBuilder d;
    d.title = title;
    for (int i = 0; i < lines; ++i) {
        auto k = static_cast<int16_t>(10 * i);
        d.add(line(0, attrs(i % 7, i % 3), {k, 0}, {static_cast<int16_t>(k + 400), 300}), {k, 0, static_cast<int16_t>(k + 400), 300});
    }
    if (image) d.add(build::image({0, 0, 500, 50}, 8, 1, pack({0x5A, 0, 0})), {0, 0, 500, 50});
    return d.bytes();
}

// An image, then a line of an invalid kind: fatal once the image is written.
inline build::Bytes broken_after_image() {
    using namespace build;
    DrawingBuilder d;
    d.title = "broken";
    d.add(build::image({0, 0, 500, 50}, 8, 1, pack({0x5A, 0, 0})), {0, 0, 500, 50});
    d.add(line(9, attrs(0, 0), {0, 0}, {100, 100}), {0, 0, 100, 100});
    return d.bytes();
}

// run() in-process with "kestrode" in front of `args`.
inline RunResult run_batch_args(std::vector<std::string> args, bool terminal = false) {
    RunResult r;
    Writer out(&r.out), err(&r.err);
    RunIo io{out, err, ""};
    io.err_is_terminal = terminal;
    args.insert(args.begin(), "kestrode");
    r.status = run(args, io);
    out.flush();
    err.flush();
    return r;
}

// The batch's closing line (Shift-JIS): drawings, failed, damaged.
inline std::string summary_line(int total, int failed, int damaged) {
    using kestrode::sj;
    return std::string(sj<"図形 ">()) + std::to_string(total) + std::string(sj<" 個: 変換 ">()) +
           std::to_string(total - failed) + std::string(sj<" 個 (うち破損 ">()) + std::to_string(damaged) +
           std::string(sj<" 個), 失敗 ">()) + std::to_string(failed) + std::string(sj<" 個">());
}

// The kestrode binary run as a user the permissions apply to: as nobody
// when the tests run as root (whom no mode stops), else as the tests' own
// user. Standard error is kept, in Shift-JIS (a Shift-JIS locale by name,
// installed or not); standard output dropped.
// The directories it needs must be open to others (0755). Status 126: the
// user could not be changed.
inline RunResult run_unprivileged(std::vector<std::string> args) {
    char err_name[] = "/tmp/kestrode-err-XXXXXX";
    int err_fd = ::mkstemp(err_name);
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            _exit(126);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(err_fd, 2);
        ::setenv("LC_ALL", "ja_JP.SJIS", 1);
        std::string binary = KESTRODE_BINARY;
        std::vector<char*> argv{binary.data()};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    RunResult r;
    r.err.resize(static_cast<std::size_t>(::lseek(err_fd, 0, SEEK_END)));
    if (::pread(err_fd, r.err.data(), r.err.size(), 0) < 0) r.err.clear();
    ::close(err_fd);
    ::unlink(err_name);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// Sorted names in `dir`, hidden ones included.
inline std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A TikZ figure written into an output directory, its images named
// after \kestrodeimagedir, as a run without --output-dir writes it.
inline std::string as_single_run(std::string tex) {
    const std::string provide =
        "\\providecommand\\kestrodeimagedir{\\ifdefined\\CurrentFilePath"
        "\\ifx\\CurrentFilePath\\empty\\else\\CurrentFilePath/\\fi\\fi}%\n";
    for (const std::string& piece : {provide, std::string("\\kestrodeimagedir ")})
        for (std::size_t at; (at = tex.find(piece)) != std::string::npos;) tex.erase(at, piece.size());
    return tex;
}

}  // namespace kestrode::testing
