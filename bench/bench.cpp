// Times the kestrode binary on four large drawings, each plain and with -m
// and -c, against cat reading the same drawing and writing the same output
// bytes (for images also the same PBM files), and reports the conversion's
// peak resident memory. The result is a Markdown table on standard output.
//
//   kestrode_bench [--repeat N] [--kestrode PATH] [--keep] [--write DIR]
//
// --keep leaves the drawings in the working directory, for profiling;
// --write DIR only writes them into DIR (for the WebAssembly comparison).
//
// Each time is the best of N runs (default 5), so that a stray disturbance
// of the machine does not decide a ratio. Beside the ratio of elapsed
// times stands that of CPU times (user and system), which other work on a
// shared machine disturbs less; both count from the processes' starts.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench_common.h"
#include "drawing_builder.h"
#include "text/sjis.h"

namespace {

using namespace kestrode::build;
using kestrode::bench::Child;
using kestrode::bench::spawn;
using kestrode::bench::write_file;
namespace fs = std::filesystem;

int16_t i16(int v) { return static_cast<int16_t>(v); }

// A group whose child words must reach every child: offsets are 16-bit
// words counted in 2-byte steps from the group's record.
uint32_t group(DrawingBuilder& d, const std::vector<uint32_t>& children) {
    int64_t at = d.next_offset();
    for (uint32_t c : children) {
        int64_t step = (int64_t{c} - at) / 2;
        if (step < -32768 || step > 32767) throw std::logic_error("group child out of reach");
    }
    return d.place_group(children);
}

// 32,767 top-level polylines of 100 vertices each, pen width and line kind
// changing now and then.
Bytes polylines() { return random_polylines(32767, 100); }

// A million straight lines: 200 top-level groups of 5 groups of 10 groups
// of 100 lines.
Bytes groups() {
    DrawingBuilder d;
    d.title = "groups";
    Random rng(2);
    for (int g1 = 0; g1 < 200; ++g1) {
        std::vector<uint32_t> level1;
        for (int g2 = 0; g2 < 5; ++g2) {
            std::vector<uint32_t> level2;
            for (int g3 = 0; g3 < 10; ++g3) {
                std::vector<uint32_t> level3;
                for (int l = 0; l < 100; ++l) {
                    Vertex a{i16(rng.range(0, 16000)), i16(rng.range(0, 16000))};
                    Vertex b{i16(rng.range(0, 16000)), i16(rng.range(0, 16000))};
                    int kind = l % 4 == 0 ? l % 7 : 0;
                    level3.push_back(d.place(line(kind, attrs(l % 7, (l / 25) % 3), a, b)));
                }
                level2.push_back(group(d, level3));
            }
            level1.push_back(group(d, level2));
        }
        d.list(group(d, level1), {0, 0, 16000, 16000});
    }
    return d.bytes();
}

// 8 MiB of text bytes in 256 texts of 32 KiB: ASCII, two-byte characters,
// half-width katakana and line breaks mixed, in one-line and paragraph
// boxes of several directions.
Bytes texts() {
    constexpr std::size_t kLength = 32768;
    std::string kana;  // the half-width katakana, one byte each in Shift-JIS
    for (int c = 0xA1; c <= 0xDF; ++c) kana += static_cast<char>(c);
    const std::string pieces[] = {
        "kestrode ",
        std::string(kestrode::sj<"図形の文字列、花子の表示。">()),
        kana.substr(16, 20),
        std::string(kestrode::sj<"直線・連続直線・円弧">()),
        "\r\n",
        kana.substr(0, 12),
        "x = 1 + 2; ",
    };
    DrawingBuilder d;
    d.title = "texts";
    Random rng(3);
    const int directions[] = {0, 1, 3, 4, 0, 6};
    for (int t = 0; t < 256; ++t) {
        std::string body;
        while (true) {
            const std::string& p = pieces[rng.next() % std::size(pieces)];
            if (body.size() + p.size() > kLength) break;
            body += p;
        }
        body.append(kLength - body.size(), '.');
        int16_t x = i16(rng.range(0, 12000)), y = i16(rng.range(0, 12000));
        Extent box{x, y, i16(x + 3000), i16(y + 2000)};
        d.add(text(box, directions[t % 6], body, t % 2), box);
    }
    return d.bytes();
}

// Nine images of 4,096 by 4,096 pixels. The first plane mixes literal
// stretches with runs of many lengths, about a third of its bytes literal;
// the other two are mostly blank with short marks, as line art tends to be.
Bytes images() {
    constexpr int kPixels = 4096, kBytesPerRow = kPixels / 8;
    constexpr std::size_t kPlane = std::size_t{kBytesPerRow} * kPixels;
    DrawingBuilder d;
    d.title = "images";
    for (int i = 0; i < 9; ++i) {
        Random rng(static_cast<uint32_t>(10 + i));
        Bytes stream;
        stream.reserve(3 * kPlane);
        while (stream.size() < kPlane) {
            if (rng.next() % 2 == 0) {
                for (int n = rng.range(1, 40); n > 0; --n) stream.push_back(static_cast<uint8_t>(rng.next()));
            } else {
                stream.insert(stream.end(), static_cast<std::size_t>(rng.range(2, 80)),
                              static_cast<uint8_t>(rng.next()));
            }
        }
        stream.resize(kPlane);
        while (stream.size() < 3 * kPlane) {
            stream.insert(stream.end(), static_cast<std::size_t>(rng.range(100, 5000)), 0);
            for (int n = rng.range(1, 8); n > 0; --n) stream.push_back(static_cast<uint8_t>(rng.next()));
        }
        stream.resize(3 * kPlane);
        int16_t x = i16(1000 + 1500 * (i % 3)), y = i16(1000 + 1500 * (i / 3));
        Extent box{x, y, i16(x + 1400), i16(y + 1400)};
        d.add(image(box, kPixels, kPixels, pack(stream)), box);
    }
    return d.bytes();
}

// The image files a conversion wrote beside its output.
std::vector<fs::path> image_files(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        fs::path x = e.path().extension();
        if (x == ".pbm" || x == ".png" || x == ".eps") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void remove_outputs(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() != ".DRH") fs::remove(e.path());
}

std::string megabytes(uint64_t bytes) {
    char s[32];
    std::snprintf(s, sizeof s, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return s;
}

std::string mebibytes_kib(long kib) {
    char s[32];
    std::snprintf(s, sizeof s, "%.1f MiB", static_cast<double>(kib) / 1024.0);
    return s;
}

// One straight line: what the program needs for any drawing.
Bytes single_line() {
    DrawingBuilder d;
    d.add(line(0, attrs(0, 0), {0, 0}, {100, 100}), {0, 0, 100, 100});
    return d.bytes();
}

// Builds a drawing in a child process, so that this process stays small:
// a forked child's peak memory starts from its parent's.
bool build_in_child(const fs::path& path, Bytes (*make)()) {
    pid_t builder = ::fork();
    if (builder == 0) {
        try {
            write_file(path, make());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    return builder > 0 && ::waitpid(builder, &status, 0) == builder && status == 0;
}

struct Case {
    std::string label;
    std::string file;
    Bytes (*make)();
};

}  // namespace

int main(int argc, char** argv) {
    int repeat = 5;
    std::string kestrode = KESTRODE_BINARY;
    bool keep = false;
    std::string write_only;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--repeat" && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--kestrode" && i + 1 < argc) {
            kestrode = fs::absolute(argv[++i]).string();
        } else if (a == "--keep") {
            keep = true;
        } else if (a == "--write" && i + 1 < argc) {
            write_only = argv[++i];
        } else {
            std::fprintf(stderr, "usage: kestrode_bench [--repeat N] [--kestrode PATH] [--keep] [--write DIR]\n");
            return 2;
        }
    }

    std::string tmpl = (fs::temp_directory_path() / "kestrode-bench-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = tmpl;
    const fs::path out = dir / "out.tex", err = dir / "err.txt", copy = dir / "copy.out";
    std::fprintf(stderr, "working in %s\n", dir.c_str());

    const Case cases[] = {
        {"32,767 polylines of 100 vertices", "POLY.DRH", polylines},
        {"1,000,000 lines in groups 3 deep", "GROUPS.DRH", groups},
        {"8 MiB of text in 256 texts", "TEXTS.DRH", texts},
        {"9 images of 4,096 x 4,096", "IMAGES.DRH", images},
    };
    if (!write_only.empty()) {
        fs::remove_all(dir);
        for (const Case& c : cases)
            if (!build_in_child(fs::path(write_only) / c.file, c.make)) return 1;
        return 0;
    }
    const std::vector<std::vector<std::string>> option_sets = {
        {}, {"-m", "-c"}, {"--format=tikz"}, {"--format=svg"}};

    std::printf("| Drawing | Options | Drawing size | Output | kestrode | cat | Ratio | CPU ratio | Peak RSS | RSS - drawing |\n");
    std::printf("|---|---|--:|--:|--:|--:|--:|--:|--:|--:|\n");
    bool all_ok = true;
    for (const Case& c : cases) {
        std::fprintf(stderr, "building %s\n", c.file.c_str());
        fs::path drawing = dir / c.file;
        if (!build_in_child(drawing, c.make)) {
            std::fprintf(stderr, "cannot build %s\n", c.file.c_str());
            fs::remove_all(dir);
            return 1;
        }
        uint64_t drawing_size = fs::file_size(drawing);
        for (const auto& options : option_sets) {
            std::vector<std::string> args{kestrode};
            args.insert(args.end(), options.begin(), options.end());
            args.push_back(c.file);
            Child best_conversion{1e9, 1e9, 0, 0}, conversion;
            uint64_t output_size = 0;
            std::vector<fs::path> images;
            double best_cat = 1e9, best_cat_cpu = 1e9;
            std::string failure;
            for (int r = 0; r < repeat && failure.empty(); ++r) {
                remove_outputs(dir);
                conversion = spawn(args, dir, {}, out, err);
                best_conversion.seconds = std::min(best_conversion.seconds, conversion.seconds);
                best_conversion.cpu_seconds = std::min(best_conversion.cpu_seconds, conversion.cpu_seconds);
                best_conversion.max_rss_kib = std::max(best_conversion.max_rss_kib, conversion.max_rss_kib);
                // Standard error may hold a warning (a TikZ picture too large for
                // TeX of fixed memory); only the status is a failure.
                if (conversion.status != 0) {
                    failure = "status " + std::to_string(conversion.status);
                    break;
                }
                output_size = fs::file_size(out);
                images = image_files(dir);
                for (const fs::path& p : images) output_size += fs::file_size(p);

                // cat reads the drawing, then writes the same output bytes.
                double cat = 0, cat_cpu = 0;
                auto add = [&](const Child& run) {
                    cat += run.seconds;
                    cat_cpu += run.cpu_seconds;
                };
                add(spawn({"cat", c.file}, dir, {}, {}, err));
                add(spawn({"cat", out.string()}, dir, {}, copy, err));
                for (std::size_t i = 0; i < images.size(); ++i) {
                    fs::path target = dir / ("copy" + std::to_string(i) + ".img");
                    add(spawn({"cat", images[i].string()}, dir, {}, target, err));
                }
                best_cat = std::min(best_cat, cat);
                best_cat_cpu = std::min(best_cat_cpu, cat_cpu);
            }
            std::string opts;
            for (const std::string& o : options) opts += (opts.empty() ? "" : " ") + o;
            if (opts.empty()) opts = "none";
            if (!failure.empty()) {
                all_ok = false;
                std::fprintf(stderr, "%s %s failed (%s); its standard error:\n", c.file.c_str(),
                             opts.c_str(), failure.c_str());
                std::ifstream message(err, std::ios::binary);
                std::cerr << message.rdbuf() << std::flush;
                std::printf("| %s | %s | %s | failed | | | | | | |\n", c.label.c_str(), opts.c_str(),
                            megabytes(drawing_size).c_str());
                continue;
            }
            long beyond = best_conversion.max_rss_kib - static_cast<long>(drawing_size / 1024);
            std::printf("| %s | %s | %s | %s%s | %.3f s | %.3f s | %.2f | %.2f | %s | %s |\n", c.label.c_str(),
                        opts.c_str(), megabytes(drawing_size).c_str(), megabytes(output_size).c_str(),
                        images.empty() ? "" : (" (" + std::to_string(images.size()) + " images)").c_str(),
                        best_conversion.seconds, best_cat, best_conversion.seconds / best_cat,
                        best_conversion.cpu_seconds / std::max(best_cat_cpu, 1e-3),
                        mebibytes_kib(best_conversion.max_rss_kib).c_str(), mebibytes_kib(beyond).c_str());
            std::fflush(stdout);
        }
        remove_outputs(dir);
        if (!keep) fs::remove(drawing);
    }

    // The floor: the program, its buffers and a one-line drawing.
    long floor_kib = 0;
    if (build_in_child(dir / "LINE.DRH", single_line)) {
        for (int r = 0; r < repeat; ++r)
            floor_kib = std::max(floor_kib, spawn({kestrode, "LINE.DRH"}, dir, {}, out, err).max_rss_kib);
        std::printf("\nPeak RSS for a drawing of one line: %s.\n", mebibytes_kib(floor_kib).c_str());
    }
    if (!keep) fs::remove_all(dir);
    return all_ok ? 0 : 1;
}
