// A TikZ picture larger than TeX of fixed memory holds in one figure is
// still written whole, and the user hears so on standard error with the
// limit and the ways past it. Only the message's ASCII words are checked:
// the rest is in the terminal's character set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing_builder.h"
#include "harness.h"
#include "text/sjis.h"

namespace kestrode::e2e {
namespace {

using build::attrs;
using build::Bytes;
using build::DrawingBuilder;

// `polylines` polylines of 100 vertices and `texts` one-line texts.
Bytes drawing(int polylines, int texts) {
    DrawingBuilder d;
    std::vector<build::Vertex> v(100);
    for (int i = 0; i < polylines; ++i) {
        for (int k = 0; k < 100; ++k) v[k] = {static_cast<int16_t>(k * 10), static_cast<int16_t>(i % 1000)};
        d.add(build::polyline(0, attrs(6, 1), v));
    }
    for (int i = 0; i < texts; ++i) d.add(build::text({0, 0, 100, 20}, 0, "kestrode 1"));
    return d.bytes();
}

TEST(TikzLimits, LargePicturesAreWrittenWholeAndTold) {
    struct Case {
        const char* name;
        int polylines, texts;
        std::vector<std::string> options;
        bool told;
    };
    const Case cases[] = {
        {"polylines within the limit", 1150, 0, {"--format=tikz"}, false},
        {"polylines past it", 1200, 0, {"--format=tikz"}, true},
        {"texts within it", 0, 6000, {"--format=tikz"}, false},
        {"texts past it", 0, 7000, {"--format=tikz"}, true},
        {"two thirds of each: past it together", 790, 4500, {"--format=tikz"}, true},
        {"tpic holds twice as many", 1200, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::RunResult r = testing::convert(drawing(c.polylines, c.texts), c.options);
        EXPECT_EQ(r.status, 0) << r.err;
        if (!c.told) {
            EXPECT_EQ(r.err, "");
            continue;
        }
        EXPECT_NE(r.out.find("\\end{tikzpicture}"), std::string::npos) << "the picture is written whole";
        for (const char* word : {"T.DRH", "TikZ", "upLaTeX", "1187", "LuaLaTeX", "TEXMFCNF", "extra_mem_top",
                                 "extra_mem_bot"})
            EXPECT_NE(r.err.find(word), std::string::npos) << word << " in " << r.err;
    }
}

// In a batch the warning's line is headed by the drawing's name once, as
// every line of a drawing's block is.
TEST(TikzLimits, ABatchNamesTheDrawingOnce) {
    testing::ScratchDir dir;
    testing::RunResult r = testing::convert(dir, drawing(1200, 0), {"--format=tikz", "--output-dir=" + dir.file("out")});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string mark(sj<"警告: TikZ">());
    std::size_t at = r.err.find(mark);
    ASSERT_NE(at, std::string::npos) << r.err;
    std::string head = r.err.substr(0, at);
    head = head.substr(head.rfind('\n') == std::string::npos ? 0 : head.rfind('\n') + 1);
    EXPECT_EQ(head.find("T.DRH: "), head.rfind("T.DRH: ")) << head;
    EXPECT_NE(head.find("T.DRH: "), std::string::npos) << head;
}

}  // namespace
}  // namespace kestrode::e2e
