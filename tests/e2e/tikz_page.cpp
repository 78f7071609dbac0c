/*
 * Turns a drawing into a typeset page and compares the ink on it. convert must run first: it
 * leaves STEM.tex in the scratch directory, and typeset_figures writes a document there that
 * inputs it by stem and returns the page as a Raster. The box helpers and expect_stroke then find
 * figure coordinates on that page through the same margin and resolution the document was laid out
 * with, so these must change together.
 */
#include "tikz_page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "strokes.h"

namespace kestrode::e2e::tikz {

namespace {

std::string inches(double v) {
    char buf[32];
    // Fixed notation, as TeX reads no exponents: 1.45 becomes 1.4500in.
    std::snprintf(buf, sizeof buf, "%.4fin", v);
    return buf;
}

}  // namespace

void convert(const testing::ScratchDir& dir, const build::DrawingBuilder& drawing, std::vector<std::string> options,
             const std::string& stem) {
    dir.write(stem + ".DRH", drawing.bytes());
    dir.write(stem + ".tex", {});  // the binary's standard output goes here
    options.insert(options.begin(), "--format=tikz");
    options.push_back(stem + ".DRH");
    auto r = testing::run_binary(options, dir.path(), dir.file(stem + ".tex"));
    ASSERT_EQ(r.status, 0) << r.err;
}

Raster typeset_figures(const testing::ScratchDir& dir, TexRoute route, const std::vector<Figure>& figures,
                       double width_in, double height_in, TypesetLog* log) {
    std::string driver = driver_option(route);
    std::string doc = "\\documentclass" + (driver.empty() ? std::string() : "[" + driver + "]") + "{article}\n";
    if (route == TexRoute::lualatex) doc += "\\usepackage{luatexja}\n";
    // The offsets cancel TeX's built-in origin one inch in from the paper's corner, so the kerns
    // below measure from the corner itself.
    doc += "\\usepackage{tikz}\n\\hoffset=-1in \\voffset=-1in\n";
    std::string w = inches(width_in), h = inches(height_in);
    // After \\begin{document}, which sets the PDF engines' page size.
    doc += "\\begin{document}\n";
    doc += "\\ifdefined\\pdfpagewidth\\pdfpagewidth=" + w + "\\pdfpageheight=" + h + "\\fi\n";
    doc += "\\ifdefined\\pagewidth\\pagewidth=" + w + "\\pageheight=" + h + "\\fi\n";
    // Shipping the box directly bypasses LaTeX's page layout, so no header, footer or page number
    // adds ink.
    doc += "\\shipout\\vbox{\\offinterlineskip";
    if (!driver.empty()) doc += "\\special{papersize=" + w + "," + h + "}";
    // Each figure in a box of no height, so that none moves another.
    for (const Figure& f : figures)
        doc += "\\vbox to0pt{" + f.before + "\\kern" + inches(kMarginIn + f.y_in) + "\\hbox{\\kern" +
               inches(kMarginIn + f.x_in) + "\\input{" + f.stem + "}}\\vss}%\n";
    doc += "}\n\\end{document}\n";
    // The temporary stream closes at the end of this statement, so the file is complete before TeX
    // reads it.
    std::ofstream(dir.file("doc.tex"), std::ios::binary) << doc;
    return typeset_document(dir.path(), "doc.tex", route, kDpi, log);
}

Box around(double x, double y, int reach, double corner_in) {
    int ix = static_cast<int>(px(x, corner_in)), iy = static_cast<int>(px(y, corner_in));
    return {ix - reach, iy - reach, ix + reach, iy + reach};
}

Box area(double x0, double y0, double x1, double y1, int grow, double corner_in) {
    // `grow` is in pixels and may be negative: x from 900 to 1300 with -8 gives 238 to 302.
    return {static_cast<int>(px(x0, corner_in)) - grow, static_cast<int>(px(y0, corner_in)) - grow,
            static_cast<int>(px(x1, corner_in)) + grow, static_cast<int>(px(y1, corner_in)) + grow};
}

void expect_stroke(const Raster& r, double x0, double y0, double x1, double y1, double pen, double corner_in) {
    // One corner_in serves both axes, so a figure measured here needs equal x_in and y_in; 1.2
    // puts the origin at pixel 290.
    const PageScale page{(kMarginIn + corner_in) * kDpi, kDpi, kTol, 15, 8};
    e2e::expect_stroke(r, page, x0, y0, x1, y1, pen, false);
}

void expect_same_ink(const Raster& a, const Raster& b, Box box) {
    // The 3 by 3 neighbourhood is kTol in whole pixels: a diagonal neighbour is 1.41 away, within
    // 1.5. It may look one pixel outside the box.
    auto near_ink = [](const Raster& r, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (r.at(x + dx, y + dy) < kInk) return true;
        return false;
    };
    // Counted over both passes, so two blank areas fail instead of agreeing.
    long inked = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const Raster& from = pass ? b : a;
        const Raster& to = pass ? a : b;
        int misses = 0;
        std::string where;
        for (int y = box.y0; y <= box.y1; ++y)
            for (int x = box.x0; x <= box.x1; ++x) {
                if (from.at(x, y) >= kInk) continue;
                ++inked;
                if (near_ink(to, x, y)) continue;
                if (++misses <= 5) where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
            }
        EXPECT_EQ(misses, 0) << (pass ? "tpic" : "TikZ") << " ink with none of the other's near it:" << where;
    }
    EXPECT_GT(inked, 0) << "nothing drawn in the area";
}

}  // namespace kestrode::e2e::tikz
