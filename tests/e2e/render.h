// Pictures from the real tools, for tests that check what a reader sees:
// a LaTeX document typeset by one of the engine and driver routes people
// use, then rasterised by pdftoppm; an SVG file or HTML page drawn by
// headless Chromium; an SVG file drawn by rsvg-convert, LibreOffice Draw
// or Inkscape; and XML checked by xmllint. Every page comes back in colour, its top left corner at pixel
// (0, 0). A missing tool, a failing step or a picture that does not come
// out throws, with a message that says which step failed and why.
#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "raster.h"

namespace kestrode::e2e {

// A failed step: what() names it and holds what it reported (for TeX, the
// log's lines that begin with "!").
class RenderError : public std::runtime_error {
public:
    RenderError(std::string step, const std::string& message)
        : std::runtime_error(step + ": " + message), step_(std::move(step)) {}
    const std::string& step() const { return step_; }

private:
    std::string step_;
};

enum class TexRoute {
    lualatex,
    pdflatex,
    xelatex,
    uplatex_dvipdfmx,
    platex_dvipdfmx,  // the document is Shift-JIS
    // dvips, then ps2pdf. Ghostscript draws Japanese with the IPA fonts in
    // place of the ones the DVI names, and sets vertical writing's glyphs
    // about half an em to the right and over an em above where dvipdfmx
    // and LuaTeX-ja set them: upright and in order, but not in their box.
    uplatex_dvips,
    platex_dvips,
};

const std::vector<TexRoute>& all_tex_routes();
std::string route_name(TexRoute route);  // fit for a test name, such as "platex_dvipdfmx"
void PrintTo(TexRoute route, std::ostream* os);
bool shift_jis(TexRoute route);         // pLaTeX reads the document as Shift-JIS
bool vertical_writing(TexRoute route);  // the engine has \tate (pTeX, upTeX, LuaTeX-ja)
// The class option that selects the DVI driver for graphics and PGF:
// "dvipdfmx" or "dvips", and "" for the engines that write PDF themselves.
std::string driver_option(TexRoute route);

struct TypesetLog {
    std::string tex;     // the engine's log file
    std::string driver;  // what dvipdfmx, or dvips and ps2pdf, wrote
    double seconds = 0;  // every step, pdftoppm included
};

// Typesets `tex_file`, a file in `dir`, with `route` in `dir`, the
// project's tex/ directory on TEXINPUTS, in nonstop mode halting on the
// first error, and rasterises page 1 at `dpi`. The PDF (the file's stem
// with .pdf) and every other file of the run stay in `dir`. One engine run
// only: documents that need a second pass are not supported.
Raster typeset_document(const std::string& dir, const std::string& tex_file, TexRoute route, int dpi = 200,
                        TypesetLog* log = nullptr);

// CSS has 96 px to the inch: an SVG sized in inches comes out at `dpi`
// with this device scale factor.
constexpr double chromium_scale(double dpi) { return dpi / 96.0; }

// The SVG file opened on its own in a window of css_width by css_height
// CSS pixels at `scale` device pixels each: the screenshot is
// round(css_width * scale) by round(css_height * scale) pixels, the SVG's
// top left corner at (0, 0), white where it draws nothing. The window must
// hold the whole SVG: what lies outside it is cut off.
Raster render_svg_chromium(const std::string& svg_path, int css_width, int css_height, double scale);

// Several SVG files in one screenshot (a browser's start costs far more
// than its drawing): each is drawn as render_svg_chromium would draw it
// alone in a window of its size, and comes back cropped to that size.
struct SvgWindow {
    std::string path;
    int css_width, css_height;
};
std::vector<Raster> render_svgs_chromium(const std::vector<SvgWindow>& svgs, double scale);

// An HTML page, as render_svg_chromium draws an SVG; `fragment` (with its
// "#") goes at the end of its address. `seconds`, when given, gets the
// time from Chromium's start to the screenshot written.
Raster render_html_chromium(const std::string& html_path, int css_width, int css_height, double scale = 1,
                            const std::string& fragment = "", double* seconds = nullptr);

// The document of an HTML page once `script` has run at its end and the
// page has settled, as Chromium prints it, in a window of 1280 x 800 CSS
// pixels. The script runs in a copy of the page beside it, so that its
// relative addresses resolve alike; what it does to the document, or a
// navigation it starts, shows in what comes back.
std::string page_dom_chromium(const std::string& html_path, const std::string& fragment, const std::string& script);

// Each <img> of an HTML page once Chromium has loaded it, in document
// order: its src attribute as written and whether it loaded and decoded.
struct PageImage {
    std::string src;
    bool loaded = false;
    int natural_width = 0, natural_height = 0;
};
std::vector<PageImage> page_images(const std::string& html_path);

// The SVG file drawn by rsvg-convert at `dpi` on white.
Raster render_svg_rsvg(const std::string& svg_path, int dpi);

// SVG files drawn by LibreOffice Draw (soffice --headless, to PDF, which
// pdftoppm rasterises) and by Inkscape at `dpi` on white, the page at the
// SVG's size in inches. Each takes all its files in one run (soffice
// starts slowly), LibreOffice with a profile of its own.
std::vector<Raster> render_svgs_libreoffice(const std::vector<std::string>& svg_paths, int dpi);
std::vector<Raster> render_svgs_inkscape(const std::vector<std::string>& svg_paths, int dpi);
// One SVG file through LibreOffice's own PNG export (soffice --convert-to
// png), as people run it: the page at the SVG's size at `dpi`, its drawing
// about a percent smaller than it is.
Raster render_svg_libreoffice_png(const std::string& svg_path, int dpi);

// The width and height an SVG file's root gives in inches, as the SVG
// output writes them; throws when they are not there.
struct SvgSize {
    double width = 0, height = 0;
};
SvgSize svg_size_inches(const std::string& svg_path);

// Whether the file is well-formed XML, by xmllint; `error`, when given,
// gets xmllint's message.
bool xml_well_formed(const std::string& path, std::string* error = nullptr);

}  // namespace kestrode::e2e
