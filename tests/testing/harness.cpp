/*
 * Runs the converter for tests and builds the text they expect from it. A conversion happens
 * either in this process, on a drawing put in a scratch directory and with writers that fill
 * strings, or in a child process whose output is gathered in temporary files. Both ways end in a
 * RunResult with output, messages and status. The text builders at the end compose the expected
 * summary and warnings, and take_warnings splits the real warnings out of the messages so that the
 * two can be compared.
 */
#include "harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "driver/output.h"
#include "driver/run.h"
#include "text/sjis.h"

namespace kestrode::testing {

ScratchDir::ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kestrode-XXXXXX").string();
    // mkdtemp replaces the X's inside tmpl itself, so the path is known only after the call.
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal through ec; the throwing one would end the
    // program from a destructor.
    std::filesystem::remove_all(path_, ec);
}

void ScratchDir::write(const std::string& name, const build::Bytes& bytes) const {
    // A name may hold a subdirectory, as in "sub/T.DRH", and ofstream does not create directories.
    std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
    std::ofstream out(file(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string ScratchDir::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool ScratchDir::exists(const std::string& name) const {
    // symlink_status looks at the link itself, so a dangling link counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(file(name)));
}

std::vector<std::string> ScratchDir::list() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_))
        names.push_back(e.path().filename().string());
    // Directory iteration has no specified order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

RunResult convert(const ScratchDir& dir, const build::Bytes& drawing,
                  const std::vector<std::string>& options, const std::string& name) {
    dir.write(name, drawing);
    std::vector<std::string> args{"kestrode"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(dir.file(name));
    RunResult r;
    {
        Writer out(&r.out);
        Writer err(&r.err);
        RunIo io{out, err, dir.path() + "/"};
        r.status = run(args, io);
    }
    return r;
}

RunResult convert(const build::Bytes& drawing, const std::vector<std::string>& options) {
    ScratchDir dir;
    // The directory goes when this returns, so only the captured text and status are left to
    // check.
    return convert(dir, drawing, options);
}

namespace {

std::string drain(int fd) {
    std::string s;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        s.append(buf, static_cast<std::size_t>(n));
    }
    return s;
}

}  // namespace

RunResult run_binary(const std::vector<std::string>& args, const std::string& cwd,
                     const std::string& stdout_path) {
    return run_binary(args, cwd, stdout_path, {});
}

RunResult run_binary(const std::vector<std::string>& args, const std::string& cwd,
                     const std::string& stdout_path, const std::vector<std::string>& environment) {
    // Output goes through files so that large outputs cannot block the child.
    char out_name[] = "/tmp/kestrode-out-XXXXXX";
    char err_name[] = "/tmp/kestrode-err-XXXXXX";
    int out_fd = ::mkstemp(out_name);
    int err_fd = ::mkstemp(err_name);
    pid_t pid = ::fork();
    if (pid == 0) {
        // The child leaves by _exit, so it neither runs the parent's exit handlers nor flushes
        // stdio buffers copied by the fork.
        if (::chdir(cwd.c_str()) != 0) _exit(126);
        int target = out_fd;
        // There is no O_CREAT, so the path must already exist, for example a device. The temporary
        // file then stays empty, and so does the result's out.
        if (!stdout_path.empty()) target = ::open(stdout_path.c_str(), O_WRONLY);
        ::dup2(target, 1);
        ::dup2(err_fd, 2);
        // Messages follow the locale; the exact-byte tests expect the legacy
        // Shift-JIS bytes, which a Shift-JIS locale keeps (installed or not).
        ::setenv("LC_ALL", "ja_JP.SJIS", 1);
        // "NAME=value" sets a variable and a bare "NAME" removes it. This comes after the LC_ALL
        // default, so an entry can override it: "LC_ALL=C" has eq 6, giving the name "LC_ALL" and
        // the value "C".
        for (const std::string& e : environment) {
            std::size_t eq = e.find('=');
            if (eq == std::string::npos) ::unsetenv(e.c_str());
            else ::setenv(e.substr(0, eq).c_str(), e.c_str() + eq + 1, 1);
        }
        std::vector<char*> argv;
        std::string binary = KESTRODE_BINARY;
        argv.push_back(binary.data());
        // execv takes pointers to non-const characters, hence a copy that lives until the call.
        // args holds no program name, since argv[0] is already there.
        std::vector<std::string> copy(args);
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The child's writes moved the file offsets it shares with this process; without rewinding,
    // the reads would begin at the end.
    RunResult r;
    ::lseek(out_fd, 0, SEEK_SET);
    ::lseek(err_fd, 0, SEEK_SET);
    r.out = drain(out_fd);
    r.err = drain(err_fd);
    ::close(out_fd);
    ::close(err_fd);
    ::unlink(out_name);
    ::unlink(err_name);
    // Death by a signal is told apart as in a shell: signal 11 gives 139.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

std::string summary(const std::string& base, const std::string& title, int count, int x0, int y0,
                    int x1, int y1, int scale, int sx, int sy) {
    std::string s;
    Writer w(&s);
    w.line(sj<"% 変換元ファイル : ">(), base, "\n");
    w.line(sj<"%         見出し : ">(), title, "\n");
    char buf[200];
    std::snprintf(buf, sizeof buf, "%6d\n", count);
    w.line(sj<"%     図形要素数 : ">(), buf);
    std::snprintf(buf, sizeof buf, "(%5d,%5d) - (%5d,%5d) [milli-inch]\n", x0, y0, x1, y1);
    w.line(sj<"%       図形領域 : ">(), buf);
    std::snprintf(buf, sizeof buf, "%6d/1000\n", scale);
    w.line(sj<"%         拡大率 : ">(), buf);
    std::snprintf(buf, sizeof buf, "(%5d,%5d) [milli-inch]\n%%\n", sx, sy);
    w.line(sj<"%       シフト量 : ">(), buf);
    w.flush();
    return s;
}

std::string banner(const std::string& program) {
    std::string s;
    {
        Writer w(&s);
        print_usage(w, program);
        w.flush();
    }
    return s;
}

// Takes the warning lines out of err and leaves the other lines there in their order. A returned
// warning has lost the program prefix and the newline but still begins with the warning word, as
// the builders below write it.
std::vector<std::string> take_warnings(std::string& err) {
    const std::string mark = ": " + std::string(sj<"警告: ">());
    std::vector<std::string> warnings;
    std::string rest;
    std::size_t start = 0;
    while (start < err.size()) {
        std::size_t end = err.find('\n', start);
        // end lies just past the newline. A last line without one runs to the end of err and stays
        // there, even if it holds the mark.
        end = end == std::string::npos ? err.size() : end + 1;
        std::string line = err.substr(start, end - start);
        std::size_t at = line.find(mark);
        if (at != std::string::npos && line.back() == '\n')
            warnings.push_back(line.substr(at + 2, line.size() - at - 3));
        else
            rest += line;
        start = end;
    }
    err = rest;
    return warnings;
}

std::string cut_warning(int elements) {
    return std::string(sj<"警告: ">()) + std::to_string(elements) +
           std::string(sj<" 個の要素がファイルの終わりで切れています">());
}

std::string outside_warning(int elements) {
    return std::string(sj<"警告: ">()) + std::to_string(elements) + std::string(sj<" 個の要素がファイルの外にあります">());
}

// The total comes first, then the number reached: (5, 3) says that a list of 5 entries breaks off
// at 3.
std::string directory_warning(int entries, int whole) {
    return std::string(sj<"警告: 要素の一覧が ">()) + std::to_string(entries) + std::string(sj<" 項目のうち ">()) +
           std::to_string(whole) + std::string(sj<" 項目で途切れています">());
}

std::string header_warning(int file_size) {
    return std::string(sj<"警告: ファイルがヘッダーの途中で終わっています(">()) + std::to_string(file_size) +
           std::string(sj<" バイト)">());
}

}  // namespace kestrode::testing
