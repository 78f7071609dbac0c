// The rendering harness on hand-written pictures whose pixels are known:
// each renderer puts a shape drawn in inches where 200 dpi says, in its
// colour, and reports failures with the step that failed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "harness.h"
#include "process.h"
#include "render.h"

namespace kestrode::e2e {
namespace {

using testing::ScratchDir;

// One milli-inch is a fifth of a pixel here, so x="500" in kSvg lands on pixel 100. The pixel
// numbers expected below are worked out for this value and must change with it.
constexpr int kDpi = 200;
const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0};

void write(const ScratchDir& dir, const std::string& name, const std::string& text) {
    dir.write(name, build::Bytes(text.begin(), text.end()));
}

// A 2 by 1.5 inch picture: a black box from (0.5, 0.25) to (1.5, 0.75)
// inches and a red one from (0.1, 1) to (0.4, 1.3), y downward.
void expect_two_boxes(const Raster& r) {
    // A failed ASSERT leaves this helper but not the test that called it, so the caller goes on to
    // its next check.
    ASSERT_EQ(r.width(), 400);
    ASSERT_EQ(r.height(), 300);
    // The window reaches 40 pixels past the box at the sides and 30 above and below, so a box
    // slightly out of place is still measured. It ends at y 180, before the red box starts at 200.
    auto black = r.ink_box({60, 20, 340, 180});
    ASSERT_TRUE(black.has_value()) << "no black box";
    EXPECT_NEAR(black->x0, 100, 1);
    EXPECT_NEAR(black->y0, 50, 1);
    // ink_box gives the last inked pixel, so one is added to get the edge: the box from 0.5 to 1.5
    // inches covers pixels 100 to 299, and 299 + 1 = 300.
    EXPECT_NEAR(black->x1 + 1, 300, 1);
    EXPECT_NEAR(black->y1 + 1, 150, 1);
    auto red = r.ink_box({0, 185, 120, 299});
    ASSERT_TRUE(red.has_value()) << "no red box";
    EXPECT_NEAR(red->x0, 20, 1);
    EXPECT_NEAR(red->y0, 200, 1);
    EXPECT_NEAR(red->x1 + 1, 80, 1);
    EXPECT_NEAR(red->y1 + 1, 260, 1);
    // The mean takes in blended pixels along the edges, hence the margin of 8. The single pixels
    // read next lie in the middle of the boxes, for black at (100 + 300) / 2 = 200 across, and
    // must match exactly.
    EXPECT_LE(distance(r.mean_ink({60, 20, 340, 180}).value(), kBlack), 8);
    EXPECT_LE(distance(r.mean_ink({0, 185, 120, 299}).value(), kRed), 8);
    EXPECT_EQ(r.rgb_at(200, 100), kBlack);
    EXPECT_EQ(r.rgb_at(50, 230), kRed);
    EXPECT_EQ(r.rgb_at(5, 5), (Rgb{255, 255, 255}));
}

// The same picture in SVG, in milli-inches; with a full-width "一" (one
// flat stroke, where a missing font would draw a tall empty box).
const char* const kSvg =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"2in\" height=\"1.5in\" "
    "viewBox=\"0 0 2000 1500\">\n"
    "<rect x=\"500\" y=\"250\" width=\"1000\" height=\"500\" fill=\"#000000\"/>\n"
    "<rect x=\"100\" y=\"1000\" width=\"300\" height=\"300\" fill=\"#ff0000\"/>\n"
    "<text x=\"1000\" y=\"1250\" font-size=\"300\" font-family=\"IPAGothic, sans-serif\">一</text>\n"
    "</svg>\n";

// A page of an odd size.
const char* const kOddSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1.03in\" height=\"0.71in\" viewBox=\"0 0 1030 710\">"
    "<circle cx=\"500\" cy=\"350\" r=\"300\" fill=\"none\" stroke=\"#00f\" stroke-width=\"12\"/></svg>";

void expect_flat_stroke(const Raster& r) {
    // Starts below the black box, which ends at y 150, and right of the red one, which ends at x
    // 80, so that the text is measured alone.
    auto glyph = r.ink_box({190, 170, 399, 299});
    ASSERT_TRUE(glyph.has_value()) << "no text drawn";
    // Four times the height must stay under the width: a stroke 50 pixels wide may be 12 high (48
    // < 50) but not 13 (52).
    EXPECT_LT((glyph->y1 - glyph->y0 + 1) * 4, glyph->x1 - glyph->x0 + 1) << "not a flat stroke: no Japanese font?";
}

struct SvgRenderer {
    const char* name;
    std::function<Raster(const std::string&)> render;
};

TEST(RenderHarnessSvg, ShapesInInchesLandAt200DpiInTheirColours) {
    // Each entry hides how its renderer is called: it takes the path of one SVG and returns that
    // SVG's raster, even where the run draws several.
    const SvgRenderer renderers[] = {
        {"chromium", [](const std::string& f) { return render_svg_chromium(f, 192, 144, chromium_scale(kDpi)); }},
        {"chromium, several in one page",
         [](const std::string& f) {
             // An odd size first, so that the next frame's place must be rounded to whole pixels.
             auto all = render_svgs_chromium({{f, 101, 37}, {f, 192, 144}, {f, 192, 144}}, chromium_scale(kDpi));
             return all.at(1);
         }},
        {"rsvg-convert", [](const std::string& f) { return render_svg_rsvg(f, kDpi); }},
        {"libreoffice, after a page of another size in the same run",
         [](const std::string& f) {
             // Takes odd.svg from the directory of the given file, so the test must write both
             // files before it runs the table.
             return render_svgs_libreoffice({f.substr(0, f.rfind('/')) + "/odd.svg", f}, kDpi).at(1);
         }},
        {"inkscape", [](const std::string& f) { return render_svgs_inkscape({f}, kDpi).at(0); }},
    };
    ScratchDir dir;
    write(dir, "boxes.svg", kSvg);
    write(dir, "odd.svg", kOddSvg);
    for (const SvgRenderer& r : renderers) {
        SCOPED_TRACE(r.name);
        Raster page = r.render(dir.file("boxes.svg"));
        expect_two_boxes(page);
        expect_flat_stroke(page);
    }
}

TEST(RenderHarnessSvg, SeveralInOnePageDrawEachAsAlone) {
    ScratchDir dir;
    write(dir, "boxes.svg", kSvg);
    write(dir, "odd.svg", kOddSvg);
    const double scale = chromium_scale(kDpi);
    // The odd page's window is its size in CSS pixels rounded up: 1.03 * 96 = 98.88 gives 99 and
    // 0.71 * 96 = 68.16 gives 69.
    std::vector<SvgWindow> windows{{dir.file("odd.svg"), 99, 69}, {dir.file("boxes.svg"), 192, 144},
                                   {dir.file("odd.svg"), 99, 69}};
    for (int i = 0; i < 12; ++i) windows.push_back({dir.file("boxes.svg"), 192, 144});  // a second shelf
    auto together = render_svgs_chromium(windows, scale);
    ASSERT_EQ(together.size(), windows.size());
    // Samples the three differing neighbours at the start and the last of the 15 windows, which
    // lies furthest along the shared page.
    for (std::size_t i : {0u, 1u, 2u, 14u}) {
        SCOPED_TRACE("figure " + std::to_string(i));
        // Same file, window and scale as in the shared page, so a difference can come only from
        // being drawn among others.
        Raster alone = render_svg_chromium(windows[i].path, windows[i].css_width, windows[i].css_height, scale);
        ASSERT_EQ(together[i].width(), alone.width());
        ASSERT_EQ(together[i].height(), alone.height());
        // Counts the pixels more than 2 apart and asserts once at the end, since a shifted figure
        // could otherwise report up to 400 * 300 failures.
        int differing = 0;
        for (int y = 0; y < alone.height(); ++y)
            for (int x = 0; x < alone.width(); ++x) differing += distance(alone.rgb_at(x, y), together[i].rgb_at(x, y)) > 2;
        EXPECT_EQ(differing, 0);
    }
}

TEST(RenderHarnessHtml, ListsWhichImagesLoaded) {
    ScratchDir dir;
    write(dir, "boxes.svg", kSvg);
    write(dir, "page.html",
          "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><style>body{margin:0}img{display:block}</style>"
          "</head><body><img src=\"boxes.svg\"><img src=\"missing.svg\" alt=\"gone\">"
          "<img src=\"boxes.svg?a=1&amp;b=%20\" loading=\"lazy\" style=\"margin-top:20000px\"></body></html>\n");
    auto images = page_images(dir.file("page.html"));
    ASSERT_EQ(images.size(), 3u);
    EXPECT_TRUE(images[0].loaded);
    EXPECT_EQ(images[0].src, "boxes.svg");
    // An image of 2 inches is 192 CSS pixels wide, whatever the dpi of the rendering.
    EXPECT_EQ(images[0].natural_width, 192);
    EXPECT_FALSE(images[1].loaded);
    EXPECT_EQ(images[1].src, "missing.svg");
    EXPECT_TRUE(images[2].loaded) << "an image far below the fold";
    // The entity &amp; is decoded but %20 is kept: src is the attribute's value, not a resolved
    // address.
    EXPECT_EQ(images[2].src, "boxes.svg?a=1&b=%20");
    // The name carries this process's id, so the check holds only while page_images makes its
    // probe page in the calling process.
    EXPECT_FALSE(dir.exists(".page-images-" + std::to_string(getpid()) + ".html")) << "the probe page is left behind";

    // With no body margin and block images, the first picture fills the 192 by 144 window exactly.
    // The missing and the distant image fall below it and leave the expected pixels alone.
    expect_two_boxes(render_html_chromium(dir.file("page.html"), 192, 144, chromium_scale(kDpi)));
}

TEST(RenderHarnessXml, TellsWellFormedFromBroken) {
    ScratchDir dir;
    write(dir, "good.svg", kSvg);
    // The bare ampersand is what breaks this file; the rest is valid XML.
    write(dir, "bad.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><text>a & b</text></svg>");
    std::string error;
    EXPECT_TRUE(xml_well_formed(dir.file("good.svg"), &error)) << error;
    EXPECT_FALSE(xml_well_formed(dir.file("bad.svg"), &error));
    EXPECT_NE(error.find("bad.svg"), std::string::npos) << error;
    // Chromium would draw its error page: the render says why instead.
    try {
        render_svg_chromium(dir.file("bad.svg"), 100, 100, 1);
        ADD_FAILURE() << "a broken SVG rendered";
    } catch (const RenderError& e) {
        EXPECT_NE(std::string(e.what()).find("not well-formed"), std::string::npos) << e.what();
    }
}

// The picture of expect_two_boxes in TikZ, on a page of its size.
std::string tikz_document(TexRoute route) {
    // The class option hands the route's driver to the packages. The bounding box spans the whole
    // page: without it the picture would begin at its first ink, (0.1, 0.25), and shift to the
    // corner. The negative y unit makes y run downward as in the SVG, and \noindent keeps the
    // paragraph indent from moving the picture right.
    return "\\documentclass[" + driver_option(route) +
           "]{article}\n"
           "\\usepackage[paperwidth=2in,paperheight=1.5in,margin=0pt]{geometry}\n"
           "\\usepackage{tikz}\n"
           "\\pagestyle{empty}\n"
           "\\begin{document}\\noindent\n"
           "\\begin{tikzpicture}[x=1in,y=-1in]\n"
           "\\useasboundingbox (0,0) rectangle (2,1.5);\n"
           "\\fill (0.5,0.25) rectangle (1.5,0.75);\n"
           "\\fill[red] (0.1,1) rectangle (0.4,1.3);\n"
           "\\end{tikzpicture}\n"
           "\\end{document}\n";
}

class RenderHarnessTex : public ::testing::TestWithParam<TexRoute> {};

TEST_P(RenderHarnessTex, TikzShapesLandWhereDrawnInTheirColours) {
    ScratchDir dir;
    write(dir, "doc.tex", tikz_document(GetParam()));
    TypesetLog log;
    Raster page = typeset_document(dir.path(), "doc.tex", GetParam(), kDpi, &log);
    expect_two_boxes(page);
    EXPECT_TRUE(dir.exists("doc.pdf"));
    EXPECT_NE(log.tex.find("Output written"), std::string::npos) << log.tex;
}

// The route's name becomes the end of the test's name, so route_name must give distinct names of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllRoutes, RenderHarnessTex, ::testing::ValuesIn(all_tex_routes()),
                         [](const auto& info) { return route_name(info.param); });

