// Texts of the TikZ output with --plain-text are valid TeX whatever their
// bytes: a drawing of texts made of every byte value, each after every
// other, in each of the four boxes a text can take (one line, paragraph,
// vertical line, vertical paragraph), converted by the binary and typeset
// without an error by each engine. And TeX's special characters print as
// typed.
#include <gtest/gtest.h>

#include "process.h"
#include "text/sjis.h"
#include "tikz_page.h"

namespace kestrode::e2e::tikz {
namespace {

using build::DrawingBuilder;
using testing::ScratchDir;

build::Bytes every_byte_drawing(int highest) {
    DrawingBuilder d;
    d.unit = 2000;
    for (int first = 0; first <= highest; ++first) {
        std::string bytes;
        for (int second = 0; second <= highest; ++second) {
            bytes += static_cast<char>(first);
            bytes += static_cast<char>(second);
            bytes += ' ';
        }
        // 横文書 one line, 横文書 paragraph, 縦１行, 縦文書 paragraph.
        const int directions[4] = {0, 0, 2, 1};
        int form = first % 4;
        d.add(build::text({200, 200, 1800, 1000}, directions[form], bytes, form == 1 || form == 3 ? 1 : 0));
    }
    return d.bytes();
}

class TikzPlainText : public ::testing::TestWithParam<TexRoute> {};

TEST_P(TikzPlainText, EveryByteValueTypesets) {
    TexRoute route = GetParam();
    // pdfLaTeX is for drawings of ASCII texts only.
    int highest = route == TexRoute::pdflatex ? 0x7F : 0xFF;
    ScratchDir dir;
    dir.write("fig.DRH", every_byte_drawing(highest));
    dir.write("fig.tex", {});
    std::vector<std::string> args{"--format=tikz", "--plain-text", "fig.DRH"};
    if (shift_jis(route)) args.insert(args.begin() + 1, "--encoding=sjis");
    auto r = testing::run_binary(args, dir.path(), dir.file("fig.tex"));
    ASSERT_EQ(r.status, 0) << r.err;
    Raster page;
    EXPECT_NO_THROW(page = typeset_figures(dir, route, {{}}, 3, 2));
    EXPECT_TRUE(page.any_ink({0, 0, page.width() - 1, page.height() - 1}));
}

INSTANTIATE_TEST_SUITE_P(Engines, TikzPlainText,
                         ::testing::Values(TexRoute::lualatex, TexRoute::uplatex_dvipdfmx, TexRoute::platex_dvipdfmx,
                                           TexRoute::pdflatex),
                         [](const auto& info) { return route_name(info.param); });

TEST(TikzPlainText, SpecialCharactersPrintAsTyped) {
    const std::string typed = "50% A&B #1 {x} ~y^2 a_b $5 back\\slash";
    DrawingBuilder d;
    d.unit = 2000;
    d.add(build::text({200, 200, 2800, 400}, 0, typed));
    ScratchDir dir;
    convert(dir, d, {"--plain-text"});
    typeset_figures(dir, TexRoute::lualatex, {{}}, 3.5, 1);
    ToolResult text = run_tool({"pdftotext", "doc.pdf", "-"}, {dir.path(), {}, 60});
    ASSERT_TRUE(text.ok()) << text.describe();
    EXPECT_NE(text.out.find(typed), std::string::npos) << text.out;
}

// ｺﾝﾋﾟｭｰﾀ is set as コンピュータ, not コンヒ゜ュータ, in one line, a
// paragraph and a vertical line, in both encodings.
class TikzKatakana : public ::testing::TestWithParam<TexRoute> {};

TEST_P(TikzKatakana, HalfWidthKatakanaJoinTheirSoundMarks) {
    const TexRoute route = GetParam();
    auto page_of = [&](const std::string& word) {
        DrawingBuilder d;
        d.unit = 2000;
        d.add(build::text({100, 100, 1100, 300}, 0, "\\LARGE " + word));
        d.add(build::text({100, 400, 1100, 900}, 0, "\\LARGE " + word + word, 1));
        d.add(build::text({1200, 100, 1400, 1400}, 2, "\\LARGE " + word));
        ScratchDir dir;
        convert(dir, d, shift_jis(route) ? std::vector<std::string>{"--encoding=sjis"} : std::vector<std::string>{});
        return typeset_figures(dir, route, {{}}, 1.8, 1.8);
    };
    const Raster half = page_of("\xBA\xDD\xCB\xDF\xAD\xB0\xC0"), full = page_of(std::string(sj<"コンピュータ">()));
    const Box page{0, 0, full.width() - 1, full.height() - 1};
    ASSERT_TRUE(full.any_ink(page));
    expect_same_ink(half, full, page);
}

INSTANTIATE_TEST_SUITE_P(Engines, TikzKatakana, ::testing::Values(TexRoute::lualatex, TexRoute::platex_dvipdfmx),
                         [](const auto& info) { return route_name(info.param); });

}  // namespace
}  // namespace kestrode::e2e::tikz
