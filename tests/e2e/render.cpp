// The TeX, librsvg and XML parts of render.h. A TeX route is an engine
// that writes PDF, or one that writes DVI followed by dvipdfmx, or by dvips
// and ps2pdf; pdftoppm then makes the page a picture.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "process.h"
#include "render.h"

namespace kestrode::e2e {

namespace {

// Typesetting is driven by a table of routes: a row gives the engine's command and its DVI driver,
// and most lookups by route read it, while shift_jis and vertical_writing compare enum values
// directly. typeset_document runs its steps in order in the caller's directory, each reading the
// file the one before left there, and the first to fail throws RenderError under its tool's name.
// The SVG drawing and the XML check are single tool runs that use none of this.
struct RouteInfo {
    TexRoute route;
    const char* name;
    std::vector<std::string> engine;  // the command before the file name
    const char* driver;               // "" when the engine writes PDF
};

const std::vector<RouteInfo>& routes() {
    static const std::vector<RouteInfo> all{
        {TexRoute::lualatex, "lualatex", {"lualatex"}, ""},
        {TexRoute::pdflatex, "pdflatex", {"pdflatex"}, ""},
        {TexRoute::xelatex, "xelatex", {"xelatex"}, ""},
        {TexRoute::uplatex_dvipdfmx, "uplatex_dvipdfmx", {"uplatex"}, "dvipdfmx"},
        {TexRoute::platex_dvipdfmx, "platex_dvipdfmx", {"platex", "-kanji=sjis"}, "dvipdfmx"},
        {TexRoute::uplatex_dvips, "uplatex_dvips", {"uplatex"}, "dvips"},
        {TexRoute::platex_dvips, "platex_dvips", {"platex", "-kanji=sjis"}, "dvips"},
    };
    return all;
}

// A linear search; an enum value without a row in the table throws instead of falling back to some
// route.
const RouteInfo& info(TexRoute route) {
    for (const RouteInfo& r : routes())
        if (r.route == route) return r;
    throw std::invalid_argument("unknown TeX route");
}

// A file that cannot be opened gives an empty string, not an exception.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The log's error lines, each with the line after it, which says where.
std::string tex_errors(const std::string& log) {
    std::istringstream in(log);
    std::string out, line;
    bool after = false;
    while (std::getline(in, line)) {
        if (after && !line.empty()) out += line + "\n";
        after = false;
        // On an empty line this compares an empty substring, which neither matches nor throws.
        if (line.compare(0, 1, "!") == 0) {
            out += line + "\n";
            after = true;
        }
    }
    return out;
}

}  // namespace

const std::vector<TexRoute>& all_tex_routes() {
    static const std::vector<TexRoute> all = [] {
        std::vector<TexRoute> v;
        for (const RouteInfo& r : routes()) v.push_back(r.route);
        return v;
    }();
    return all;
}

std::string route_name(TexRoute route) { return info(route).name; }
void PrintTo(TexRoute route, std::ostream* os) { *os << route_name(route); }
bool shift_jis(TexRoute route) { return route == TexRoute::platex_dvipdfmx || route == TexRoute::platex_dvips; }
// Written by exclusion, so a new route counts as having vertical writing unless it is named here.
bool vertical_writing(TexRoute route) { return route != TexRoute::pdflatex && route != TexRoute::xelatex; }
std::string driver_option(TexRoute route) { return info(route).driver; }

Raster typeset_document(const std::string& dir, const std::string& tex_file, TexRoute route, int dpi,
                        TypesetLog* log) {
    const RouteInfo& r = info(route);
    // The later steps name their files by the stem: "page.tex" gives "page", while a bare ".tex"
    // is kept whole.
    std::string stem = tex_file.size() > 4 && tex_file.compare(tex_file.size() - 4, 4, ".tex") == 0
                           ? tex_file.substr(0, tex_file.size() - 4)
                           : tex_file;
    // The trailing colon keeps TeX's default search path after the project's directory.
    ToolOptions options{dir, {"TEXINPUTS=" KESTRODE_TEX_DIR ":"}, 120};
    TypesetLog local;
    TypesetLog& l = log ? *log : local;
    // Clears a log the caller reuses, since the steps add to its seconds.
    l = {};
    auto step = [&](const std::vector<std::string>& argv) {
        ToolResult t = run_tool(argv, options);
        l.seconds += t.seconds;
        return t;
    };

    std::vector<std::string> engine = r.engine;
    engine.insert(engine.end(), {"-interaction=nonstopmode", "-halt-on-error", tex_file});
    ToolResult tex = step(engine);
    // Read before the status check, so the caller's log is filled even when the engine fails.
    l.tex = slurp(dir + "/" + stem + ".log");
    if (!tex.ok()) {
        std::string errors = tex_errors(l.tex);
        // With no "!" line to quote, as when no log was written, the tool's own description is
        // used.
        throw RenderError(r.engine[0], errors.empty() ? tex.describe() : errors + "(" + stem + ".log in " + dir + ")");
    }
    // An empty driver skips both branches, the engine having written the PDF already.
    std::string driver = r.driver;
    if (driver == "dvipdfmx") {
        // The default map names fonts that are not installed.
        std::string map = shift_jis(route) ? "ptex-haranoaji.map" : "uptex-haranoaji.map";
        ToolResult d = step({"dvipdfmx", "-f", map, "-o", stem + ".pdf", stem + ".dvi"});
        l.driver = d.out + d.err;
        if (!d.ok()) throw RenderError(driver, d.describe());
    } else if (driver == "dvips") {
        ToolResult d = step({"dvips", "-q", "-o", stem + ".ps", stem + ".dvi"});
        l.driver = d.out + d.err;
        if (!d.ok()) throw RenderError(driver, d.describe());
        ToolResult p = step({"ps2pdf", stem + ".ps", stem + ".pdf"});
        l.driver += p.out + p.err;
        if (!p.ok()) throw RenderError("ps2pdf", p.describe());
    }
    // -singlefile keeps the page number out of the name, so "page.tex" ends as exactly
    // "page-page.ppm".
    ToolResult ppm = step({"pdftoppm", "-r", std::to_string(dpi), "-f", "1", "-l", "1", "-singlefile",
                                       stem + ".pdf", stem + "-page"});
    if (!ppm.ok()) throw RenderError("pdftoppm", ppm.describe());
    return Raster::read_pgm(dir + "/" + stem + "-page.ppm");
}

Raster render_svg_rsvg(const std::string& svg_path, int dpi) {
    ToolDir tmp;
    std::string out = tmp.file("out.png"), d = std::to_string(dpi);
    ToolResult r = run_tool({"rsvg-convert", "-d", d, "-p", d, "-b", "white", "-o", out, svg_path}, {"", {}, 60});
    // A successful exit without a picture also counts as a failure.
    if (!r.ok() || !std::filesystem::exists(out)) throw RenderError("rsvg-convert", r.describe());
    return Raster::read_png(out);
}

bool xml_well_formed(const std::string& path, std::string* error) {
    ToolResult r = run_tool({"xmllint", "--noout", "--nonet", path}, {"", {}, 60});
    // A timeout says nothing about the file, so it throws; any other nonzero status returns false.
    if (r.timed_out) throw RenderError("xmllint", r.describe());
    if (error) *error = r.err + r.out;
    return r.status == 0;
}

}  // namespace kestrode::e2e
