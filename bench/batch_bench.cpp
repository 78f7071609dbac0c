// Times a batch run on an archive of small drawings in folders of 100: one
// --output-dir run with --jobs=1, one with --jobs=N, both given the
// drawings' names, one with --jobs=N given the archive's folder, against
// xargs -P N starting kestrode once per drawing on as many cores, and a
// shell loop doing so one at a time; and the peak resident memory of batch
// runs over a tenth of the archive and over all of it, to show that memory
// stays flat in the number of drawings; and for SVG and TikZ, what the
// gallery adds: the batch given the folder, with and without --no-gallery,
// in turn. The result is a Markdown table.
//
//   kestrode_batch_bench [--drawings COUNT] [--jobs N] [--format svg|tpic|tikz]
//                        [--repeat R] [--kestrode PATH] [--keep DIR]
//
// --keep writes the archive to DIR/in and only that, for profiling.
// COUNT defaults to 10,000 and N to the number of cores. Every drawing is a
// few KiB: lines, polylines, arcs, texts and a group, different in each.
// Each batch time is the best of R runs (default 3); xargs and the shell
// loop run once.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "bench_common.h"
#include "drawing_builder.h"

namespace {

using namespace kestrode::build;
namespace fs = std::filesystem;

int16_t i16(int v) { return static_cast<int16_t>(v); }

// Drawing `n`: sizes and shapes from a fixed-seed generator.
Bytes small_drawing(uint32_t n) {
    uint32_t state = n * 2654435761u + 12345u;
    auto next = [&](int low, int high) {
        state = state * 1664525u + 1013904223u;
        return low + static_cast<int>((state >> 8) % uint32_t(high - low + 1));
    };
    DrawingBuilder d;
    d.title = "drawing " + std::to_string(n);
    std::vector<uint32_t> grouped;
    for (int e = 0; e < 40; ++e) {
        int16_t x = i16(next(0, 6000)), y = i16(next(0, 4000));
        switch (e % 5) {
            case 0: d.add(line(next(0, 6), attrs(next(0, 6), next(0, 2)), {x, y}, {i16(x + 500), i16(y + 300)}),
                          {x, y, i16(x + 500), i16(y + 300)});
                break;
            case 1: {
                std::vector<Vertex> v;
                for (int k = 0; k < 8; ++k) v.push_back({i16(x + next(0, 800)), i16(y + next(0, 800))});
                d.add(polyline(0, attrs(0, 1), v), {x, y, i16(x + 800), i16(y + 800)});
                break;
            }
            case 2: d.add(arc(0, attrs(1, 0), {x, y}, 300, 200, 0, 2700, 0), {i16(x - 300), i16(y - 200),
                                                                               i16(x + 300), i16(y + 200)});
                break;
            case 3: d.add(text({x, y, i16(x + 1200), i16(y + 150)}, 0, "Text " + std::to_string(e)),
                          {x, y, i16(x + 1200), i16(y + 150)});
                break;
            default: grouped.push_back(d.place(line(0, attrs(2, 0), {x, y}, {i16(x + 100), i16(y + 100)})));
        }
    }
    d.list(d.place_group(grouped), {0, 0, 7000, 5000});
    return d.bytes();
}

using Outcome = kestrode::bench::Child;
using kestrode::bench::spawn;

}  // namespace

