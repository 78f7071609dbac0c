// The summary's file name in the TikZ and SVG outputs: a UTF-8 name as it
// is, a Shift-JIS one converted, in either TikZ encoding; and no byte of a
// name leaves its TikZ comment line.
#include <gtest/gtest.h>

#include <string>

#include "drawing_builder.h"
#include "harness.h"
#include "text/sjis.h"

namespace kestrode {
namespace {

struct NameCase {
    const char* what;
    std::string file_name;
    std::string tikz;       // UTF-8
    std::string tikz_sjis;  // Shift-JIS
    std::string svg;        // XML character data
};

TEST(SummaryFileName, ShownAsItIsWhenUtf8ElseAsShiftJis) {
    const std::string sjis_name(sj<"図面.DRH">());
    const NameCase cases[] = {
        {"UTF-8", "図面.DRH", "図面.DRH", sjis_name, "図面.DRH"},
        {"Shift-JIS", sjis_name, "図面.DRH", sjis_name, "図面.DRH"},
        {"control bytes", "a\nb\rc&.DRH", "a b c&.DRH", "a b c&.DRH", "a\nbc&amp;.DRH"},
    };
    build::DrawingBuilder d;
    d.add(build::line(0, build::attrs(0, 0), {0, 0}, {100, 100}));
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing::ScratchDir dir;
        auto tikz = testing::convert(dir, d.bytes(), {"--format=tikz"}, c.file_name);
        EXPECT_NE(tikz.out.find("% 変換元ファイル : " + c.tikz + "\n%"), std::string::npos) << tikz.out;
        auto sjis = testing::convert(dir, d.bytes(), {"--format=tikz", "--encoding=sjis"}, c.file_name);
        EXPECT_NE(sjis.out.find(std::string(sj<"% 変換元ファイル : ">()) + c.tikz_sjis + "\n%"), std::string::npos)
            << sjis.out;
        auto svg = testing::convert(dir, d.bytes(), {"--format=svg"}, c.file_name);
        EXPECT_NE(svg.out.find("<desc>変換元ファイル : " + c.svg + "\n見出し"), std::string::npos) << svg.out;
    }
}

}  // namespace
}  // namespace kestrode
