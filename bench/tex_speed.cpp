// TeX's time on a large drawing, 5,000 polylines of 10 vertices: LuaLaTeX on
// the TikZ output against pLaTeX and dvipdfmx on the tpic output, measured in
// the same run, best of --repeat N runs (default 3). A ratio, not a test: a
// busy machine moves it.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "drawing_builder.h"

namespace {

namespace fs = std::filesystem;

// Runs a shell command in `dir`, its output to a log; returns its seconds, or -1 on failure.
double timed(const fs::path& dir, const std::string& command) {
    std::string line = "cd '" + dir.string() + "' && (" + command + ") > run.log 2>&1 < /dev/null";
    auto start = std::chrono::steady_clock::now();
    int status = std::system(line.c_str());
    auto end = std::chrono::steady_clock::now();
    if (status != 0) return -1;
    return std::chrono::duration<double>(end - start).count();
}

kestrode::build::DrawingBuilder drawing() {
    namespace build = kestrode::build;
    build::DrawingBuilder d;
    d.unit = 2000;
    uint32_t seed = 1;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int16_t>((seed >> 16) % 4000);
    };
    for (int i = 0; i < 5000; ++i) {
        std::vector<build::Vertex> vertices;
        for (int v = 0; v < 10; ++v) vertices.push_back({next(), next()});
        d.add(build::polyline(0, build::attrs(6, i % 3), vertices));
    }
    return d;
}

}  // namespace

int main(int argc, char** argv) {
    int repeat = 3;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--repeat") repeat = std::max(1, std::atoi(argv[i + 1]));
    fs::path dir = fs::temp_directory_path() / ("kestrode-tex-speed-" + std::to_string(getpid()));
    fs::create_directories(dir);
    drawing().write((dir / "fig.DRH").string());
    std::string bin = KESTRODE_BINARY;
    std::ofstream(dir / "tikz-doc.tex") << "\\documentclass{article}\n\\usepackage{tikz}\n\\begin{document}\n"
                                           "\\input{fig}\n\\end{document}\n";
    std::ofstream(dir / "tpic-doc.tex") << "\\documentclass{article}\n\\begin{document}\n"
                                           "\\begin{picture}(0,0)\\input{tpic}\\end{picture}\n\\end{document}\n";
    if (timed(dir, "'" + bin + "' fig.DRH > tpic.tex && '" + bin + "' --format=tikz fig.DRH > fig.tex") < 0) {
        std::cerr << "conversion failed; see " << (dir / "run.log") << "\n";
        return 1;
    }
    double tikz = 1e9, tpic = 1e9;
    for (int i = 0; i < repeat; ++i) {
        double a = timed(dir, "platex -interaction=batchmode tpic-doc.tex && dvipdfmx -q tpic-doc.dvi");
        double b = timed(dir, "lualatex -interaction=batchmode tikz-doc.tex");
        if (a < 0 || b < 0) {
            std::cerr << "typesetting failed; see " << (dir / "run.log") << "\n";
            return 1;
        }
        tpic = std::min(tpic, a);
        tikz = std::min(tikz, b);
    }
    std::cout << "5,000 polylines of 10 vertices, best of " << repeat << ":\n"
              << "  lualatex on TikZ            " << tikz << " s\n"
              << "  platex + dvipdfmx on tpic   " << tpic << " s\n"
              << "  ratio                       " << tikz / tpic << "\n";
    fs::remove_all(dir);
    return 0;
}
