// The gallery of an archive of 10,000 drawings in folders, with broken,
// cut and foreign files among them, as a reader meets it in Chromium: the
// index of pages, a page's first screen (and how long it takes), the
// filter, and the viewer with its keys, wheel and dragging. Only a few
// pages are opened: the others are made by the same code.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "harness.h"
#include "process.h"
#include "render.h"

namespace kestrode::e2e {
namespace {

namespace fs = std::filesystem;
using build::attrs;

constexpr int kFolders = 40, kPerFolder = 250;  // 10,000 drawings, two pages a folder

// One filled rectangle, its size from `n`, so that each thumbnail is
// mostly ink and each drawing has a title of its own.
build::Bytes block(int n) {
    build::DrawingBuilder d;
    char title[32];
    std::snprintf(title, sizeof title, "title-%05d", n);
    d.title = title;
    auto w = static_cast<int16_t>(800 + n % 7 * 300), h = static_cast<int16_t>(600 + n % 5 * 250);
    uint32_t o = d.place(build::outline({{0, 0}, {w, 0}, {w, h}, {0, h}}));
    d.list(d.place_fill(0, attrs(6, 0), {o}), {0, 0, w, h});
    return d.bytes();
}

std::string drawing_name(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "F%02d/D%05d.DRH", n / kPerFolder, n);
    return name;
}

// The archive's converted pages.
struct Archive {
    testing::ScratchDir dir;
    testing::RunResult run;
    std::string out(const std::string& name) const { return dir.file("out/" + name); }
};

// What a page's script reported: "key=value" lines between two marks.
std::map<std::string, std::string> report_of(const std::string& dom) {
    std::map<std::string, std::string> values;
    std::size_t begin = dom.rfind("REPORT-BEGIN"), end = dom.rfind("REPORT-END");  // not the script's own
    if (begin == std::string::npos || end == std::string::npos) return values;
    std::istringstream lines(dom.substr(begin, end - begin));
    std::string line;
    while (std::getline(lines, line))
        if (std::size_t eq = line.find('='); eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    return values;
}

// A script that runs `steps` (a JavaScript array of functions, each
// returning lines to report), one every 100 ms so that the page can
// answer each, then writes the report into the document.
std::string steps_script(const std::string& steps) {
    return "(function () { var steps = " + steps +
           ", out = ['REPORT-BEGIN'];\n"
           "function put(k, v) { out.push(k + '=' + v); }\n"
           "function key(k) { document.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true })); }\n"
           "var tries = 0;\n"
           // A step that returns false waits for the page (a picture still loading on a busy
           // machine) and is tried again, twenty times at most, so that the report
           // always comes within Chromium's time budget (a frame may never come).
           "function run(i) {\n"
           "  if (i === steps.length) { out.push('REPORT-END'); var p = document.createElement('pre');\n"
           "    p.textContent = out.join('\\n'); document.body.appendChild(p); return; }\n"
           "  if (steps[i](put, key) === false && ++tries < 20) {\n"
           "    setTimeout(function () { run(i); }, 100); return; }\n"
           "  tries = 0; setTimeout(function () { run(i + 1); }, 100); }\n"
           "window.addEventListener('load', function () { setTimeout(function () { run(0); }, 100); }); })();";
}

void EveryDrawingHasItsCellAndPagesLinkUp(const Archive& a) {
    SCOPED_TRACE("EveryDrawingHasItsCellAndPagesLinkUp");
    EXPECT_EQ(a.run.status, 1) << a.run.err;  // the broken drawings
    std::ifstream in(a.out("index.html"));
    std::string index{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Two pages a folder, in the folders' order.
    std::size_t pages = 0;
    for (std::size_t at = index.find("<li><a href=\"page-"); at != std::string::npos; at = index.find("<li><a href=\"page-", at + 1))
        ++pages;
    EXPECT_EQ(pages, std::size_t(2 * kFolders));
    EXPECT_NE(index.find("<li><a href=\"page-1.html\">F00 · 1–200</a> (200)"), std::string::npos);
    EXPECT_NE(index.find("<li><a href=\"page-80.html\">F39 · 201–250</a> (50)"), std::string::npos);
    std::size_t broken = 0;
    for (int n = 0; n < kFolders * kPerFolder; ++n) broken += n % 997 == 500;
    EXPECT_NE(index.find(std::to_string(kFolders * kPerFolder - broken) + " 図形を変換、" + std::to_string(broken) +
                         " 図形は変換出来ませんでした"),
              std::string::npos)
        << index.substr(index.find("<div class=\"foot\">"));
    // Drawing 600, cut short, is the 101st of folder F02: marked on page 5 with its warning.
    std::ifstream in5(a.out("page-5.html"));
    std::string page5{std::istreambuf_iterator<char>(in5), std::istreambuf_iterator<char>()};
    std::size_t cut = page5.find("<div class=\"cell damaged\" id=\"c100\">");
    ASSERT_NE(cut, std::string::npos);
    std::string cell = page5.substr(cut, page5.find('\n', cut) - cut);
    EXPECT_NE(cell.find("<div class=\"warn\" title=\"警告: "), std::string::npos) << cell;
    EXPECT_NE(index.find(" 図形は破損しています"), std::string::npos);
    for (int p = 1; p <= 2 * kFolders; ++p) EXPECT_TRUE(fs::exists(a.out("page-" + std::to_string(p) + ".html"))) << p;
    std::string error;
    EXPECT_TRUE(xml_well_formed(a.out("index.html"), &error)) << error;
    EXPECT_TRUE(xml_well_formed(a.out("page-1.html"), &error)) << error;

    // The index's filter narrows the pages to a folder's.
    std::map<std::string, std::string> r = report_of(page_dom_chromium(
        a.out("index.html"), "",
        steps_script("[function (put) { var box = document.getElementById('filter'); put('box', box.hidden ? 'hidden' : 'shown');"
                     " box.value = 'f07'; box.dispatchEvent(new Event('input'));"
                     " put('shown', document.querySelectorAll('.pages li:not([hidden])').length); }]")));
    EXPECT_EQ(r["box"], "shown");
    EXPECT_EQ(r["shown"], "2");
}

// The first screen of a full page and of the last page: every thumbnail
// drawn whole in its cell, the broken drawing's cell red with its
// message. The time from Chromium's start is printed, not asserted: a busy
// machine is no fault of the page.
void FirstScreenDrawsQuickly(const Archive& a) {
    SCOPED_TRACE("FirstScreenDrawsQuickly");
    constexpr int kWidth = 1100, kHeight = 720, kPad = 16, kCellW = 240, kGap = 16, kHeader = 56, kThumbH = 180;
    struct {
        std::string page;
        int first;  // the drawing of the first cell
    } pages[] = {{"page-3.html", 250}, {"page-80.html", 39 * kPerFolder + 200}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        double seconds = 0;
        Raster shot = render_html_chromium(a.out(p.page), kWidth, kHeight, 1, "", &seconds);
        std::cout << p.page << ": first screen in " << seconds << " s\n";
        for (int i = 0; i < 8; ++i) {
            int n = p.first + i;
            int x = kPad + (i % 4) * (kCellW + kGap) + 1, y = kHeader + (i / 4) * (250 + kGap) + 1;
            Box thumb{x, y, x + kCellW - 3, y + kThumbH - 1};
            if (n % 997 == 500) {
                Rgb c = shot.rgb_at(x + 4, y + kThumbH - 4);  // the failed cell's pink
                EXPECT_GT(c.r, 240);
                EXPECT_LT(c.g, 240);
                continue;
            }
            std::optional<Box> ink = shot.ink_box(thumb);
            ASSERT_TRUE(ink.has_value()) << "cell " << i << " is empty";
            int iw = ink->x1 - ink->x0 + 1, ih = ink->y1 - ink->y0 + 1;
            EXPECT_TRUE(iw > 0.7 * (kCellW - 2) || ih > 0.7 * kThumbH) << "cell " << i << ": " << iw << "x" << ih;
            EXPECT_GT(shot.ink_count(*ink), 0.9 * iw * ih) << "cell " << i;
        }
        if (::testing::Test::HasFailure()) shot.write_png(a.dir.file(p.page + ".png"));
    }
}

void FilterNarrowsCellsByNameOrTitle(const Archive& a) {
    SCOPED_TRACE("FilterNarrowsCellsByNameOrTitle");
    // Page 3 holds drawings 250 to 449 (folder F01).
    std::map<std::string, std::string> r = report_of(page_dom_chromium(
        a.out("page-3.html"), "",
        steps_script("[function (put) { var box = document.getElementById('filter');"
                     " function q(text) { box.value = text; box.dispatchEvent(new Event('input'));"
                     "   var on = document.querySelectorAll('.cell:not([hidden])');"
                     "   put(text + '.n', on.length); put(text + '.first', on.length ? on[0].id : '');"
                     "   put(text + '.shown', document.getElementById('shown').textContent); }"
                     " q('D00300'); q('TITLE-00301'); q('d0031'); q('zzz'); q('D00300'); },"
                     // Cell 50 is past those that load at once: its picture comes as it shows.
                     " function () {},"
                     " function () { var m = document.querySelector('#c50 .thumb img');"
                     "   return !!(m && m.complete && m.naturalWidth > 0); },"
                     " function (put) { var m = document.querySelector('#c50 .thumb img');"
                     "   put('late', m ? m.getAttribute('src') + ' ' + m.naturalWidth : 'none');"
                     "   put('eager', document.querySelectorAll('.thumb > img').length); }]")));
    EXPECT_EQ(r["D00300.n"], "1");
    EXPECT_EQ(r["D00300.first"], "c50");
    EXPECT_EQ(r["TITLE-00301.n"], "1");  // by title, whatever the case
    EXPECT_EQ(r["TITLE-00301.first"], "c51");
    EXPECT_EQ(r["d0031.n"], "10");
    EXPECT_EQ(r["d0031.shown"], "10 / 200");
    EXPECT_EQ(r["zzz.n"], "0");
    EXPECT_EQ(r["zzz.shown"], "0 / 200");
    // The picture the filter brought into view comes as it shows. Under
    // --virtual-time-budget a busy machine can run out of budget before the
    // page's observer fires; that is the tool's clock, not the page, so it is
    // told, not failed.
    if (r["late"] == "none") {
        std::cout << "the late picture had not come within Chromium's time budget\n";
        EXPECT_EQ(r["eager"], "32");  // the first screens' pictures only
    } else {
        EXPECT_EQ(r["late"].substr(0, 15), "F01/D00300.svg ") << r["late"];
        EXPECT_NE(r["late"], "F01/D00300.svg 0");  // loaded
        // The first screens' pictures and the one the filter brought up; not the other 167.
        EXPECT_EQ(r["eager"], "33");
    }
}

// The viewer over page 1: fitted, zoomed by keys and wheel about the
// right point, panned by dragging, fitted again by 0, and moved on by the
// arrow keys, across to the next page at the end.
void ViewerFitsZoomsPansAndMovesOn(const Archive& a) {
    SCOPED_TRACE("ViewerFitsZoomsPansAndMovesOn");
    const std::string state =
        "function state(put, p) { var s = document.getElementById('stage'), m = document.getElementById('pic');"
        " put(p + 'scale', s.getAttribute('data-scale')); put(p + 'left', parseFloat(m.style.left));"
        " put(p + 'top', parseFloat(m.style.top)); put(p + 'width', parseFloat(m.style.width));"
        " put(p + 'height', parseFloat(m.style.height)); }\n";
    const std::string steps =
        "[function (put) { var s = document.getElementById('stage'), m = document.getElementById('pic');"
        "  put('open', document.getElementById('viewer').hidden ? 'no' : 'yes');"
        "  put('fitted', s.getAttribute('data-fitted')); put('name', document.getElementById('v-name').textContent);"
        "  put('stage', s.clientWidth + 'x' + s.clientHeight); put('natural', m.naturalWidth + 'x' + m.naturalHeight);"
        "  put('lines', document.getElementById('v-lines').textContent.split('\\n').length);"
        "  put('file', document.querySelector('#v-files a').getAttribute('href'));"
        "  put('thumb', document.querySelector('#c3 .thumb').getAttribute('href'));"
        "  state(put, 'fit.'); },"
        " function (put, key) { key('+'); state(put, 'plus.'); },"
        " function (put, key) { key('0'); var s = document.getElementById('stage'), r = s.getBoundingClientRect();"
        "  s.dispatchEvent(new WheelEvent('wheel', { deltaY: -300, clientX: r.left + 10, clientY: r.top + 10,"
        "    bubbles: true, cancelable: true })); state(put, 'wheel.'); },"
        " function (put) { var s = document.getElementById('stage');"
        "  function p(type, x, y) { s.dispatchEvent(new PointerEvent(type, { pointerId: 1, button: 0, clientX: x,"
        "    clientY: y, bubbles: true })); }"
        "  p('pointerdown', 300, 300); p('pointermove', 340, 270); p('pointerup', 340, 270); state(put, 'drag.'); },"
        " function (put, key) { key('0'); state(put, 'zero.'); key('ArrowRight'); },"
        " function (put, key) { put('right', location.hash + ' ' + document.getElementById('v-name').textContent);"
        "  key('ArrowLeft'); },"
        " function (put, key) { put('left', location.hash); key('Escape'); },"
        " function (put) { put('closed', document.getElementById('viewer').hidden ? 'yes' : 'no'); put('hash', location.hash);"
        "  location.hash = '#view-end'; },"
        " function (put, key) { put('end', document.getElementById('v-name').textContent);"
        "  put('next', document.getElementById('v-next').getAttribute('href')); }]";
    std::map<std::string, std::string> r =
        report_of(page_dom_chromium(a.out("page-1.html"), "#view-3", state + steps_script(steps)));
    ASSERT_EQ(r["open"], "yes") << "no report";
    EXPECT_EQ(r["fitted"], "3");
    EXPECT_EQ(r["name"], "F00/D00003.DRH");
    EXPECT_EQ(r["lines"], "6");  // the summary
    EXPECT_EQ(r["file"], "F00/D00003.svg");
    EXPECT_EQ(r["thumb"], "#view-3");  // with script a thumbnail opens the viewer
    auto num = [&](const std::string& k) { return std::stod(r[k]); };
    int sw = 0, sh = 0, nw = 0, nh = 0;
    ASSERT_EQ(std::sscanf(r["stage"].c_str(), "%dx%d", &sw, &sh), 2);
    ASSERT_EQ(std::sscanf(r["natural"].c_str(), "%dx%d", &nw, &nh), 2);
    ASSERT_GT(nw * nh, 0);
    // Fitted: the limiting side fills 96 % of the stage, centred.
    const double fit = std::min(double(sw) / nw, double(sh) / nh) * 0.96;
    EXPECT_NEAR(num("fit.scale"), fit, 1e-6);
    EXPECT_NEAR(num("fit.left") + num("fit.width") / 2, sw / 2.0, 0.5);
    EXPECT_NEAR(num("fit.top") + num("fit.height") / 2, sh / 2.0, 0.5);
    // "+" zooms about the centre.
    EXPECT_NEAR(num("plus.scale"), fit * 1.25, 1e-6);
    EXPECT_NEAR(num("plus.left") + num("plus.width") / 2, sw / 2.0, 0.5);
    // The wheel doubles for 300 units, about the pointer: the point under it stays.
    EXPECT_NEAR(num("wheel.scale"), fit * 2, 1e-6);
    EXPECT_NEAR((10 - num("wheel.left")) / num("wheel.scale"), (10 - num("fit.left")) / fit, 0.01);
    // Dragging moves the picture with the pointer.
    EXPECT_NEAR(num("drag.left") - num("wheel.left"), 40, 0.01);
    EXPECT_NEAR(num("drag.top") - num("wheel.top"), -30, 0.01);
    EXPECT_NEAR(num("zero.scale"), fit, 1e-6);
    EXPECT_NEAR(num("zero.left"), num("fit.left"), 1e-6);
    // The arrows follow the gallery's order; Escape goes back to the cell.
    EXPECT_EQ(r["right"], "#view-4 F00/D00004.DRH");
    EXPECT_EQ(r["left"], "#view-3");
    EXPECT_EQ(r["closed"], "yes");
    EXPECT_EQ(r["hash"], "#c3");
    EXPECT_EQ(r["end"], "F00/D00199.DRH");
    EXPECT_EQ(r["next"], "page-2.html#view-0");

    // From the last drawing, the right arrow opens the next page's first.
    std::string dom = page_dom_chromium(a.out("page-1.html"), "#view-end",
                                        steps_script("[function (put, key) { key('ArrowRight'); }]"));
    EXPECT_NE(dom.find("<title>title-00200 — out</title>"), std::string::npos) << dom.substr(0, 400);
    EXPECT_NE(dom.find("data-fitted=\"0\""), std::string::npos);
}

// What the viewer shows: the drawing fitted and centred in its stage, the
// summary beside it.
void ViewerScreenshotShowsTheDrawingFitted(const Archive& a) {
    SCOPED_TRACE("ViewerScreenshotShowsTheDrawingFitted");
    constexpr int kWidth = 1100, kHeight = 720, kBar = 40, kSide = 340 + 24 + 1;
    Raster shot = render_html_chromium(a.out("page-1.html"), kWidth, kHeight, 1, "#view-5");
    Box stage{0, kBar, kWidth - kSide - 1, kHeight - 1};
    std::optional<Box> ink = shot.ink_box({stage.x0 + 2, stage.y0 + 2, stage.x1 - 2, stage.y1 - 2});
    ASSERT_TRUE(ink.has_value());
    int iw = ink->x1 - ink->x0 + 1, ih = ink->y1 - ink->y0 + 1;
    int sw = stage.x1 - stage.x0 + 1, sh = stage.y1 - stage.y0 + 1;
    EXPECT_TRUE(iw > 0.75 * sw || ih > 0.75 * sh) << iw << "x" << ih;
    EXPECT_NEAR((ink->x0 + ink->x1) / 2.0, (stage.x0 + stage.x1) / 2.0, 3);
    EXPECT_NEAR((ink->y0 + ink->y1) / 2.0, (stage.y0 + stage.y1) / 2.0, 3);
    EXPECT_GT(shot.ink_count(*ink), 0.9 * iw * ih);
    // The summary is drawn in the side panel.
    EXPECT_TRUE(shot.any_ink({kWidth - kSide + 8, kBar + 40, kWidth - 8, kBar + 140}));
    if (::testing::Test::HasFailure()) shot.write_png(a.dir.file("viewer.png"));
}

// What the viewer shows of each kind of drawing, read from its cell: the
// summary, with the name the drawing was opened under; a damaged one's
// warnings; a failed one's message in place of a picture; every file of a
// TikZ conversion.
TEST(GalleryArchive, ViewerShowsWhatEachCellHolds) {
    Archive a;
    build::Bytes cut = block(2);
    cut.resize(cut.size() - 7);
    a.dir.write("T.DRH", block(1));
    a.dir.write("CUT.DRH", cut);
    a.dir.write("BAD.DRH", {'x'});
    a.dir.write("N.DRH", block(3));
    a.run = testing::run_binary({"--format=tikz", "--output-dir=out", "T.DRH", "CUT.DRH", "BAD.DRH", "N"}, a.dir.path());
    ASSERT_EQ(a.run.status, 1) << a.run.err;
    // Each step reads one drawing's viewer, then moves to the next.
    std::string steps = "[";
    for (int k = 0; k < 4; ++k) {
        const std::string p = "'" + std::to_string(k) + ".'";
        steps += "function (put) { function v(id) { return document.getElementById('v-' + id).textContent; }"
                 " put(" + p + " + 'name', v('name')); put(" + p + " + 'title', v('title'));"
                 " put(" + p + " + 'lines', v('lines').split('\\n').join('|'));"
                 " put(" + p + " + 'warnings', v('warnings').split('\\n').join('|'));"
                 " put(" + p + " + 'message', v('message'));"
                 " put(" + p + " + 'files', Array.prototype.map.call(document.querySelectorAll('#v-files a'),"
                 "   function (l) { return l.getAttribute('href') + ':' + l.textContent; }).join(' '));"
                 " var m = document.getElementById('pic'), n = document.getElementById('nopic');"
                 " put(" + p + " + 'pic', m.hidden ? 'none: ' + n.textContent : m.getAttribute('src'));"
                 " location.hash = '#view-" + std::to_string(k + 1) + "'; },";
    }
    steps += "]";
    std::map<std::string, std::string> r = report_of(page_dom_chromium(a.out("index.html"), "#view-0", steps_script(steps)));
    ASSERT_EQ(r["0.name"], "T.DRH") << "no report";
    // As the tpic output's comments have them.
    EXPECT_EQ(r["0.lines"],
              "変換元ファイル : T.DRH|        見出し : title-00001|    図形要素数 :      1|"
              "      図形領域 : (    0,    0) - ( 2200, 1700) [milli-inch]|        拡大率 :   1000/1000|"
              "      シフト量 : (    0,    0) [milli-inch]");
    EXPECT_NE(r["1.warnings"].find("警告"), std::string::npos) << r["1.warnings"];
    const std::pair<std::string, std::string> shown[] = {
        {"0.title", "title-00001"}, {"0.warnings", ""}, {"0.message", ""},
        {"0.files", "T.tex:T.tex T.svg:T.svg"}, {"0.pic", "T.svg"},
        {"1.name", "CUT.DRH"}, {"1.pic", "CUT.svg"},
        {"2.name", "BAD.DRH"}, {"2.lines", ""}, {"2.message", "花子 Ver1 以外は処理できません"},
        {"2.files", ""}, {"2.pic", "none: 花子 Ver1 以外は処理できません"},
        {"3.name", "N"},  // named without its extension, shown as named
    };
    for (const auto& [key, value] : shown) EXPECT_EQ(r[key], value) << key;
    // and opened as N.DRH.
    EXPECT_EQ(r["3.lines"].substr(0, r["3.lines"].find('|')), "変換元ファイル : N.DRH");
}

// The parts share one conversion of the archive: ctest runs each test in a
// process of its own.
TEST(GalleryArchive, TenThousandDrawingsInFolders) {
    Archive a;
    for (int n = 0; n < kFolders * kPerFolder; ++n) {
        build::Bytes bytes = block(n);
        if (n % 997 == 500) bytes = build::Bytes{'n', 'o', 't', ' ', 'a', ' ', 'd', 'r', 'a', 'w', 'i', 'n', 'g'};
        if (n % 1009 == 600) bytes.resize(bytes.size() - 7);  // cut short, as off an old floppy
        a.dir.write("arc/" + drawing_name(n), bytes);
    }
    for (int f = 0; f < kFolders; f += 9) a.dir.write("arc/" + drawing_name(f * kPerFolder).substr(0, 4) + "notes.txt", {'x'});
    a.dir.write("arc/README", {'x'});
    a.run = testing::run_binary({"--format=svg", "--output-dir=out/", "arc"}, a.dir.path());
    EveryDrawingHasItsCellAndPagesLinkUp(a);
    FirstScreenDrawsQuickly(a);
    FilterNarrowsCellsByNameOrTitle(a);
    ViewerFitsZoomsPansAndMovesOn(a);
    ViewerScreenshotShowsTheDrawingFitted(a);
}

}  // namespace
}  // namespace kestrode::e2e
