// The Chromium part of render.h.
//
// Chromium runs headless with a fresh profile each time, so that runs in
// parallel never share one, and with everything that would reach the
// network or update itself turned off.
#include "render.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "process.h"

namespace kestrode::e2e {

namespace fs = std::filesystem;

namespace {

std::string file_url(const std::string& path) {
    std::string absolute = fs::absolute(path).lexically_normal().string(), url = "file://";
    for (unsigned char c : absolute) {
        if (std::isalnum(c) || std::string_view("/-._~").find(static_cast<char>(c)) != std::string_view::npos) {
            url += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            url += buf;
        }
    }
    return url;
}

std::string chromium_program() {
    if (const char* set = std::getenv("KESTRODE_CHROMIUM"); set && *set) {
        if (find_program(set).empty()) throw MissingTool(std::string("KESTRODE_CHROMIUM names no program: ") + set);
        return set;
    }
    for (const char* name : {"chromium", "chromium-browser"})
        if (!find_program(name).empty()) return name;
    throw MissingTool("chromium is not installed (tools/setup.sh --tests installs it; KESTRODE_CHROMIUM names another)");
}

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// Chromium with the flags every run shares, then `extra`, then the URL.
ToolResult chromium(const ToolDir& tmp, std::vector<std::string> extra, const std::string& url) {
    std::vector<std::string> argv{chromium_program(), "--headless", "--disable-gpu", "--disable-quic",
                                  "--no-first-run", "--disable-background-networking", "--disable-component-update",
                                  "--disable-sync", "--hide-scrollbars", "--user-data-dir=" + tmp.file("profile"),
                                  // With a profile directory of its own but not incognito, Chromium 156
                                  // takes the screenshot before the page is painted (blank or partial).
                                  "--incognito"};
    if (geteuid() == 0) argv.push_back("--no-sandbox");  // the sandbox refuses to run as root
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(url);
    return run_tool(argv, {"", {}, 60});
}

// Headless Chromium paints only part of a window less than about 150 CSS
// pixels tall (its height less some 87 pixels, or a few rows), so the
// window is made at least kMinHeight tall and the picture cut to size.
constexpr int kMinHeight = 240;

Raster screenshot(const std::string& url, int css_width, int css_height, double scale, double* seconds = nullptr) {
    if (css_width <= 0 || css_height <= 0 || !(scale > 0)) throw std::invalid_argument("empty Chromium window");
    ToolDir tmp;
    std::string shot = tmp.file("shot.png");
    int window_height = std::max(css_height, kMinHeight);
    ToolResult r = chromium(tmp,
                            {"--force-device-scale-factor=" + number(scale),
                             "--window-size=" + std::to_string(css_width) + "," + std::to_string(window_height),
                             "--screenshot=" + shot},
                            url);
    if (!r.ok() || !fs::exists(shot)) throw RenderError("chromium", "no screenshot of " + url + "\n" + r.describe());
    if (seconds != nullptr) *seconds = r.seconds;
    Raster page = Raster::read_png(shot);
    int w = static_cast<int>(std::lround(css_width * scale)), h = static_cast<int>(std::lround(css_height * scale));
    if (page.width() != w || page.height() != static_cast<int>(std::lround(window_height * scale)))
        throw RenderError("chromium", "screenshot of " + std::to_string(page.width()) + "x" +
                                          std::to_string(page.height()) + " pixels for a window of " +
                                          std::to_string(css_width) + "x" + std::to_string(window_height) +
                                          " CSS pixels at scale " + number(scale));
    return h == page.height() ? page : page.crop({0, 0, w - 1, h - 1});
}

// Chromium shows an SVG that is not well-formed as a page of its error,
// which no pixel check would explain.
void check_svg(const std::string& path) {
    if (!fs::exists(path)) throw RenderError("chromium", "no file " + path);
    std::string error;
    if (!xml_well_formed(path, &error)) throw RenderError("chromium", path + " is not well-formed XML:\n" + error);
}

// The smallest step of CSS pixels that is a whole number of device pixels.
int css_grid(double scale) {
    for (int q = 1; q <= 96; ++q)
        if (std::abs(q * scale - std::round(q * scale)) < 1e-6) return q;
    throw std::invalid_argument("scale " + number(scale) + " has no whole-pixel grid up to 96 CSS pixels");
}

int round_up(int v, int q) { return (v + q - 1) / q * q; }

}  // namespace

// The SVGs go into frames on one page, laid out in shelves; each frame
// starts on a whole device pixel, so that it draws as in a window of its own.
std::vector<Raster> render_svgs_chromium(const std::vector<SvgWindow>& svgs, double scale) {
    if (svgs.empty()) return {};
    const int q = css_grid(scale), limit = std::max(round_up(static_cast<int>(2000 / scale), q), q);
    struct Slot {
        int x, y;
    };
    std::vector<Slot> slots;
    int x = 0, y = 0, shelf = 0, width = 0;
    std::string html = "<!DOCTYPE html>\n<html><head><style>html,body{margin:0;padding:0;background:#fff}"
                       "iframe{position:absolute;border:0;margin:0;padding:0;display:block}</style></head><body>\n";
    for (const SvgWindow& s : svgs) {
        check_svg(s.path);
        if (s.css_width <= 0 || s.css_height <= 0) throw std::invalid_argument("empty Chromium window");
        if (x > 0 && x + s.css_width > limit) x = 0, y += shelf, shelf = 0;
        slots.push_back({x, y});
        html += "<iframe scrolling=\"no\" style=\"left:" + std::to_string(x) + "px;top:" + std::to_string(y) +
                "px;width:" + std::to_string(s.css_width) + "px;height:" + std::to_string(s.css_height) +
                "px\" src=\"" + file_url(s.path) + "\"></iframe>\n";
        width = std::max(width, x + s.css_width);
        x += round_up(s.css_width, q);
        shelf = std::max(shelf, round_up(s.css_height, q));
    }
    html += "</body></html>\n";
    ToolDir tmp;
    std::ofstream(tmp.file("page.html"), std::ios::binary) << html;
    Raster page = screenshot(file_url(tmp.file("page.html")), width, y + shelf, scale);
    std::vector<Raster> out;
    for (std::size_t i = 0; i < svgs.size(); ++i) {
        int px = static_cast<int>(std::lround(slots[i].x * scale)), py = static_cast<int>(std::lround(slots[i].y * scale));
        int w = static_cast<int>(std::lround(svgs[i].css_width * scale));
        int h = static_cast<int>(std::lround(svgs[i].css_height * scale));
        out.push_back(page.crop({px, py, px + w - 1, py + h - 1}));
    }
    return out;
}

Raster render_svg_chromium(const std::string& svg_path, int css_width, int css_height, double scale) {
    check_svg(svg_path);
    return screenshot(file_url(svg_path), css_width, css_height, scale);
}

Raster render_html_chromium(const std::string& html_path, int css_width, int css_height, double scale,
                            const std::string& fragment, double* seconds) {
    if (!fs::exists(html_path)) throw RenderError("chromium", "no file " + html_path);
    return screenshot(file_url(html_path) + fragment, css_width, css_height, scale, seconds);
}

std::string page_dom_chromium(const std::string& html_path, const std::string& fragment, const std::string& script) {
    std::ifstream in(html_path, std::ios::binary);
    if (!in) throw RenderError("chromium", "no file " + html_path);
    std::string html{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    html += "\n<script>\n" + script + "\n</script>\n";
    fs::path probe = fs::path(html_path).parent_path() / (".page-dom-" + std::to_string(getpid()) + ".html");
    std::ofstream(probe, std::ios::binary) << html;
    ToolDir tmp;
    ToolResult r;
    try {
        r = chromium(tmp, {"--window-size=1280,800", "--virtual-time-budget=10000", "--dump-dom"},
                     file_url(probe) + fragment);
    } catch (...) {
        fs::remove(probe);
        throw;
    }
    fs::remove(probe);
    if (!r.ok() || r.out.empty()) throw RenderError("chromium", "no document of " + html_path + "\n" + r.describe());
    return r.out;
}

// A copy of the page beside it, so that its relative addresses resolve
// alike, with a script at its end that lists the images once each has
// loaded or failed; Chromium prints the resulting document. Images that
// load only when scrolled into view are made to load at once.
std::vector<PageImage> page_images(const std::string& html_path) {
    std::ifstream in(html_path, std::ios::binary);
    if (!in) throw RenderError("chromium", "no file " + html_path);
    std::string html{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    html += "\n<script>(function () {"
            "var all = Array.prototype.slice.call(document.images);"
            "all.forEach(function (m) { m.loading = 'eager'; });"
            "Promise.all(all.map(function (m) { return m.decode().catch(function () {}); })).then(function () {"
            "var lines = ['KESTRODE-IMAGES'];"
            "all.forEach(function (m) {"
            "lines.push((m.complete && m.naturalWidth > 0 ? 'ok ' : 'broken ') + m.naturalWidth + ' ' +"
            "m.naturalHeight + ' ' + encodeURIComponent(m.getAttribute('src') || '')); });"
            "lines.push('KESTRODE-END'); var p = document.createElement('pre');"
            "p.textContent = lines.join('\\n'); document.documentElement.appendChild(p); }); })();</script>\n";
    fs::path probe = fs::path(html_path).parent_path() / (".page-images-" + std::to_string(getpid()) + ".html");
    std::ofstream(probe, std::ios::binary) << html;
    ToolDir tmp;
    ToolResult r;
    try {
        // The budget lets the page's timers and loads run before the print.
        r = chromium(tmp, {"--window-size=1280,1000", "--virtual-time-budget=10000", "--dump-dom"}, file_url(probe));
    } catch (...) {
        fs::remove(probe);
        throw;
    }
    fs::remove(probe);
    std::size_t begin = r.out.rfind("KESTRODE-IMAGES"), end = r.out.rfind("KESTRODE-END");
    if (!r.ok() || begin == std::string::npos || end == std::string::npos || end < begin)
        throw RenderError("chromium", "no list of the images of " + html_path + "\n" + r.describe());
    std::vector<PageImage> images;
    std::istringstream lines(r.out.substr(begin, end - begin));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string state, src;
        PageImage image;
        words >> state >> image.natural_width >> image.natural_height >> src;
        image.loaded = state == "ok";
        for (std::size_t i = 0; i < src.size(); ++i) {
            if (src[i] == '%' && i + 2 < src.size()) {
                image.src += static_cast<char>(std::stoi(src.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                image.src += src[i];
            }
        }
        images.push_back(image);
    }
    return images;
}

}  // namespace kestrode::e2e