TEST(RenderHarnessTexErrors, NameTheStepAndTheTexError) {
    ScratchDir dir;
    write(dir, "doc.tex", "\\documentclass{article}\\begin{document}\\nosuchcommand\\end{document}\n");
    try {
        // Must throw: FAIL is reached only when typesetting this undefined command succeeds.
        typeset_document(dir.path(), "doc.tex", TexRoute::pdflatex);
        FAIL() << "no error";
    } catch (const RenderError& e) {
        EXPECT_EQ(e.step(), "pdflatex");
        EXPECT_NE(std::string(e.what()).find("! Undefined control sequence."), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("\\nosuchcommand"), std::string::npos) << e.what();
    }
}

// Whether the process lives, a zombie not counting: one whose parent has
// ended waits for a reaper that may be slow in a container.
bool running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
    // The line reads like "42 (name) S 1 ...", and the name may itself hold spaces and brackets,
    // so the state is found two characters after the last bracket. A process that is gone has no
    // such file: the text stays empty, nothing is found and the result is false.
    std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z' && text[close + 2] != 'X';
}

// The process runner: what Chromium and TeX need of it.
TEST(RenderHarnessTools, CaptureStatusAndOutputKillOnTimeoutAndLeaveNothingRunning) {
    ToolResult r = run_tool({"sh", "-c", "echo out; echo err >&2; exit 3"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "out\n");
    EXPECT_EQ(r.err, "err\n");

    // The options are the working directory, the environment changes and the time limit in
    // seconds. An entry with "=" sets a variable, and a bare name such as HOME removes it.
    r = run_tool({"sh", "-c", "echo \"$KESTRODE_PROBE ${HOME:-unset}\"; pwd"}, {"/", {"KESTRODE_PROBE=set", "HOME"}, 10});
    EXPECT_EQ(r.out, "set unset\n/\n");

    r = run_tool({"sleep", "30"}, {"", {}, 0.5});
    EXPECT_TRUE(r.timed_out);
    EXPECT_FALSE(r.ok());
    EXPECT_LT(r.seconds, 5);

    // A helper that outlives the tool and holds its output open.
    r = run_tool({"sh", "-c", "sleep 30 & echo $!"}, {"", {}, 20});
    EXPECT_TRUE(r.ok()) << r.describe();
    EXPECT_LT(r.seconds, 5);
    pid_t helper = std::stoi(r.out);
    // Polls for at most 100 * 20 ms = 2 seconds and stops as soon as the helper is gone.
    for (int i = 0; i < 100 && running(helper); ++i) usleep(20000);  // SIGKILL takes a moment
    EXPECT_FALSE(running(helper)) << "the helper still runs";

    // A program that cannot be found is an exception, not a status, so a caller can tell it from a
    // tool that ran and failed.
    EXPECT_THROW(run_tool({"kestrode-no-such-tool"}), MissingTool);
}

}  // namespace
}  // namespace kestrode::e2e
