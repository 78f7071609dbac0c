// The README's own recipes, run as a user runs them: each document of
// "Putting a drawing into a document" is taken from the README, with its
// commands, run by sh in a directory that holds FIG.DRH, and the page is
// checked for the figure (a 2:1 frame with a text inside). The commands of
// "Converting one drawing", "Converting an archive" and "Viewing in a
// browser" run the same way, the browser replaced by a check of its file.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <stdexcept>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "drawing_builder.h"
#include "process.h"
#include "raster.h"
#include "text/sjis.h"

namespace kestrode::e2e {
namespace {

std::string readme() {
    std::ifstream in(KESTRODE_SOURCE_DIR "/README.md", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text of a "## " section, up to the next one.
std::string section(const std::string& text, const std::string& heading) {
    std::size_t at = text.find("\n## " + heading + "\n");
    if (at == std::string::npos) return {};
    std::size_t end = text.find("\n## ", at + 1);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The fenced blocks of a piece of Markdown, with their language.
std::vector<std::pair<std::string, std::string>> blocks(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> found;
    for (std::size_t at = text.find("\n```"); at != std::string::npos;) {
        std::size_t info_end = text.find('\n', at + 4);
        std::size_t close = text.find("\n```", info_end);
        if (info_end == std::string::npos || close == std::string::npos) break;
        found.push_back({text.substr(at + 4, info_end - at - 4), text.substr(info_end + 1, close - info_end)});
        at = text.find("\n```", close + 4);
    }
    return found;
}

struct Recipe {
    std::string document, commands;
};

// Each "### " way with a LaTeX document followed by its commands.
std::map<std::string, Recipe> recipes() {
    std::string part = section(readme(), "Putting a drawing into a document");
    std::map<std::string, Recipe> found;
    std::size_t at = 0;
    while ((at = part.find("\n### ", at)) != std::string::npos) {
        std::size_t title_end = part.find('\n', at + 1);
        std::size_t next = part.find("\n### ", title_end);
        std::string title = part.substr(at + 5, title_end - at - 5);
        auto b = blocks(part.substr(title_end, next == std::string::npos ? std::string::npos : next - title_end));
        if (b.size() >= 2 && b[0].first == "latex" && b[1].first == "sh") found[title] = {b[0].second, b[1].second};
        at = title_end;
    }
    return found;
}

// A frame of 2 by 1 inches in the thick pen, a text inside: Japanese but
// for the engines that take ASCII only.
build::Bytes figure(bool japanese = true) {
    build::DrawingBuilder d;
    d.title = "FIG";
    d.add(build::polyline(6, build::attrs(6, 2), {{0, 0}, {2000, 0}, {2000, 1000}, {0, 1000}, {0, 0}}),
          {0, 0, 2000, 1000});
    std::string text = japanese ? "kestrode " + std::string(sj<"図形">()) : "kestrode";
    d.add(build::text({600, 350, 1400, 650}, 3, text), {600, 350, 1400, 650});
    return d.bytes();
}

void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Runs `commands` by sh -e in a fresh directory holding FIG.DRH, with the
// built kestrode first on PATH and the built package where TeX finds it.
ToolResult run_commands(const ToolDir& dir, const std::string& commands, bool japanese = true) {
    ::mkdir(dir.file("bin").c_str(), 0755);
    [[maybe_unused]] int linked = ::symlink(KESTRODE_BINARY, dir.file("bin/kestrode").c_str());
    build::Bytes fig = figure(japanese);
    write(dir.file("FIG.DRH"), std::string(fig.begin(), fig.end()));
    const char* path = std::getenv("PATH");
    return run_tool({"sh", "-e", "-c", commands},
                    {dir.file(""), {"PATH=" + dir.file("bin") + ":" + (path ? path : "/usr/bin:/bin"),
                                    "TEXINPUTS=" KESTRODE_TEX_DIR ":"}, 180});
}

TEST(ReadmeRecipes, EveryWayIntoADocumentTypesets) {
    std::map<std::string, Recipe> all = recipes();
    for (const char* way : {"tpic with pLaTeX and dvipdfmx", "TikZ with LuaLaTeX", "TikZ with upLaTeX and dvipdfmx",
                            "TikZ with pLaTeX and dvipdfmx", "TikZ with pdfLaTeX (ASCII texts)", "TikZ with dvips",
                            "A figure of its own: `--standalone`"})
        EXPECT_EQ(all.count(way), 1u) << "no recipe: " << way;
    for (const auto& [title, recipe] : all) {
        SCOPED_TRACE(title);
        ToolDir dir;
        write(dir.file("doc.tex"), recipe.document);
        ToolResult r = run_commands(dir, recipe.commands, title.find("ASCII") == std::string::npos);
        ASSERT_TRUE(r.ok()) << r.describe();
        ToolResult page = run_tool({"pdftoppm", "-gray", "-r", "50", "-singlefile", "doc.pdf", "page"},
                                   {dir.file(""), {}, 60});
        ASSERT_TRUE(page.ok()) << page.describe();
        Raster p = Raster::read(dir.file("page.pgm"));
        // Above the page number.
        std::optional<Box> ink = p.ink_box({0, 0, p.width() - 1, p.height() * 2 / 3});
        ASSERT_TRUE(ink.has_value());
        double w = ink->x1 - ink->x0 + 1, h = ink->y1 - ink->y0 + 1;
        EXPECT_GE(w, 1.9 * 50);
        EXPECT_NEAR(w / h, 2.0, 0.12) << w << " x " << h;
        // The text, well inside the frame.
        int mx = static_cast<int>(w / 5), my = static_cast<int>(h / 5);
        EXPECT_TRUE(p.ink_box({ink->x0 + mx, ink->y0 + my, ink->x1 - mx, ink->y1 - my}).has_value());
    }
}

// The page of `document` by the LuaLaTeX way's commands, at 200 dpi, and
// the frame's box on it.
struct Typeset {
    Raster page;
    Box frame;
};
Typeset typeset_lualatex(const std::string& document) {
    ToolDir dir;
    write(dir.file("doc.tex"), document);
    ToolResult r = run_commands(dir, recipes()["TikZ with LuaLaTeX"].commands);
    if (!r.ok()) throw std::runtime_error(r.describe());
    ToolResult page = run_tool({"pdftoppm", "-gray", "-r", "200", "-singlefile", "doc.pdf", "page"},
                               {dir.file(""), {}, 60});
    if (!page.ok()) throw std::runtime_error(page.describe());
    Raster p = Raster::read(dir.file("page.pgm"));
    std::optional<Box> ink = p.ink_box({0, 0, p.width() - 1, p.height() * 2 / 3});
    if (!ink) throw std::runtime_error("a blank page");
    return {std::move(p), *ink};
}

// The scale and the restyling key, written before \begin{document} as the
// README shows them: half the size, and thick lines of 2pt (the thick pen
// is 18 milli-inches, 1.3pt).
TEST(ReadmeRecipes, ScalingAndRestylingDoWhatTheReadmeSays) {
    std::string part = section(readme(), "Putting a drawing into a document");
    std::size_t at = part.find("\n### Scaling and restyling the TikZ figure\n");
    ASSERT_NE(at, std::string::npos);
    auto b = blocks(part.substr(at, part.find("\n### ", at + 1) - at));
    ASSERT_FALSE(b.empty());
    ASSERT_EQ(b[0].first, "latex");
    const std::string document = recipes()["TikZ with LuaLaTeX"].document;
    std::string restyled = document;
    restyled.insert(restyled.find("\\begin{document}"), "\\newcommand\\kestrodescale{0.5}\n" + b[0].second);
    Typeset plain = typeset_lualatex(document), changed = typeset_lualatex(restyled);
    double plain_width = plain.frame.x1 - plain.frame.x0 + 1, changed_width = changed.frame.x1 - changed.frame.x0 + 1;
    EXPECT_NEAR(changed_width / plain_width, 0.5, 0.03);
    // The top edge, half way along.
    auto edge = [](const Typeset& t) {
        std::vector<e2e::Run> runs = t.page.column_runs((t.frame.x0 + t.frame.x1) / 2, t.frame.y0, t.frame.y0 + 40);
        return runs.empty() ? 0 : runs.front().length();
    };
    EXPECT_NEAR(edge(plain), 18 * 0.2, 0.9);
    EXPECT_NEAR(edge(changed), 2 / 72.27 * 200, 0.9);
    EXPECT_GT(edge(changed), edge(plain));
}

TEST(ReadmeRecipes, ConvertingCommandsRun) {
    const std::string text = readme();
    for (const char* heading : {"Converting one drawing", "Converting an archive", "Viewing in a browser"}) {
        SCOPED_TRACE(heading);
        auto b = blocks(section(text, heading));
        ASSERT_FALSE(b.empty());
        ToolDir dir;
        // What the archive commands name.
        for (const char* d : {"archive", "old", "old/a", "extra"}) ::mkdir(dir.file(d).c_str(), 0755);
        build::Bytes fig = figure();
        for (const char* f : {"archive/A.DRH", "archive/b.drh", "old/a/C.DRH", "extra/FIG.DRH"})
            write(dir.file(f), std::string(fig.begin(), fig.end()));
        // The browser: the file it is given must be there, and an SVG or a page.
        ::mkdir(dir.file("bin").c_str(), 0755);
        write(dir.file("bin/chromium"), "#!/bin/sh\ngrep -q -e '<svg' -e '<html' \"$1\"\n");
        ::chmod(dir.file("bin/chromium").c_str(), 0755);
        ToolResult r = run_commands(dir, b[0].second);
        EXPECT_TRUE(r.ok()) << r.describe();
    }
}

}  // namespace
}  // namespace kestrode::e2e
