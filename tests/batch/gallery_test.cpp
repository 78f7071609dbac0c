// The gallery page of an SVG batch: what each cell holds, in command-line
// order, with names and titles escaped and links percent-encoded.
#include <gtest/gtest.h>

#include "batch/gallery.h"
#include "batch_fixture.h"
#include "text/sjis.h"

using namespace kestrode::build;
using namespace kestrode::testing;
using kestrode::sj;

namespace {

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(Gallery, ListsEveryDrawingInOrderWithTitleAndCount) {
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
    std::string page = dir.read("out/index.html");

    std::size_t a = page.find("<div class=\"cell\"><a class=\"thumb\" href=\"A%26B.svg\"><img src=\"A%26B.svg\" loading=\"lazy\"");
    std::size_t bad = page.find("<div class=\"cell failed\">");
    std::size_t z = page.find("href=\"Z.svg\"");
    std::size_t kana = page.find("href=\"%82%A0.svg\"");
    ASSERT_NE(a, std::string::npos) << page;
    ASSERT_NE(bad, std::string::npos) << page;
    ASSERT_NE(z, std::string::npos) << page;
    ASSERT_NE(kana, std::string::npos) << page;
    EXPECT_LT(a, bad);
    EXPECT_LT(bad, z);
    EXPECT_LT(z, kana);

    // Titles and names as UTF-8 text, escaped; the count from the summary.
    EXPECT_NE(page.find("<div class=\"title\">図形 &lt;1&gt; &amp; &quot;x&quot;</div>"), std::string::npos);
    EXPECT_NE(page.find("alt=\"図形 &lt;1&gt; &amp; &quot;x&quot;\""), std::string::npos);
    EXPECT_NE(page.find(dir.file("A&amp;B.DRH") + "</a>"), std::string::npos);
    EXPECT_NE(page.find("<div class=\"count\">要素数 3</div>"), std::string::npos);
    EXPECT_NE(page.find("<div class=\"count\">要素数 5</div>"), std::string::npos);
    // Without a title the image's alternative text is the name; a name
    // that is no UTF-8 is read as Shift-JIS.
    EXPECT_NE(page.find("alt=\"" + dir.file("Z.DRH") + "\""), std::string::npos);
    EXPECT_NE(page.find(dir.file("あ.DRH") + "</a>"), std::string::npos);
    // The failed drawing keeps its place, named, with nothing to load.
    std::string failed_cell = page.substr(bad, page.find("\n", bad) - bad);
    EXPECT_NE(failed_cell.find(dir.file("BAD.DRH")), std::string::npos);
    EXPECT_EQ(failed_cell.find("<img"), std::string::npos);
    EXPECT_EQ(failed_cell.find("href"), std::string::npos);

    EXPECT_EQ(count_of(page, "<img "), 3u);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_NE(page.find("<meta charset=\"utf-8\"/>"), std::string::npos);
}

TEST(Gallery, OnlyWithSvg) {
    ScratchDir dir;
    dir.write("T.DRH", small_drawing("t", 1));
    for (std::string format : {"tpic", "tikz"}) {
        RunResult r = run_batch_args({"--format=" + format, "--output-dir=" + dir.file(format), dir.file("T.DRH")});
        EXPECT_EQ(r.status, 0);
        EXPECT_FALSE(dir.exists(format + "/index.html"));
    }
}

TEST(Gallery, HrefsKeepOnlyUnreservedBytes) {
    EXPECT_EQ(kestrode::Gallery::href("Fig-1_a.b~c.svg"), "Fig-1_a.b~c.svg");
    // A colon would make a scheme of the name, and '#', '?' and '%' would cut it.
    EXPECT_EQ(kestrode::Gallery::href("c:x#y?z%.svg"), "c%3Ax%23y%3Fz%25.svg");
    EXPECT_EQ(kestrode::Gallery::href("a \"b\" <c>.svg"), "a%20%22b%22%20%3Cc%3E.svg");
    EXPECT_EQ(kestrode::Gallery::href("\xE5\x9B\xB3.svg"), "%E5%9B%B3.svg");
}

}  // namespace
