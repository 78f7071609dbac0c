// TeX's limits: for each engine and output, the largest drawing one figure
// holds, in polylines of 100 vertices and in one-line texts (the file
// format holds at most 32,767 elements), and the ways past the limit, each
// tried at 32,767 of both:
//   - LuaLaTeX, whose memory grows as it needs;
//   - for the engines of fixed memory, extra_mem_top and extra_mem_bot in
//     a texmf.cnf named by TEXMFCNF. The amounts come from the memory one
//     figure of 400 elements takes (\tracingstats, before its page is
//     shipped out: variable-size nodes are the bottom, tokens the top),
//     scaled to 32,767 with a tenth more and rounded up to 5,000,000.
//
//   kestrode_tex_limits [--kestrode PATH] [--jobs N] [--keep] [--limits-only]
//
// --limits-only measures the engines of fixed memory and nothing else (a
// few minutes), to compare two versions of kestrode.
// Each finding is a line on standard error as it comes; the tables are
// Markdown on standard output at the end. It takes long (LuaLaTeX needs a
// minute or two and a few GB for 32,767 polylines): run it in the
// background.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_common.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrode::bench;
using kestrode::build::Bytes;

constexpr int kMost = 32767;

struct Pipeline {
    std::string label;
    std::vector<std::string> tex;      // the engine's command, without the file
    std::vector<std::string> convert;  // kestrode's options
    std::string class_options;         // empty for tpic
    bool growing = false;              // LuaTeX: no fixed memory
};

const std::vector<Pipeline>& pipelines() {
    static const std::vector<Pipeline> all = {
        {"tpic, pLaTeX", {"platex"}, {}, ""},
        {"TikZ, pLaTeX (`--encoding=sjis`)", {"platex", "-kanji=sjis"}, {"--format=tikz", "--encoding=sjis"},
         "[dvipdfmx]"},
        {"TikZ, upLaTeX", {"uplatex"}, {"--format=tikz"}, "[dvipdfmx]"},
        {"TikZ, pdfLaTeX", {"pdflatex", "-draftmode"}, {"--format=tikz"}, "[]"},
        {"TikZ, XeLaTeX", {"xelatex", "-no-pdf"}, {"--format=tikz"}, "[]"},
        {"TikZ, LuaLaTeX", {"lualatex", "-draftmode"}, {"--format=tikz"}, "[]", true},
    };
    return all;
}

enum class Kind { polylines, texts };
const char* kind_name(Kind k) { return k == Kind::polylines ? "polylines of 100 vertices" : "one-line texts"; }

Bytes drawing(Kind k, int n) {
    if (k == Kind::texts) return one_line_texts(n);
    return polylines(n, 100, [](int i) { return i % 3; }, [](int i) { return i % 7; });
}

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Outcome {
    bool ok = false;
    double seconds = 0;
    long max_rss_kib = 0;
    std::string log;
};

// Converts a drawing of `n` elements in `dir` and typesets it in one figure.
Outcome typeset(const Pipeline& p, Kind k, int n, const fs::path& dir, const std::string& kestrode,
                const std::vector<std::string>& env = {}, const std::string& before = "") {
    write_file(dir / "FIG.DRH", drawing(k, n));
    std::vector<std::string> convert{kestrode};
    convert.insert(convert.end(), p.convert.begin(), p.convert.end());
    convert.push_back("FIG.DRH");
    if (spawn(convert, dir, {}, dir / "fig.tex", dir / "err.txt").status != 0)
        throw std::runtime_error("kestrode failed in " + dir.string());
    write_file(dir / "doc.tex", p.class_options.empty()
                                    ? "\\documentclass{article}\n\\begin{document}\n" + before +
                                          "\\setlength\\unitlength{0.001in}\\begin{picture}(0,0)\\input{fig}\\end{picture}\n\\end{document}\n"
                                    : "\\documentclass" + p.class_options + "{article}\n\\usepackage{tikz}\n"
                                          "\\begin{document}\n" + before + "\\input{fig}\n\\end{document}\n");
    std::vector<std::string> argv = p.tex;
    argv.insert(argv.end(), {"-interaction=batchmode", "doc.tex"});
    Child c = spawn(argv, dir, env);
    Outcome o;
    o.log = read(dir / "doc.log");
    o.ok = c.status == 0 && o.log.find("\n! ") == std::string::npos;
    o.seconds = c.seconds;
    o.max_rss_kib = c.max_rss_kib;
    return o;
}

