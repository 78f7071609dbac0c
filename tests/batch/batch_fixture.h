// Shared pieces of the batch tests: drawings, in-process runs and looking
// into the output directory.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/run.h"
#include "harness.h"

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
