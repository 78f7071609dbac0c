// What the benchmarks share: running a program with its output in files
// and timing it, writing files, and drawings of many polylines or one-line
// texts built with the drawing builder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "drawing_builder.h"

namespace kestrode::bench {

struct Child {
    double seconds = 0;      // from fork to reaped exit
    double cpu_seconds = 0;  // user and system time
    long max_rss_kib = 0;
    int status = -1;
};

// Runs argv in `cwd` with standard output and error sent to files (both
// to /dev/null when empty), `env` added to the environment as NAME=VALUE.
Child spawn(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
            const std::vector<std::string>& env = {}, const std::filesystem::path& out = {},
            const std::filesystem::path& err = {});

void write_file(const std::filesystem::path& path, const std::string& text);
void write_file(const std::filesystem::path& path, const build::Bytes& bytes);

// `count` polylines of `vertices` vertices inside 16 inches,
// pen `pen(i)` and line kind `kind(i)` for the i-th.
build::Bytes polylines(int count, int vertices, int (*pen)(int), int (*kind)(int));
// `count` one-line texts of ten ASCII characters.
build::Bytes one_line_texts(int count);

// A fresh directory under the temporary directory.
std::filesystem::path scratch_directory(const char* name);

}  // namespace kestrode::bench