std::string thousands(long v) {
    std::string digits = std::to_string(v), s;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) s += ',';
        s += digits[i];
    }
    return s;
}

struct Finding {
    std::string pipeline;
    Kind kind;
    int largest = 0;           // the largest n that typesets
    double seconds = 0;        // for LuaLaTeX's 32,767
    long max_rss_kib = 0;
};

// The largest n in [0, 32767] that typesets, by bisection.
int largest(const Pipeline& p, Kind k, const fs::path& dir, const std::string& kestrode) {
    if (typeset(p, k, kMost, dir, kestrode).ok) return kMost;
    int good = 0, bad = kMost;
    while (bad - good > 1) {
        int mid = good + (bad - good) / 2;
        (typeset(p, k, mid, dir, kestrode).ok ? good : bad) = mid;
    }
    return good;
}

// The page's memory before shipout (bottom, top), from \tracingstats.
std::pair<long, long> page_memory(const std::string& log) {
    static const std::regex usage(R"(Memory usage before: (\d+)&(\d+);)");
    long lo = 0, hi = 0;
    for (std::sregex_iterator i(log.begin(), log.end(), usage), end; i != end; ++i) {
        lo = std::max(lo, std::stol((*i)[1]));
        hi = std::max(hi, std::stol((*i)[2]));
    }
    return {lo, hi};
}

long round_up(double words) {
    const long step = 5000000;
    return (static_cast<long>(words) / step + 1) * step;
}

struct Way {
    std::string pipeline;
    long top = 0, bot = 0;
    bool polylines_ok = false, texts_ok = false;
    double seconds = 0;  // for the polylines
};

// Runs the tasks on `jobs` threads.
void run_all(std::vector<std::function<void()>>& tasks, int jobs) {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; ++j)
        threads.emplace_back([&] {
            for (std::size_t t; (t = next++) < tasks.size();) tasks[t]();
        });
    for (std::thread& t : threads) t.join();
}

}  // namespace