int main(int argc, char** argv) {
    long count = 10000;
    long jobs = std::max(1u, std::thread::hardware_concurrency());
    int repeat = 3;
    std::string format = "svg";
    std::string kestrode = KESTRODE_BINARY;
    std::string keep;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--drawings") count = std::stol(v);
        else if (a == "--jobs") jobs = std::stol(v);
        else if (a == "--repeat") repeat = std::stoi(v);
        else if (a == "--format") format = v;
        else if (a == "--kestrode") kestrode = v;
        else if (a == "--keep") keep = v;
        else {
            std::cerr << "unknown option " << a << "\n";
            return 2;
        }
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string root = (fs::path(tmp ? tmp : "/tmp") / "kestrode-batch-bench-XXXXXX").string();
    if (!keep.empty()) {
        root = keep;
        fs::create_directories(root);
    } else if (::mkdtemp(root.data()) == nullptr) {
        return 1;
    }
    fs::create_directory(root + "/in");
    std::vector<std::string> names;
    uintmax_t bytes = 0;
    for (long n = 0; n < count; ++n) {
        std::string folder = "in/F" + std::to_string(n / 100);
        if (n % 100 == 0) fs::create_directory(root + "/" + folder);
        std::string name = folder + "/D" + std::to_string(n) + ".DRH";
        Bytes b = small_drawing(static_cast<uint32_t>(n));
        bytes += b.size();
        FILE* f = std::fopen((root + "/" + name).c_str(), "wb");
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
        names.push_back(name);
    }
    if (!keep.empty()) return 0;

    auto batch = [&](long j, long first_n, bool folder = false, bool gallery = true, int times = 0) {
        Outcome best;
        for (int r = 0; r < (times > 0 ? times : repeat); ++r) {
            fs::remove_all(root + "/out");
            std::vector<std::string> argv{kestrode, "--format=" + format, "--jobs=" + std::to_string(j),
                                          "--output-dir=out"};
            if (!gallery) argv.push_back("--no-gallery");
            if (folder)
                argv.push_back("in");
            else
                argv.insert(argv.end(), names.begin(), names.begin() + first_n);
            Outcome o = spawn(argv, root);
            if (o.status != 0) {
                std::cerr << "batch run failed with status " << o.status << "\n";
                std::exit(1);
            }
            if (r == 0 || o.seconds < best.seconds) best.seconds = o.seconds;
            best.cpu_seconds = r == 0 ? o.cpu_seconds : std::min(best.cpu_seconds, o.cpu_seconds);
            best.max_rss_kib = std::max(best.max_rss_kib, o.max_rss_kib);
        }
        return best;
    };

    Outcome one = batch(1, count);
    Outcome many = batch(jobs, count);
    Outcome walked = batch(jobs, count, true);
    Outcome tenth = batch(jobs, std::max(1L, count / 10));
    Outcome tenth_one = batch(1, std::max(1L, count / 10));
    // With and without the gallery in turn, so that both meet the same
    // state of the machine: the best of each.
    const bool gallery = format != "tpic";
    Outcome with_one, bare_one, with_many, bare_many;
    // CPU times are the least of each too: on a busy machine they vary less.
    for (int r = 0; gallery && r < repeat; ++r) {
        auto best = [&](Outcome& b, const Outcome& o) {
            double cpu = r == 0 ? o.cpu_seconds : std::min(b.cpu_seconds, o.cpu_seconds);
            if (r == 0 || o.seconds < b.seconds) b = o;
            b.cpu_seconds = cpu;
        };
        best(with_one, batch(1, count, true, true, 1));
        best(bare_one, batch(1, count, true, false, 1));
        best(with_many, batch(jobs, count, true, true, 1));
        best(bare_many, batch(jobs, count, true, false, 1));
    }

    // One conversion a drawing on every core, as a script would do it
    // without the batch: xargs starts kestrode for each name.
    fs::remove_all(root + "/out");
    fs::create_directory(root + "/out");
    Outcome xargs = spawn({"/bin/sh", "-c",
                         "find in -name '*.DRH' -print0 | xargs -0 -n 1 -P " + std::to_string(jobs) + " \"$0\" --format=" +
                             format + " --output-dir=out",
                         kestrode},
                        root);
    if (xargs.status != 0) std::cerr << "xargs failed with status " << xargs.status << "\n";

    fs::remove_all(root + "/out");
    fs::create_directory(root + "/out");
    std::string ext = format == "svg" ? "svg" : "tex";
    // Images of tpic and TikZ would land beside the drawing; these have none.
    Outcome loop = spawn({"/bin/sh", "-c",
                        "for f in in/*/*.DRH; do b=${f##*/}; \"$0\" --format=" + format +
                            " \"$f\" > \"out/${b%.DRH}." + ext + "\" || exit 1; done",
                        kestrode},
                       root);
    if (loop.status != 0) std::cerr << "shell loop failed with status " << loop.status << "\n";
    fs::remove_all(root);

    double rate1 = count / one.seconds, rate_n = count / many.seconds;
    std::printf("Batch of %ld drawings (%.1f KiB each on average), --format=%s, %u cores\n\n", count,
                bytes / 1024.0 / count, format.c_str(), std::thread::hardware_concurrency());
    std::printf("| run | time | drawings/s | peak memory |\n|---|---:|---:|---:|\n");
    std::printf("| --jobs=1 | %.2f s | %.0f | %ld MiB |\n", one.seconds, rate1, one.max_rss_kib / 1024);
    std::printf("| --jobs=%ld | %.2f s | %.0f | %ld MiB |\n", jobs, many.seconds, rate_n, many.max_rss_kib / 1024);
    std::printf("| --jobs=%ld, the folder given | %.2f s | %.0f | %ld MiB |\n", jobs, walked.seconds,
                count / walked.seconds, walked.max_rss_kib / 1024);
    std::printf("| xargs -P %ld, one kestrode per drawing | %.2f s | %.0f | - |\n", jobs, xargs.seconds,
                count / xargs.seconds);
    std::printf("| shell loop, one kestrode per drawing | %.2f s | %.0f | - |\n", loop.seconds,
                count / loop.seconds);
    std::printf("| --jobs=1, %ld drawings | %.2f s | %.0f | %ld MiB |\n", std::max(1L, count / 10),
                tenth_one.seconds, std::max(1L, count / 10) / tenth_one.seconds, tenth_one.max_rss_kib / 1024);
    std::printf("| --jobs=%ld, %ld drawings | %.2f s | %.0f | %ld MiB |\n", jobs, std::max(1L, count / 10),
                tenth.seconds, std::max(1L, count / 10) / tenth.seconds, tenth.max_rss_kib / 1024);
    std::printf("\nSpeed-up of --jobs=%ld over --jobs=1: %.1fx (at least %.1fx wanted); over xargs -P %ld: %.1fx "
                "(at least 10x wanted), given the folder %.1fx; over the shell loop: %.1fx\n",
                jobs, one.seconds / many.seconds, jobs / 2.0, jobs, xargs.seconds / many.seconds,
                xargs.seconds / walked.seconds, loop.seconds / many.seconds);
    if (gallery)
        std::printf("The gallery adds %.1f %% with --jobs=1 (%.2f s, %.2f s without it), %.1f %% with --jobs=%ld "
                    "(%.2f s, %.2f s without it), the folder given\n",
                    100 * (with_one.seconds / bare_one.seconds - 1), with_one.seconds, bare_one.seconds,
                    100 * (with_many.seconds / bare_many.seconds - 1), jobs, with_many.seconds, bare_many.seconds);
    if (gallery)
        std::printf("In CPU time: %.1f %% with --jobs=1 (%.2f s, %.2f s without it), %.1f %% with --jobs=%ld "
                    "(%.2f s, %.2f s without it)\n",
                    100 * (with_one.cpu_seconds / bare_one.cpu_seconds - 1), with_one.cpu_seconds,
                    bare_one.cpu_seconds, 100 * (with_many.cpu_seconds / bare_many.cpu_seconds - 1), jobs,
                    with_many.cpu_seconds, bare_many.cpu_seconds);
    return 0;
}
