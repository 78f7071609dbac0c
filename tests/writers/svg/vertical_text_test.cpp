// Where a column's glyphs go: cells down from the top, 1 em for a full-width
// character and 1/2 em for a half-width one (an escape is one character),
// turned glyphs joined into runs, moved ones off their cell's corner.
#include <gtest/gtest.h>

#include "writers/svg/text_metrics.h"
#include "writers/svg/vertical_text.h"

namespace kestrode::svg {
namespace {

constexpr double em = kFontSize;

TEST(VerticalText, CellsRunsAndMovedGlyphs) {
    std::vector<VerticalGlyph> glyphs;
    // 一ー「A&amp;<一。ぁ, from y = 1000 on the line x = 500.
    set_column("一ー「A&amp;&lt;一。ぁ", 500, 1000, glyphs);
    struct Expected {
        std::string_view chars;
        bool turned;
        double x, y;
    };
    const double turned_x = 500 - 0.38 * em, upright_x = 500 - em / 2;
    const Expected expected[] = {
        {"一", false, upright_x, 1000 + 0.88 * em},
        {"ー「A&amp;&lt;", true, turned_x, 1000 + em},  // one run: two turned, three half-width
        {"一", false, upright_x, 1000 + 4.5 * em + 0.88 * em},
        {"。", false, upright_x + 0.65 * em, 1000 + 5.5 * em + 0.88 * em - 0.7 * em},
        {"ぁ", false, upright_x + 0.1 * em, 1000 + 6.5 * em + 0.88 * em - 0.1 * em},
    };
    ASSERT_EQ(glyphs.size(), std::size(expected));
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(glyphs[i].chars, expected[i].chars);
        EXPECT_EQ(glyphs[i].turned, expected[i].turned);
        EXPECT_NEAR(glyphs[i].x, expected[i].x, 1e-6);
        EXPECT_NEAR(glyphs[i].y, expected[i].y, 1e-6);
    }
}

TEST(VerticalText, ColumnsAppendAndAnEmptyOneAddsNothing) {
    std::vector<VerticalGlyph> glyphs;
    set_column("一A", 500, 0, glyphs);
    set_column("", 300, 0, glyphs);
    set_column("BC", 300, 0, glyphs);
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[1].chars, "A");
    EXPECT_EQ(glyphs[2].chars, "BC") << "a run never joins the column before";
    EXPECT_TRUE(glyphs[2].turned);
    EXPECT_NEAR(glyphs[2].x, 300 - 0.38 * em, 1e-6);
    EXPECT_NEAR(glyphs[2].y, 0, 1e-6);
}

}  // namespace
}  // namespace kestrode::svg
