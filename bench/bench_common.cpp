/*
 * Each program is run in a forked child of its own, so elapsed time, CPU time and peak memory are
 * taken for that run. Failure to fork or wait throws, while a program that fails is reported
 * through the returned status, which callers must check. The drawing builders start a new
 * generator with a constant seed on each call and return the file's bytes in memory, which the
 * caller passes to write_file.
 */
#include "bench_common.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrode::bench {

namespace fs = std::filesystem;
using namespace build;

Child spawn(const std::vector<std::string>& argv, const fs::path& cwd, const std::vector<std::string>& env,
            const fs::path& out, const fs::path& err) {
    // The pointers borrow from argv's strings, and execvp needs the closing null. Building the
    // list before the fork keeps this work out of the child.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Changing directory first makes relative output paths and a relative program path resolve
        // against cwd. The child leaves through _exit so that it does not flush stdio buffers
        // copied from the parent; 126 means the setup failed, 127 that the exec did.
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        // putenv keeps the pointer itself, so the strings must last until the exec.
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        int in = ::open("/dev/null", O_RDONLY);
        int o = ::open(out.empty() ? "/dev/null" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        int e = ::open(err.empty() ? "/dev/null" : err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (in < 0 || o < 0 || e < 0 || ::dup2(in, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(126);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    // wait4 reports this child's usage, including descendants it waited for, whereas
    // RUSAGE_CHILDREN would mix in earlier runs.
    if (::wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("wait4 failed");
    Child c;
    c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    c.max_rss_kib = usage.ru_maxrss;
    c.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // Death by a signal is mapped as shells do: signal 9 gives 137, so it can't pass for success.
    c.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return c;
}

namespace {

void write_bytes(const fs::path& path, const void* data, std::size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0)
        throw std::runtime_error("cannot write " + path.string());
}

// Fixed-seed coordinates, so that every run builds the same drawings.
int16_t coordinate(Random& rng, int low, int high) { return static_cast<int16_t>(rng.range(low, high)); }

}  // namespace

void write_file(const fs::path& path, const std::string& text) { write_bytes(path, text.data(), text.size()); }
void write_file(const fs::path& path, const Bytes& bytes) { write_bytes(path, bytes.data(), bytes.size()); }

Bytes polylines(int count, int vertices, int (*pen)(int), int (*kind)(int)) {
    DrawingBuilder d;
    d.unit = 2000;  // a unit of the file is one milli-inch
    d.title = "polylines";
    Random rng(1);
    std::vector<Vertex> v(static_cast<std::size_t>(vertices));
    for (int i = 0; i < count; ++i) {
        for (Vertex& p : v) p = {coordinate(rng, 0, 16000), coordinate(rng, 0, 16000)};
        d.add(polyline(kind(i), attrs(6, pen(i)), v), {0, 0, 16000, 16000});
    }
    return d.bytes();
}

Bytes one_line_texts(int count) {
    DrawingBuilder d;
    d.unit = 2000;
    d.title = "texts";
    Random rng(2);
    for (int i = 0; i < count; ++i) {
        // The ranges leave room for the box: x ends at 15000 + 1000 = 16000 and y at 15500 + 200 =
        // 15700, both within int16_t.
        int16_t x = coordinate(rng, 0, 15000), y = coordinate(rng, 0, 15500);
        Extent box{x, y, static_cast<int16_t>(x + 1000), static_cast<int16_t>(y + 200)};
        d.add(text(box, 0, "kestrode 1"), box);
    }
    return d.bytes();
}

fs::path scratch_directory(const char* name) {
    std::string tmpl = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so tmpl then holds the real path; removing the directory
    // is up to the caller.
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return tmpl;
}

}  // namespace kestrode::bench
