// Output stems: what a drawing's name gives, and how later drawings are
// kept apart from earlier ones.
#include <gtest/gtest.h>

#include "batch/naming.h"

using kestrode::OutputNames;
using kestrode::output_stem_of;

namespace {

TEST(OutputNames, StemOfAName) {
    struct Case {
        const char* name;
        const char* stem;
    } cases[] = {
        {"FIG.DRH", "FIG"},      {"dir/FIG.DRH", "FIG"},   {"dir.x/FIG", "FIG"},
        {"a.b.DRH", "a.b"},      {"a\\b\\C.drh", "C"},     {".DRH", "drawing"},
        {"dir/", "drawing"},     {"NOEXT", "NOEXT"},
    };
    for (const Case& c : cases) EXPECT_EQ(output_stem_of(c.name), c.stem) << c.name;
}

TEST(OutputNames, LaterDrawingsOfATakenStemGetSuffixes) {
    struct Case {
        bool tex_safe;
        std::vector<std::string> names;
        std::vector<std::string> stems;
    } cases[] = {
        // Case folds; a suffix form that a real drawing holds is skipped.
        {false, {"a/FIG.DRH", "b/fig.drh", "c/Fig.DRH", "FIG-4.DRH", "d/FIG.DRH"},
         {"FIG", "fig-2", "Fig-3", "FIG-4", "FIG-5"}},
        {false, {"FIG-2.DRH", "FIG.DRH", "b/FIG.DRH"}, {"FIG-2", "FIG", "FIG-3"}},
        // Distinct names stay; only ASCII case folds.
        {false, {"図1.DRH", "表1.DRH", "x.DRH", "X.DRH"}, {"図1", "表1", "x", "X-2"}},
        // TikZ images name the stem with TeX's special characters as "_".
        {true, {"図1.DRH", "表1.DRH", "a b.DRH", "a_b.DRH", "a+b.DRH"}, {"図1", "表1-2", "a b", "a_b-2", "a+b"}},
    };
    for (const Case& c : cases) {
        OutputNames names("/nonexistent/", ".tex", c.tex_safe);
        std::vector<std::string> got;
        for (const std::string& n : c.names) got.push_back(names.assign(n).stem);
        EXPECT_EQ(got, c.stems);
    }
}

}  // namespace
