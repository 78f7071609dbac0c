// The gallery's pages as files: what each cell holds, in command-line
// order, with names and titles escaped and links percent-encoded; how an
// archive is cut into pages and linked; what the viewer is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "batch/gallery.h"
#include "batch_fixture.h"
#include "text/sjis.h"

using namespace kestrode::build;
using namespace kestrode::testing;
using kestrode::Gallery;
using kestrode::sj;

namespace {

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The line of the page that holds `what`.
std::string line_with(const std::string& page, const std::string& what) {
    std::size_t at = page.find(what);
    if (at == std::string::npos) return "";
    std::size_t begin = page.rfind('\n', at) + 1;
    return page.substr(begin, page.find('\n', at) - begin);
}

TEST(Gallery, ListsEveryDrawingInOrderWithTitleCountSizeAndMessage) {
    ScratchDir dir;
    dir.write("A&B.DRH", small_drawing(std::string(sj<"図形 <1> & \"x\"">()), 3));
    dir.write("BAD.DRH", Bytes{'x'});
    dir.write("Z.DRH", small_drawing("", 5));
    // 0x82 0xA0 is あ in Shift-JIS, and no UTF-8.
    const std::string sjis_name = std::string("\x82\xA0.DRH");
    dir.write(sjis_name, small_drawing("kana", 1));
    RunResult r = run_batch_args({"--format=svg", "--output-dir=" + dir.file("out"), dir.file("A&B.DRH"),
                                  dir.file("BAD.DRH"), dir.file("Z.DRH"), dir.file(sjis_name)});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(names_in(dir.file("out")), (std::vector<std::string>{"A&B.svg", "Z.svg", "index.html", "\x82\xA0.svg"}));
    std::string page = dir.read("out/index.html");

    // Without script a thumbnail opens the picture itself.
    std::size_t a = page.find("<div class=\"cell\" id=\"c0\"><a class=\"thumb\" href=\"A%26B.svg\"><img src=\"A%26B.svg\" loading=\"lazy\"");
    std::size_t bad = page.find("<div class=\"cell failed\" id=\"c1\">");
    std::size_t z = page.find("<div class=\"cell\" id=\"c2\"><a class=\"thumb\" href=\"Z.svg\">");
    std::size_t kana = page.find("<div class=\"cell\" id=\"c3\"><a class=\"thumb\" href=\"%82%A0.svg\">");
    ASSERT_NE(a, std::string::npos) << page;
    ASSERT_NE(bad, std::string::npos) << page;
    ASSERT_NE(z, std::string::npos) << page;
    ASSERT_NE(kana, std::string::npos) << page;
    EXPECT_LT(a, bad);
    EXPECT_LT(bad, z);
    EXPECT_LT(z, kana);

    // Titles and names as UTF-8 text, escaped; the count and the size from the summary.
    EXPECT_NE(page.find("<div class=\"title\">図形 &lt;1&gt; &amp; &quot;x&quot;</div>"), std::string::npos);
    EXPECT_NE(page.find("alt=\"図形 &lt;1&gt; &amp; &quot;x&quot;\""), std::string::npos);
    EXPECT_NE(page.find(dir.file("A&amp;B.DRH") + "</a>"), std::string::npos);
    // Three lines from x 0 to 420 and y 0 to 300 drawing units of 1/1000 inch / 2.
    EXPECT_NE(page.find("<div class=\"count\">要素数 3 · 21.3 × 15.2 mm</div>"), std::string::npos) << page;
    EXPECT_NE(page.find("<div class=\"count\">要素数 5 · "), std::string::npos);
    // Without a title the image's alternative text is the name; a name
    // that is no UTF-8 is read as Shift-JIS.
    EXPECT_NE(page.find("alt=\"" + dir.file("Z.DRH") + "\""), std::string::npos);
    EXPECT_NE(page.find(dir.file("あ.DRH") + "</a>"), std::string::npos);
    // The failed drawing keeps its place, named, with its message and nothing to load.
    std::string failed_cell = line_with(page, "cell failed");
    EXPECT_NE(failed_cell.find(dir.file("BAD.DRH")), std::string::npos);
    EXPECT_NE(failed_cell.find("<span class=\"msg\">花子 Ver1 以外は処理できません</span>"), std::string::npos)
        << failed_cell;
    EXPECT_EQ(failed_cell.find("<img"), std::string::npos);
    EXPECT_EQ(failed_cell.find(".svg"), std::string::npos);
    EXPECT_NE(page.find("3 図形を変換、1 図形は変換出来ませんでした"), std::string::npos);

    EXPECT_EQ(count_of(page, "<img "), 3u + 1u);  // and the viewer's
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_NE(page.find("<meta charset=\"utf-8\"/>"), std::string::npos);
    // One page: no links to others.
    EXPECT_EQ(page.find("page-"), std::string::npos);
}

// The cells hold what the viewer shows of each drawing beyond what they
// show themselves: the summary's numbers, the files after the first, and
// the name the drawing was opened under where the path does not end in it.
TEST(Gallery, CellsHoldWhatTheViewerShows) {
    ScratchDir dir;
    dir.write("T.DRH", small_drawing("FIG", 2, true));
    dir.write("BAD.DRH", Bytes{'x'});
    dir.write("N.DRH", small_drawing("", 1));
    // No gallery for tpic, nor with --no-gallery: only the conversions.
    for (std::vector<std::string> args : {std::vector<std::string>{"--format=tpic"}, {"--format=svg", "--no-gallery"},
                                          {"--format=tikz", "--no-gallery"}}) {
        args.push_back("--output-dir=" + dir.file("none"));
        args.push_back(dir.file("T.DRH"));
        RunResult r = run_batch_args(args);
        ASSERT_EQ(r.status, 0) << r.err;
        for (const std::string& name : names_in(dir.file("none")))
            EXPECT_TRUE(name == "T.tex" || name == "T-1.png" || name == "T-1.eps" || name == "T.pbm" || (name == "T.svg" && args[0] == "--format=svg"))
                << args[0] << ": " << name;
        std::filesystem::remove_all(dir.file("none"));
    }

    for (std::string format : {"svg", "tikz"}) {
        SCOPED_TRACE(format);
        // N named without its extension: it is opened as N.DRH.
        RunResult r = run_batch_args({"--format=" + format, "--output-dir=" + dir.file(format), dir.file("T.DRH"),
                                      dir.file("BAD.DRH"), dir.file("N")});
        ASSERT_EQ(r.status, 1);
        std::string page = dir.read(format + "/index.html");
        EXPECT_EQ(page.find("application/json"), std::string::npos);
        std::string cell = line_with(page, "id=\"c0\"");
        // The summary's element count, extent, scale and shift; its name is the path's last part.
        const std::string caption = "<div class=\"caption\" data-sum=\"3 0 0 1000 600 1000 0 0\"";
        if (format == "svg") {
            EXPECT_NE(cell.find(caption + "><div class=\"name\"><a href=\"T.svg\">"), std::string::npos) << cell;
        } else {
            // The TeX file first, then its images and the picture.
            EXPECT_NE(cell.find(caption + " data-files=\"T-1.png T-1.eps T.svg\"><div class=\"name\"><a href=\"T.tex\">"),
                      std::string::npos)
                << cell;
        }
        std::string failed = line_with(page, "id=\"c1\"");
        EXPECT_NE(failed.find("<span class=\"msg\">花子 Ver1 以外は処理できません</span>"),
                  std::string::npos)
            << failed;
        EXPECT_NE(failed.find("<div class=\"caption\"><div class=\"name\">"), std::string::npos) << failed;
        EXPECT_NE(line_with(page, "id=\"c2\"").find(" data-base=\"N.DRH\""), std::string::npos)
            << line_with(page, "id=\"c2\"");
    }
}

// Entries as the workers make them: the drawings of folders, given in
// an order the gallery must restore.
Gallery::Entry entry(const std::string& stem, bool ok = true) {
    Gallery::Entry e;
    e.ok = ok;
    e.drawing_name = "/media/old/" + stem + ".DRH";
    e.archive_path = stem + ".DRH";
    e.stem = stem;
    if (ok) {
        e.picture = stem + ".svg";
        e.files = {e.picture};
        e.summary = true;
        e.title = "t " + stem;
    } else {
        e.message = "! broken\n";
    }
    return e;
}

std::string read_file(const ScratchDir& dir, const std::string& name) { return dir.read("g/" + name); }

// A gallery of these drawings in the directory g.
struct Drawings {
    std::vector<Gallery::Entry> entries;
    kestrode::Cp932ToUtf8 utf8;
    std::string folder(std::size_t i) const {
        const std::string& stem = entries[i].stem;
        return stem.substr(0, stem.rfind('/') + 1);
    }
    std::unique_ptr<Gallery> gallery(const ScratchDir& dir, const std::string& output_dir) {
        std::filesystem::create_directories(dir.file("g"));
        auto g = std::make_unique<Gallery>(dir.file("g/"), output_dir, entries.size(), [this](std::size_t i) {
            static thread_local std::string f;
            f = folder(i);
            return std::string_view(f);
        });
        return g;
    }
    void offer(Gallery& g, std::size_t i) {
        std::string cell;
        g.cell(i, entries[i], utf8, cell);
        g.add(i, entries[i].ok, !entries[i].warnings.empty(), cell);
    }
};

// A page is written once its last cell is in, before the run ends; a
// drawing offered twice keeps its cell, and one never offered is said to
// be missing. A cell made in room that held another is as if made anew.
TEST(Gallery, PagesWrittenWhenFullAndDrawingsOfferedTwiceOrNever) {
    ScratchDir dir;
    Drawings d;
    for (std::string stem : {"a/X", "a/Y", "b/Z", "c/W"}) d.entries.push_back(entry(stem));
    d.entries[0].title = std::string(300, 'T');
    std::unique_ptr<Gallery> g = d.gallery(dir, dir.file("g"));
    ASSERT_TRUE(g->open());

    std::string reused, fresh;
    g->cell(0, d.entries[0], d.utf8, reused);
    g->cell(1, d.entries[1], d.utf8, reused);
    g->cell(1, d.entries[1], d.utf8, fresh);
    EXPECT_EQ(reused, fresh);

    d.offer(*g, 2);
    EXPECT_NE(read_file(dir, "page-2.html").find("t b/Z"), std::string::npos);
    g->add(0, false, false, {});  // no cell: it could not be made
    d.offer(*g, 0);               // and then it could
    EXPECT_FALSE(std::filesystem::exists(dir.file("g/page-1.html")));
    d.offer(*g, 1);
    g->add(1, false, false, {});
    const std::string page1 = read_file(dir, "page-1.html");
    EXPECT_EQ(count_of(page1, "class=\"cell"), 2u);
    EXPECT_NE(page1.find("t a/Y"), std::string::npos);
    EXPECT_NE(page1.find(std::string(300, 'T')), std::string::npos);
    EXPECT_EQ(page1.find("変換出来ませんでした"), std::string::npos);

    ASSERT_TRUE(g->finish());  // c/W never came
    EXPECT_NE(line_with(read_file(dir, "page-3.html"), "id=\"c0\"")
                  .find("<div class=\"cell failed\" id=\"c0\"><a class=\"thumb\" href=\"#c0\"><span class=\"msg\">"
                        "変換出来ませんでした</span>"),
              std::string::npos);
    EXPECT_NE(read_file(dir, "index.html").find("3 図形を変換、1 図形は変換出来ませんでした"), std::string::npos);
}

TEST(Gallery, PagesPerFolderAndOfAtMostAFewHundred) {
    ScratchDir dir;
    // 450 drawings at the top, 3 in "a b", 1 in "a b/c", 2 in "a b" again.
    Drawings d;
    std::vector<Gallery::Entry>& entries = d.entries;
    for (int i = 0; i < 450; ++i) {
        std::string stem = "D";
        stem += std::to_string(i);
        entries.push_back(entry(stem, i != 7));
    }
    for (std::string stem : {"a b/X", "a b/Y", "a b/Z", "a b/c/W", "a b/U", "a b/V"}) entries.push_back(entry(stem));
    entries[452].warnings = {"3 elements \x82\xA0\n", "more"};  // Shift-JIS あ

    std::unique_ptr<Gallery> gallery = d.gallery(dir, dir.file("g") + "//");
    ASSERT_TRUE(gallery->open());
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(17));
    for (std::size_t i : order) d.offer(*gallery, i);
    ASSERT_TRUE(gallery->finish());
    EXPECT_EQ(names_in(dir.file("g")), (std::vector<std::string>{"index.html", "page-1.html", "page-2.html",
                                                                 "page-3.html", "page-4.html", "page-5.html",
                                                                 "page-6.html"}));

