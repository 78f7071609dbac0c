// A document restyles the TikZ output's pens and line kinds through the
// restyle hook, in every TeX route: the pixels show its pen and its dash,
// and a second picture of the same page without the hook keeps the
// default ones. The picture writes a pen and line kind only where it
// changes, as one macro per pair.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "tikz_page.h"

namespace kestrode::e2e::tikz {
namespace {

using build::attrs;
using build::DrawingBuilder;
using testing::ScratchDir;

// Two thick lines, solid at y 200 and chain at y 500, and a medium chain
// at y 800; a drawing unit of 2000 makes a unit one milli-inch.
DrawingBuilder three_lines() {
    DrawingBuilder d;
    d.unit = 2000;
    d.add(build::line(0, attrs(6, 2), {100, 200}, {1900, 200}));
    d.add(build::line(3, attrs(6, 2), {100, 500}, {1900, 500}));
    d.add(build::line(3, attrs(6, 1), {100, 800}, {1900, 800}));
    return d;
}

// Dashes along y, their lengths `dashes` over and over, each period
// starting `period` after the last; the last dash may be cut by the end.
void expect_dashes(const Raster& r, double y, const std::vector<double>& dashes, double period) {
    auto runs = r.row_runs(static_cast<int>(px(y)), static_cast<int>(px(100)), static_cast<int>(px(1900)));
    ASSERT_GT(runs.size(), 2 * dashes.size());
    for (std::size_t i = 0; i + 1 < runs.size(); ++i)
        EXPECT_NEAR(runs[i].length(), pixels(dashes[i % dashes.size()]), kTol) << "dash " << i;
    std::size_t periods = (runs.size() - 1) / dashes.size();
    double measured = (runs[periods * dashes.size()].first - runs[0].first) / static_cast<double>(periods);
    EXPECT_NEAR(measured, pixels(period), 0.5) << "period";
}

class TikzRestyle : public ::testing::TestWithParam<TexRoute> {};

TEST_P(TikzRestyle, HookSetsPenAndDashOfItsPictureOnly) {
    ScratchDir dir;
    convert(dir, three_lines(), {});
    // 60 milli-inches wide; dashes of 200 with gaps of 100 milli-inches.
    const std::string restyle =
        "\\pgfkeys{/kestrode/restyle/.style={/kestrode/thick/.code={\\pgfsetlinewidth{4.3362pt}},"
        "/kestrode/chain/.code={\\pgfsetdash{{14.454pt}{7.227pt}}{0pt}}}}";
    Raster r = typeset_figures(dir, GetParam(), {{"fig", 0, 0, restyle}, {"fig", 0, 1.2, ""}}, 2.5, 2.6);
    {
        SCOPED_TRACE("restyled");
        expect_stroke(r, 100, 200, 1900, 200, 60);
        expect_dashes(r, 500, {200}, 300);
        expect_dashes(r, 800, {200}, 300);  // the medium pen too
    }
    {
        SCOPED_TRACE("the next picture");
        expect_stroke(r, 100, 1400, 1900, 1400, 18);
        expect_dashes(r, 1700, {40, 18}, 80);  // a dash and a dot as long as the pen is wide
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, TikzRestyle, ::testing::ValuesIn(all_tex_routes()),
                         [](const ::testing::TestParamInfo<TexRoute>& p) { return route_name(p.param); });

// The settings in the order the picture makes them: \KD{pk}{pen}{kind}
// definitions and \Kpk selections (pen a-c, kind a-g), read without
// std::regex, which GCC's sanitizer build warns about.
std::vector<std::string> settings(const std::string& tex) {
    auto pen_kind = [&](std::size_t at) {
        return at + 1 < tex.size() && tex[at] >= 'a' && tex[at] <= 'c' && tex[at + 1] >= 'a' && tex[at + 1] <= 'g';
    };
    std::vector<std::string> found;
    for (std::size_t at = tex.find("\\K"); at != std::string::npos; at = tex.find("\\K", at + 1)) {
        if (tex.compare(at, 4, "\\KD{") == 0 && pen_kind(at + 4) && tex.compare(at + 6, 2, "}{") == 0) {
            std::size_t close = tex.find('}', at + 8);
            if (close == std::string::npos || tex.compare(close, 2, "}{") != 0) continue;
            std::size_t end = tex.find('}', close + 2);
            if (end == std::string::npos) continue;
            found.push_back(tex.substr(at, end + 1 - at));
        } else if (pen_kind(at + 2) && (at + 4 >= tex.size() || !std::isalpha(static_cast<unsigned char>(tex[at + 4])))) {
            found.push_back(tex.substr(at, 4));
        }
    }
    return found;
}

TEST(TikzState, PenAndKindWrittenOnlyWhereTheyChange) {
    DrawingBuilder d;
    d.add(build::line(0, attrs(6, 0), {0, 0}, {100, 0}));   // thin solid: defined
    d.add(build::line(0, attrs(6, 0), {0, 10}, {100, 10})); // the same: nothing
    d.add(build::line(3, attrs(6, 2), {0, 20}, {100, 20})); // thick chain: defined
    d.add(build::text({0, 30, 100, 50}, 0, "AB"));          // a node's scope leaves the state
    d.add(build::polyline(3, attrs(6, 2), {{0, 60}, {50, 70}, {100, 60}}));
    d.add(build::line(0, attrs(6, 0), {0, 80}, {100, 80})); // back: selected, not defined again
    d.add(build::point(0, attrs(6, 0), 50, 90));            // a mark draws thin and solid: nothing
    d.add(build::line(1, attrs(6, 2), {0, 100}, {100, 100}));  // same pen, other kind: defined
    ScratchDir dir;
    convert(dir, d, {});
    std::ifstream in(dir.file("fig.tex"), std::ios::binary);
    std::stringstream tex;
    tex << in.rdbuf();
    const std::vector<std::string> expected = {
        "\\KD{aa}{thin}{solid}", "\\KD{cd}{thick}{chain}", "\\Kaa", "\\KD{cb}{thick}{dotted}"};
    EXPECT_EQ(settings(tex.str()), expected);
}

}  // namespace
}  // namespace kestrode::e2e::tikz
