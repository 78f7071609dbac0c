/*
 * Converts a drawing of one line and checks the status, the summary and the tpic specials, where
 * (100,50) comes out as 200 100.
 */
#include <gtest/gtest.h>

#include "harness.h"

using namespace kestrode::build;
using namespace kestrode::testing;

TEST(Smoke, LineConverts) {
    DrawingBuilder d;
    d.add(line(0, attrs(0, 0), {0, 0}, {100, 50}), {0, 0, 100, 50});
    RunResult r = convert(d.bytes(), {});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, summary("T.DRH", "", 1, 0, 0, 200, 100) +
                         "\t\\special{pn 6}%\n\t\\special{pa 0 0}%\n\t\\special{pa 200 100}%\n\t\\special{fp}%\n");
}