    struct Expect {
        std::string label;
        std::size_t cells;
        std::string first_href;
    } expected[] = {
        {"1–200", 200, "D0.svg"},          {"201–400", 200, "D200.svg"},     {"401–450", 50, "D400.svg"},
        {"a b · 1–3", 3, "a%20b/X.svg"}, {"a b/c · 1–1", 1, "a%20b/c/W.svg"}, {"a b · 4–5", 2, "a%20b/U.svg"},
    };
    const std::string index = read_file(dir, "index.html");
    EXPECT_NE(index.find("<h1>g</h1>"), std::string::npos) << index;
    EXPECT_NE(index.find("455 図形を変換、1 図形は変換出来ませんでした、1 図形は破損しています"), std::string::npos);
    for (std::size_t p = 0; p < std::size(expected); ++p) {
        const Expect& e = expected[p];
        const std::string number = std::to_string(p + 1);
        SCOPED_TRACE("page " + number);
        EXPECT_NE(index.find("<li><a href=\"page-" + number + ".html\">" + e.label + "</a> (" +
                             std::to_string(e.cells) + ")"),
                  std::string::npos);
        const std::string page = read_file(dir, "page-" + number + ".html");
        EXPECT_NE(page.find("<title>g — " + e.label + "</title>"), std::string::npos);
        EXPECT_EQ(count_of(page, "<div class=\"cell"), e.cells);
        EXPECT_NE(page.find("id=\"c0\"><a class=\"thumb\" href=\"" + e.first_href + "\">"), std::string::npos);
        EXPECT_EQ(count_of(page, "<a href=\"index.html\">目次</a>"), 2u);
        // Previous and next, for the reader and for the viewer's keys.
        bool first = p == 0, last = p + 1 == std::size(expected);
        EXPECT_EQ(page.find("<a rel=\"prev\" href=\"page-" + std::to_string(p) + ".html\">") != std::string::npos, !first);
        EXPECT_EQ(page.find("<a rel=\"next\" href=\"page-" + std::to_string(p + 2) + ".html\">") != std::string::npos, !last);
        EXPECT_NE(page.find("data-prev=\"" + (first ? "" : "page-" + std::to_string(p) + ".html#view-end") +
                            "\" data-next=\"" + (last ? "" : "page-" + std::to_string(p + 2) + ".html#view-0") + "\""),
                  std::string::npos);
    }
    // The folder's path in the archive, the failed and the damaged cell.
    const std::string page4 = read_file(dir, "page-4.html");
    EXPECT_NE(page4.find("<a href=\"a%20b/X.svg\">a b/X.DRH</a>"), std::string::npos);
    EXPECT_NE(line_with(page4, "id=\"c2\"").find("<div class=\"cell damaged\" id=\"c2\">"), std::string::npos);
    EXPECT_NE(line_with(page4, "id=\"c2\"").find("<div class=\"warn\" title=\"3 elements あ&#10;more\">3 elements あ</div>"),
              std::string::npos)
        << line_with(page4, "id=\"c2\"");
    EXPECT_NE(page4.find("3 図形を変換、1 図形は破損しています"), std::string::npos);
    EXPECT_NE(read_file(dir, "page-1.html").find("<div class=\"cell failed\" id=\"c7\"><a class=\"thumb\" href=\"#c7\">"
                                                 "<span class=\"msg\">broken</span>"),
              std::string::npos);
}

