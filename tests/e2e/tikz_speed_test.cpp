// TeX's time on a large drawing: 5,000 polylines of 10 vertices. LuaLaTeX
// on the TikZ output must take at most 8 times what pLaTeX and dvipdfmx
// take on the tpic output, measured in the same run (rasterised at a low
// resolution, so that pdftoppm adds little to either).
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>

#include "tikz_page.h"

namespace kestrode::e2e::tikz {
namespace {

using build::attrs;
using build::DrawingBuilder;
using testing::ScratchDir;

TEST(TikzSpeed, LuaLaTeXTakesAtMostEightTimesTpicsTime) {
    DrawingBuilder d;
    d.unit = 2000;
    uint32_t seed = 1;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int16_t>((seed >> 16) % 4000);
    };
    for (int i = 0; i < 5000; ++i) {
        std::vector<build::Vertex> vertices;
        for (int v = 0; v < 10; ++v) vertices.push_back({next(), next()});
        d.add(build::polyline(0, attrs(6, i % 3), vertices));
    }
    ScratchDir dir;
    convert(dir, d, {});
    dir.write("tpic.tex", {});
    auto r = testing::run_binary({"fig.DRH"}, dir.path(), dir.file("tpic.tex"));
    ASSERT_EQ(r.status, 0) << r.err;
    std::ofstream(dir.file("tikz-doc.tex")) << "\\documentclass{article}\n\\usepackage{tikz}\n\\begin{document}\n"
                                               "\\input{fig}\n\\end{document}\n";
    std::ofstream(dir.file("tpic-doc.tex")) << "\\documentclass{article}\n\\begin{document}\n"
                                               "\\begin{picture}(0,0)\\input{tpic}\\end{picture}\n\\end{document}\n";
    TypesetLog tikz, tpic;
    typeset_document(dir.path(), "tpic-doc.tex", TexRoute::platex_dvipdfmx, 10, &tpic);
    typeset_document(dir.path(), "tikz-doc.tex", TexRoute::lualatex, 10, &tikz);
    std::cout << "lualatex on TikZ " << tikz.seconds << " s, platex + dvipdfmx on tpic " << tpic.seconds << " s: "
              << tikz.seconds / tpic.seconds << " times\n";
    EXPECT_LE(tikz.seconds, 8 * tpic.seconds);
}

}  // namespace
}  // namespace kestrode::e2e::tikz