int main(int argc, char** argv) {
    std::string kestrode = KESTRODE_BINARY;
    int jobs = 4;
    bool keep = false, limits_only = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--kestrode" && i + 1 < argc) {
            kestrode = fs::absolute(argv[++i]).string();
        } else if (a == "--jobs" && i + 1 < argc) {
            jobs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--keep") {
            keep = true;
        } else if (a == "--limits-only") {
            limits_only = true;
        } else {
            std::fprintf(stderr, "usage: kestrode_tex_limits [--kestrode PATH] [--jobs N] [--keep] [--limits-only]\n");
            return 2;
        }
    }
    const fs::path root = scratch_directory("kestrode-tex-limits");
    std::fprintf(stderr, "working in %s\n", root.c_str());
    std::mutex lock;
    auto note = [&](const std::string& line) {
        std::lock_guard<std::mutex> hold(lock);
        std::fprintf(stderr, "%s\n", line.c_str());
    };
    int dirs = 0;
    auto fresh = [&] {
        std::lock_guard<std::mutex> hold(lock);
        fs::path d = root / std::to_string(++dirs);
        fs::create_directory(d);
        return d;
    };

    // The limits, and for the fixed engines the memory a small figure takes.
    std::vector<Finding> findings;
    std::vector<Way> ways;
    std::vector<std::function<void()>> tasks;
    for (const Pipeline& p : pipelines()) {
        if (limits_only && p.growing) continue;
        if (!p.growing && !limits_only) ways.push_back({p.label});
        for (Kind k : {Kind::polylines, Kind::texts}) {
            tasks.push_back([&, k] {
                fs::path dir = fresh();
                Finding f{p.label, k};
                if (p.growing) {
                    Outcome o = typeset(p, k, kMost, dir, kestrode);
                    f.largest = o.ok ? kMost : 0;
                    f.seconds = o.seconds;
                    f.max_rss_kib = o.max_rss_kib;
                } else {
                    f.largest = largest(p, k, dir, kestrode);
                }
                note(p.label + ": " + thousands(f.largest) + " " + kind_name(k));
                std::lock_guard<std::mutex> hold(lock);
                findings.push_back(f);
            });
        }
    }
    for (Way& w : ways) {
        tasks.push_back([&] {
            const Pipeline& p = *std::find_if(pipelines().begin(), pipelines().end(),
                                              [&](const Pipeline& q) { return q.label == w.pipeline; });
            fs::path dir = fresh();
            double lo = 0, hi = 0;
            for (Kind k : {Kind::polylines, Kind::texts}) {
                auto a = page_memory(typeset(p, k, 200, dir, kestrode, {}, "\\tracingstats=2 ").log);
                auto b = page_memory(typeset(p, k, 400, dir, kestrode, {}, "\\tracingstats=2 ").log);
                lo = std::max(lo, (b.first - a.first) / 200.0);
                hi = std::max(hi, (b.second - a.second) / 200.0);
            }
            w.bot = round_up(lo * kMost * 1.1);
            w.top = round_up(hi * kMost * 1.1);
            note(w.pipeline + ": per element " + std::to_string(lo) + " words at the bottom, " + std::to_string(hi) +
                 " at the top");
        });
    }
    run_all(tasks, jobs);

    // The ways past, at 32,767 elements.
    tasks.clear();
    for (Way& w : ways) {
        for (Kind k : {Kind::polylines, Kind::texts}) {
            tasks.push_back([&, k] {
                const Pipeline& p = *std::find_if(pipelines().begin(), pipelines().end(),
                                                  [&](const Pipeline& q) { return q.label == w.pipeline; });
                fs::path dir = fresh();
                fs::create_directory(dir / "cnf");
                write_file(dir / "cnf" / "texmf.cnf", "extra_mem_top = " + std::to_string(w.top) +
                                                          "\nextra_mem_bot = " + std::to_string(w.bot) + "\n");
                // The trailing colon keeps the installed texmf.cnf after this one.
                Outcome o = typeset(p, k, kMost, dir, kestrode, {"TEXMFCNF=" + (dir / "cnf").string() + ":"});
                (k == Kind::polylines ? w.polylines_ok : w.texts_ok) = o.ok;
                if (k == Kind::polylines) w.seconds = o.seconds;
                note(w.pipeline + " with extra_mem_top=" + std::to_string(w.top) + " extra_mem_bot=" +
                     std::to_string(w.bot) + ": 32,767 " + kind_name(k) + (o.ok ? " hold" : " do NOT hold"));
            });
        }
    }
    run_all(tasks, jobs);

    std::printf("| Pipeline | Largest figure, polylines of 100 vertices | one-line texts |\n|---|--:|--:|\n");
    for (const Pipeline& p : pipelines()) {
        if (limits_only && p.growing) continue;
        int counts[2] = {0, 0};
        std::string extra;
        for (const Finding& f : findings)
            if (f.pipeline == p.label) {
                counts[f.kind == Kind::texts] = f.largest;
                if (p.growing && f.kind == Kind::polylines) {
                    char s[96];
                    std::snprintf(s, sizeof s, " (%.0f s, %.1f GB)", f.seconds, f.max_rss_kib / 1048576.0);
                    extra = s;
                }
            }
        std::printf("| %s | %s%s | %s |\n", p.label.c_str(), thousands(counts[0]).c_str(), extra.c_str(),
                    thousands(counts[1]).c_str());
    }
    if (!ways.empty())
        std::printf("\n| Pipeline | extra_mem_top | extra_mem_bot | 32,767 polylines | 32,767 texts |\n"
                "|---|--:|--:|---|---|\n");
    bool all_hold = true;
    for (const Way& w : ways) {
        all_hold = all_hold && w.polylines_ok && w.texts_ok;
        std::printf("| %s | %s | %s | %s (%.0f s) | %s |\n", w.pipeline.c_str(), thousands(w.top).c_str(),
                    thousands(w.bot).c_str(), w.polylines_ok ? "hold" : "fail", w.seconds,
                    w.texts_ok ? "hold" : "fail");
    }
    if (!keep) fs::remove_all(root);
    return all_hold ? 0 : 1;
}
