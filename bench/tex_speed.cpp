// TeX's time on the TikZ output against pLaTeX + dvipdfmx on the tpic
// output of the same drawing, measured in the same run: 5,000 polylines
// of 10 vertices, once with pen i % 3 and line kind i % 7 (every element
// sets both) and once all alike. Each document \input's the figure, as
// users do; each time is the best of N runs (default 3).
//
//   kestrode_tex_speed [--repeat N] [--kestrode PATH] [--keep]
//
// The result is a Markdown table on standard output.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_common.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrode::bench;

struct Step {
    std::vector<std::string> argv;
};

struct Pipeline {
    std::string label;
    bool tikz;
    std::vector<Step> steps;  // run in order on doc.tex
};

const std::vector<Pipeline>& pipelines() {
    static const std::vector<Pipeline> all = {
        {"tpic, pLaTeX + dvipdfmx", false,
         {{{"platex", "-interaction=batchmode", "doc.tex"}}, {{"dvipdfmx", "-q", "doc.dvi"}}}},
        {"TikZ, LuaLaTeX", true, {{{"lualatex", "-interaction=batchmode", "doc.tex"}}}},
        {"TikZ, pdfLaTeX", true, {{{"pdflatex", "-interaction=batchmode", "doc.tex"}}}},
        {"TikZ, upLaTeX + dvipdfmx", true,
         {{{"uplatex", "-interaction=batchmode", "doc.tex"}}, {{"dvipdfmx", "-q", "doc.dvi"}}}},
    };
    return all;
}

struct Drawing {
    std::string label;
    int (*pen)(int);
    int (*kind)(int);
};

// The best time of `repeat` runs of the pipeline in `dir`, or a negative
// number when a step failed.
double best_time(const Pipeline& p, const fs::path& dir, int repeat) {
    double best = 1e9;
    for (int r = 0; r < repeat; ++r) {
        double total = 0;
        for (const Step& s : p.steps) {
            Child c = spawn(s.argv, dir);
            if (c.status != 0) return -1;
            total += c.seconds;
        }
        best = std::min(best, total);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    int repeat = 3;
    std::string kestrode = KESTRODE_BINARY;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--repeat" && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--kestrode" && i + 1 < argc) {
            kestrode = fs::absolute(argv[++i]).string();
        } else if (a == "--keep") {
            keep = true;
        } else {
            std::fprintf(stderr, "usage: kestrode_tex_speed [--repeat N] [--kestrode PATH] [--keep]\n");
            return 2;
        }
    }
    const fs::path root = scratch_directory("kestrode-tex-speed");
    std::fprintf(stderr, "working in %s\n", root.c_str());
    const Drawing drawings[] = {
        {"5,000 polylines of 10 vertices, pen i % 3, kind i % 7", [](int i) { return i % 3; },
         [](int i) { return i % 7; }},
        {"5,000 polylines of 10 vertices, all medium chain", [](int) { return 1; }, [](int) { return 3; }},
    };
    std::printf("| Drawing | Pipeline | Time | Times the tpic pipeline |\n|---|---|--:|--:|\n");
    bool ok = true;
    int n = 0;
    for (const Drawing& d : drawings) {
        fs::path dir = root / std::to_string(++n);
        fs::create_directory(dir);
        write_file(dir / "FIG.DRH", polylines(5000, 10, d.pen, d.kind));
        double tpic_time = 0;
        for (const Pipeline& p : pipelines()) {
            std::vector<std::string> convert{kestrode};
            if (p.tikz) convert.push_back("--format=tikz");
            convert.push_back("FIG.DRH");
            if (spawn(convert, dir, {}, dir / "fig.tex", dir / "err.txt").status != 0) {
                std::fprintf(stderr, "kestrode failed on %s\n", d.label.c_str());
                return 1;
            }
            write_file(dir / "doc.tex", p.tikz ? std::string("\\documentclass{article}\n\\usepackage{tikz}\n"
                                                             "\\begin{document}\n\\input{fig}\n\\end{document}\n")
                                               : std::string("\\documentclass{article}\n\\begin{document}\n"
                                                             "\\begin{picture}(0,0)\\input{fig}\\end{picture}\n"
                                                             "\\end{document}\n"));
            double t = best_time(p, dir, repeat);
            if (t < 0) {
                std::fprintf(stderr, "%s failed on %s: see %s\n", p.label.c_str(), d.label.c_str(),
                             (dir / "doc.log").c_str());
                ok = false;
                keep = true;
                continue;
            }
            if (!p.tikz) tpic_time = t;
            std::printf("| %s | %s | %.2f s | %.2f |\n", d.label.c_str(), p.label.c_str(), t,
                        tpic_time > 0 ? t / tpic_time : 0.0);
            std::fflush(stdout);
        }
    }
    if (!keep) fs::remove_all(root);
    return ok ? 0 : 1;
}
