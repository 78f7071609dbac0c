// The SVG editors people open converted drawings in, run headless.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <utility>

#include "process.h"
#include "render.h"

namespace kestrode::e2e {

namespace {

// Each file copied in as s<i>.svg, so that names never clash.
std::vector<std::string> copy_in(const ToolDir& tmp, const std::vector<std::string>& svgs) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < svgs.size(); ++i) {
        std::string name = std::to_string(i);
        name.insert(0, 1, 's');  // not "s" + ...: GCC 12 warns of an overlap there
        std::filesystem::copy_file(svgs[i], tmp.file(name + ".svg"));
        names.push_back(std::move(name));
    }
    return names;
}

double attribute_inches(const std::string& head, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const std::size_t at = head.find(key);
    if (at == std::string::npos) return -1;
    const std::size_t end = head.find("in\"", at);
    if (end == std::string::npos) return -1;
    return std::atof(head.substr(at + key.size(), end - at - key.size()).c_str());
}

}  // namespace

SvgSize svg_size_inches(const std::string& svg_path) {
    std::ifstream in(svg_path, std::ios::binary);
    std::string head, line;
    // The root's start tag, on the second line.
    while (head.find("<svg") == std::string::npos && std::getline(in, line)) head = line;
    SvgSize size{attribute_inches(head, "width"), attribute_inches(head, "height")};
    if (size.width < 0 || size.height < 0) throw RenderError("svg size", svg_path + " gives no size in inches");
    return size;
}

std::vector<Raster> render_svgs_libreoffice(const std::vector<std::string>& svgs, int dpi) {
    ToolDir tmp;
    const std::vector<std::string> names = copy_in(tmp, svgs);
    // All files in one run, to PDF: its PNG filter takes one pixel size a
    // run and draws the page a percent smaller than it is, while the PDF
    // keeps the drawing's scale, on a page that LibreOffice pads by a
    // fraction of a millimetre all round (cropped off below).
    std::vector<std::string> argv{"soffice", "-env:UserInstallation=file://" + tmp.file("profile"), "--headless",
                                  "--convert-to", "pdf", "--outdir", tmp.file("out")};
    for (const std::string& name : names) argv.push_back(tmp.file(name + ".svg"));
    ToolResult r = run_tool(argv, {"", {}, 180});
    if (!r.ok()) throw RenderError("soffice", r.describe());
    std::vector<Raster> out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string pdf = tmp.file("out/" + names[i] + ".pdf"), png = tmp.file("out/" + names[i]);
        if (!std::filesystem::exists(pdf)) throw RenderError("soffice", "wrote no " + names[i] + ".pdf");
        ToolResult p = run_tool({"pdftoppm", "-r", std::to_string(dpi), "-png", "-singlefile", pdf, png}, {"", {}, 60});
        if (!p.ok()) throw RenderError("pdftoppm", p.describe());
        Raster page = Raster::read_png(png + ".png");
        const SvgSize size = svg_size_inches(svgs[i]);
        const int w = static_cast<int>(std::lround(size.width * dpi)), h = static_cast<int>(std::lround(size.height * dpi));
        const int x0 = std::max(0, (page.width() - w) / 2), y0 = std::max(0, (page.height() - h) / 2);
        out.push_back(page.crop({x0, y0, x0 + w - 1, y0 + h - 1}));
    }
    return out;
}

Raster render_svg_libreoffice_png(const std::string& svg, int dpi) {
    ToolDir tmp;
    const std::string name = copy_in(tmp, {svg})[0];
    const SvgSize size = svg_size_inches(svg);
    auto pixels = [dpi](double inches) { return "{\"type\":\"long\",\"value\":\"" + std::to_string(std::lround(inches * dpi)) + "\"}"; };
    const std::string filter =
        "png:draw_png_Export:{\"PixelWidth\":" + pixels(size.width) + ",\"PixelHeight\":" + pixels(size.height) + "}";
    ToolResult r = run_tool({"soffice", "-env:UserInstallation=file://" + tmp.file("profile"), "--headless",
                             "--convert-to", filter, "--outdir", tmp.file("out"), tmp.file(name + ".svg")},
                            {"", {}, 180});
    if (!r.ok()) throw RenderError("soffice", r.describe());
    const std::string png = tmp.file("out/" + name + ".png");
    if (!std::filesystem::exists(png)) throw RenderError("soffice", "wrote no " + name + ".png");
    return Raster::read_png(png);
}

std::vector<Raster> render_svgs_inkscape(const std::vector<std::string>& svgs, int dpi) {
    ToolDir tmp;
    const std::vector<std::string> names = copy_in(tmp, svgs);
    std::vector<std::string> argv{"inkscape", "--export-type=png", "--export-dpi=" + std::to_string(dpi),
                                  "--export-background=white", "--export-background-opacity=1"};
    for (const std::string& name : names) argv.push_back(tmp.file(name + ".svg"));
    // Its preferences in the run's own directory.
    ToolResult r = run_tool(argv, {"", {"XDG_CONFIG_HOME=" + tmp.file("config")}, 180});
    if (!r.ok()) throw RenderError("inkscape", r.describe());
    std::vector<Raster> out;
    for (const std::string& name : names) {
        const std::string png = tmp.file(name + ".png");
        if (!std::filesystem::exists(png)) throw RenderError("inkscape", "wrote no " + name + ".png");
        out.push_back(Raster::read_png(png));
    }
    return out;
}

}  // namespace kestrode::e2e
