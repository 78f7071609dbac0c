/*
 * Checks drawn lines and outlines by scanning single rows and columns of pixels and comparing the
 * inked runs with the place and pen width expected. PageScale turns milli-inches into pixels and
 * sets how far a scan reaches and how much it may be off. The number of runs is asserted before a
 * run is read, so a missing or doubled stroke ends the check early.
 */
#include "strokes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrode::e2e {

void expect_stroke(const Raster& r, const PageScale& s, double x0, double y0, double x1, double y1,
                   double pen, bool ends) {
    // Compared exactly: a line that is not level is measured as upright at x0, so slanted lines do
    // not belong here.
    bool horizontal = y0 == y1;
    double across = s.px(horizontal ? y0 : x0);
    double from = s.px(horizontal ? std::min(x0, x1) : std::min(y0, y1));
    double to = s.px(horizontal ? std::max(x0, x1) : std::max(y0, y1));
    int middle = static_cast<int>((from + to) / 2);
    int lo = static_cast<int>(across) - s.stroke_reach, hi = static_cast<int>(across) + s.stroke_reach;
    auto cross = horizontal ? r.column_runs(middle, lo, hi) : r.row_runs(middle, lo, hi);
    ASSERT_EQ(cross.size(), 1u) << "one stroke expected across " << (horizontal ? "y " : "x ")
                                << (horizontal ? y0 : x0);
    EXPECT_NEAR(cross[0].centre(), across, s.tolerance) << "stroke position";
    EXPECT_NEAR(cross[0].length(), s.pixels(pen), s.tolerance) << "pen width";
    if (!ends) return;
    // Follows the middle of the stroke as found, not as expected, so a thin stroke slightly off
    // its place is still scanned along its ink.
    int line = (cross[0].first + cross[0].last) / 2;
    lo = static_cast<int>(from) - s.stroke_reach, hi = static_cast<int>(to) + s.stroke_reach;
    auto along = horizontal ? r.row_runs(line, lo, hi) : r.column_runs(line, lo, hi);
    ASSERT_EQ(along.size(), 1u) << "one unbroken stroke expected";
    EXPECT_NEAR(along[0].first, from, s.tolerance) << "start";
    EXPECT_NEAR(along[0].last + 1, to, s.tolerance) << "end";
}

void expect_ellipse(const Raster& r, const PageScale& s, double cx, double cy, double rx, double ry,
                    double pen) {
    const int reach = s.outline_reach;
    auto row = r.row_runs(static_cast<int>(s.px(cy)), static_cast<int>(s.px(cx - rx)) - reach,
                          static_cast<int>(s.px(cx + rx)) + reach);
    // A filled shape would give one run, and ink at the centre a third.
    ASSERT_EQ(row.size(), 2u) << "the horizontal axis crosses the outline twice";
    EXPECT_NEAR(row[0].centre(), s.px(cx - rx), s.tolerance);
    EXPECT_NEAR(row[1].centre(), s.px(cx + rx), s.tolerance);
    EXPECT_NEAR(row[0].length(), s.pixels(pen), s.tolerance) << "pen width";
    auto column = r.column_runs(static_cast<int>(s.px(cx)), static_cast<int>(s.px(cy - ry)) - reach,
                                static_cast<int>(s.px(cy + ry)) + reach);
    ASSERT_EQ(column.size(), 2u) << "the vertical axis crosses the outline twice";
    EXPECT_NEAR(column[0].centre(), s.px(cy - ry), s.tolerance);
    EXPECT_NEAR(column[1].centre(), s.px(cy + ry), s.tolerance);
}

}  // namespace kestrode::e2e
