// TikZ figures converted with --output-dir into subdirectories and input
// by a document in the directory above them: each figure's images are
// found beside it, with LaTeX's \input{OUT/a/fig.tex} and with
// kestrode.sty's \kestrodeinput, in each engine (and under dvips, with
// the EPS images). Both figures are named fig, so their images have the
// same names and different pixels: each must show its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "process.h"
#include "tikz_page.h"

namespace kestrode::e2e::tikz {
namespace {

using testing::ScratchDir;

// A 16 by 16 image at (0, 0) to (320, 320), each row two bytes of `row`.
build::DrawingBuilder image_drawing(uint8_t left, uint8_t right) {
    build::Bytes rows;
    for (int r = 0; r < 16; ++r) {
        rows.push_back(left);
        rows.push_back(static_cast<uint8_t>(r < 8 ? right : 0xFF));
    }
    build::Bytes stream = build::columns_of(rows, 2, 16);
    stream.resize(stream.size() * 3, 0);
    build::DrawingBuilder d;
    d.unit = 2000;
    d.add(build::image({0, 0, 320, 320}, 16, 16, build::pack(stream)));
    return d;
}

struct InputCase {
    TexRoute route;
    bool command;  // \kestrodeinput, else \input
};

std::string case_name(const ::testing::TestParamInfo<InputCase>& info) {
    return route_name(info.param.route) + (info.param.command ? "_kestrodeinput" : "_input");
}

class TikzInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(TikzInput, FindsTheImagesBesideEachFigure) {
    const InputCase c = GetParam();
    ScratchDir dir;
    const double corner_in[2] = {0, 0.9};  // the figures' places, from the margin
    for (int k = 0; k < 2; ++k) {
        const std::string sub = k == 0 ? "a" : "b";
        std::filesystem::create_directories(dir.file("in/" + sub));
        std::filesystem::create_directories(dir.file("OUT/" + sub));
        dir.write("in/" + sub + "/fig.DRH", (k == 0 ? image_drawing(0xFF, 0x0F) : image_drawing(0x00, 0xF0)).bytes());
        std::vector<std::string> args{"--format=tikz", "--output-dir=OUT/" + sub, "in/" + sub + "/fig.DRH"};
        if (shift_jis(c.route)) args.insert(args.begin() + 1, "--encoding=sjis");
        auto r = testing::run_binary(args, dir.path());
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_TRUE(dir.exists("OUT/" + sub + "/fig-1.png"));
    }
    std::string driver = driver_option(c.route);
    std::string doc = "\\documentclass" + (driver.empty() ? std::string() : "[" + driver + "]") + "{article}\n";
    doc += "\\usepackage{tikz}\n";
    if (c.command) doc += "\\usepackage{kestrode}\n";
    doc += "\\hoffset=-1in \\voffset=-1in\n\\begin{document}\n"
           "\\ifdefined\\pdfpagewidth\\pdfpagewidth=2.2in\\pdfpageheight=1.2in\\fi\n"
           "\\ifdefined\\pagewidth\\pagewidth=2.2in\\pageheight=1.2in\\fi\n\\shipout\\vbox{\\offinterlineskip";
    if (!driver.empty()) doc += "\\special{papersize=2.2in,1.2in}";
    for (int k = 0; k < 2; ++k)
        doc += std::string("\\vbox to0pt{\\kern0.25in\\hbox{\\kern") + (k == 0 ? "0.25in" : "1.15in") +
               (c.command ? "\\kestrodeinput" : "\\input") + "{OUT/" + (k == 0 ? "a" : "b") + "/fig.tex}}\\vss}%\n";
    doc += "}\n\\end{document}\n";
    std::ofstream(dir.file("doc.tex"), std::ios::binary) << doc;
    Raster page = typeset_document(dir.path(), "doc.tex", c.route, kDpi);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "OUT/a" : "OUT/b");
        Raster bitmap = Raster::read(dir.file(k == 0 ? "OUT/a/fig-1.png" : "OUT/b/fig-1.png"));
        int wrong = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Each bitmap pixel is 20 milli-inches, 4 page pixels.
                const int page_x = static_cast<int>(px(20 * x + 10, corner_in[k]));
                const int page_y = static_cast<int>(px(20 * y + 10));
                wrong += (page.at(page_x, page_y) < kInk) != (bitmap.at(x, y) < kInk);
            }
        EXPECT_EQ(wrong, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TikzInput,
                         ::testing::Values(InputCase{TexRoute::lualatex, false}, InputCase{TexRoute::lualatex, true},
                                           InputCase{TexRoute::uplatex_dvipdfmx, false},
                                           InputCase{TexRoute::uplatex_dvipdfmx, true},
                                           InputCase{TexRoute::platex_dvipdfmx, false},
                                           InputCase{TexRoute::platex_dvipdfmx, true},
                                           InputCase{TexRoute::pdflatex, false}, InputCase{TexRoute::pdflatex, true},
                                           InputCase{TexRoute::uplatex_dvips, false}),
                         case_name);

}  // namespace
}  // namespace kestrode::e2e::tikz