// A folder given: a page per folder, each drawing shown by its path below
// the folder, linked relative to the pages.
TEST(Gallery, FolderInputGivesAPagePerFolder) {
    ScratchDir dir;
    for (const char* name : {"arc/TOP.DRH", "arc/1994/FIG.DRH", "arc/1994/G.drh", "arc/1995/H.DRH"})
        dir.write(name, small_drawing("t", 1));
    RunResult r = run_batch_args({"--format=svg", "--output-dir=" + dir.file("out/"), dir.file("arc")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string index = dir.read("out/index.html");
    EXPECT_NE(index.find("<h1>out</h1>"), std::string::npos);
    EXPECT_NE(index.find("<li><a href=\"page-1.html\">1994 · 1–2</a> (2)</li>\n"
                         "<li><a href=\"page-2.html\">1995 · 1–1</a> (1)</li>\n"
                         "<li><a href=\"page-3.html\">1–1</a> (1)</li>\n"),
              std::string::npos)
        << index;
    const std::string page = dir.read("out/page-1.html");
    EXPECT_NE(page.find("<a class=\"thumb\" href=\"1994/FIG.svg\"><img src=\"1994/FIG.svg\""), std::string::npos);
    EXPECT_NE(page.find("<a href=\"1994/G.svg\">1994/G.drh</a>"), std::string::npos) << page;
    EXPECT_NE(dir.read("out/page-3.html").find("<a href=\"TOP.svg\">TOP.DRH</a>"), std::string::npos);
}

// A page's name taken by someone's file: the file stays, the page is
// missing and named; with --force it is replaced. Pages kestrode wrote
// are known by their generator and replaced.
TEST(Gallery, PagesReplaceOnlyTheirOwn) {
    for (bool force : {false, true}) {
        SCOPED_TRACE(force ? "--force" : "");
        ScratchDir dir;
        dir.write("g/page-2.html", Bytes{'m', 'i', 'n', 'e'});
        dir.write("g/page-1.html", Bytes{'x'});
        Drawings d;
        for (int i = 0; i < 250; ++i) {
            std::string stem = "D";
            stem += std::to_string(i);
            d.entries.push_back(entry(stem));
        }
        std::filesystem::remove(dir.file("g/page-1.html"));
        std::unique_ptr<Gallery> first = d.gallery(dir, dir.file("g"));
        first->replace_foreign(force);
        for (std::size_t i = 0; i < d.entries.size(); ++i) d.offer(*first, i);
        EXPECT_EQ(first->finish(), force);
        EXPECT_EQ(dir.read("g/page-2.html") == "mine", !force);
        if (!force) {
            EXPECT_EQ(first->failed_page(), dir.file("g/page-2.html"));
            EXPECT_TRUE(first->failed_page_foreign());
        }
        // A second run replaces the pages the first wrote.
        std::unique_ptr<Gallery> second = d.gallery(dir, dir.file("g"));
        second->replace_foreign(force);
        for (std::size_t i = 0; i < d.entries.size(); ++i) d.offer(*second, i);
        EXPECT_EQ(second->finish(), force);
        EXPECT_NE(dir.read("g/page-1.html").find("<meta name=\"generator\" content=\"kestrode\"/>"), std::string::npos);
    }
}

TEST(Gallery, HeadingIsTheDirectorysOwnName) {
    ScratchDir dir;
    std::filesystem::create_directories(dir.file("arc/sub"));
    const std::string top = dir.path().substr(dir.path().rfind('/') + 1);
    struct {
        std::string given, heading;
    } cases[] = {
        {dir.file("arc"), "arc"},       {dir.file("arc/"), "arc"},   {dir.file("arc///"), "arc"},
        {dir.file("arc/."), "arc"},     {dir.file("arc/sub/.."), "arc"}, {dir.file("."), top},
        {"/", "/"},                     {"//", "/"},
    };
    for (const auto& c : cases) EXPECT_EQ(Gallery::heading_of(c.given), c.heading) << c.given;
}

TEST(Gallery, HrefsKeepOnlyUnreservedBytesAndFolders) {
    EXPECT_EQ(Gallery::href("Fig-1_a.b~c.svg"), "Fig-1_a.b~c.svg");
    // A colon would make a scheme of the name, and '#', '?' and '%' would cut it.
    EXPECT_EQ(Gallery::href("c:x#y?z%.svg"), "c%3Ax%23y%3Fz%25.svg");
    EXPECT_EQ(Gallery::href("a \"b\" <c>.svg"), "a%20%22b%22%20%3Cc%3E.svg");
    EXPECT_EQ(Gallery::href("\xE5\x9B\xB3.svg"), "%E5%9B%B3.svg");
    EXPECT_EQ(Gallery::href("1994/a b/F.svg"), "1994/a%20b/F.svg");
}

}  // namespace
