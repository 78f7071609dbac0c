// The coordinate mapping, the figure's extent and the summary.
#include <gtest/gtest.h>

#include "driver/context.h"
#include "decode/mapping.h"
#include "harness.h"

using namespace kestrode;
using namespace kestrode::build;
using namespace kestrode::testing;

TEST(Mapping, MapPoint) {
    struct Case {
        int16_t unit, scale, shift_x, shift_y;
        Point in, out;
    } cases[] = {
        {508, 1000, 0, 0, {254, 508}, {1000, 2000}},
        {3, 1000, 0, 0, {1, -1}, {666, -666}},         // truncation toward zero
        {1000, 500, 0, 0, {3, -3}, {3, -3}},           // 2 * 3 * 500 / 1000
        {1000, 500, 100, -7, {3, 3}, {103, -4}},       // shift added after mapping
        {1000, -1000, 0, 0, {10, -20}, {-20, 40}},     // a negative scale mirrors
        {1, 1000, 0, 0, {20, 17}, {-25536, 34000 - 65536}},  // low 16 bits of the quotient
        {1000, 1000, 32767, 0, {1, 0}, {-32767, 0}},   // the shift wraps in 16 bits
        {-1, -32768, 0, 5, {-32768, 0}, {0, 5}},       // -2^31 / -1 wraps, no trap
        {-2, 1000, 0, 0, {5, 5}, {-5000, -5000}},
    };
    for (const Case& c : cases) {
        LoneContext lone;
        Context& ctx = lone.ctx;
        lone.dec.header.unit = c.unit;
        ctx.options.scale = c.scale;
        ctx.options.shift_x = c.shift_x;
        ctx.options.shift_y = c.shift_y;
        Point p = c.in;
        map_point(lone.dec, p);
        EXPECT_EQ(p.x, c.out.x) << c.unit << " " << c.scale << " " << c.in.x;
        EXPECT_EQ(p.y, c.out.y) << c.unit << " " << c.scale << " " << c.in.y;
    }
}

// Where the unit divides twice the scale the mapping multiplies instead of
// dividing: the same low 16 bits for every coordinate, at the edges too.
TEST(Mapping, ProductEqualsQuotient) {
    const int16_t pairs[][2] = {  // unit, scale
        {1000, 1000}, {1, 1000}, {-1, 1000}, {2, 32767}, {1, 32767}, {-1, -32767}, {1, -32768},
        {-1, -32768}, {2, -32768}, {-32768, -32768}, {1000, 500}, {500, -1000}, {7, 0}, {-2, 1},
    };
    for (const auto& [unit, scale] : pairs) {
        LoneContext lone;
        lone.dec.header.unit = unit;
        lone.ctx.options.scale = scale;
        const CoordinateMap map(lone.dec);
        for (int v = -32768; v <= 32767; ++v) {
            const int32_t doubled = wrap32(int64_t{wrap32(int64_t{v} * scale)} * 2);
            const int16_t want = wrap16(div32(doubled, unit));
            ASSERT_EQ(map.length(static_cast<int16_t>(v)), want) << unit << " " << scale << " " << v;
        }
    }
}

TEST(Mapping, ExtentAndSummary) {
    DrawingBuilder d;
    d.title = "Plan";
    d.unit = 500;
    d.add(record(3), {10, 20, 30, 40});
    d.add(record(3), {-5, 25, 20, 50});
    d.add(record(3), {0, -8, 60, 10});
    struct Case {
        std::vector<std::string> options;
        std::string out;
    } cases[] = {
        {{}, summary("T.DRH", "Plan", 3, -20, -32, 240, 200)},
        {{"-z500", "-x100", "-y-3"}, summary("T.DRH", "Plan", 3, 90, -19, 220, 97, 500, 100, -3)},
        // Mirrored: the min corner shows the larger numbers, order unchanged.
        {{"-z-1000"}, summary("T.DRH", "Plan", 3, 20, 32, -240, -200, -1000)},
        {{"-m"}, summary("T.DRH", "Plan", 3, -20, -32, 240, 200) +
                     "\\begin{picture}(240,200)(0,-200)%\n\\end{picture}%\n"},
        {{"-c", "-m", "-i"}, summary("T.DRH", "Plan", 3, -20, -32, 240, 200) +
                                 "\\begin{picture}(240,200)(0,-200)%\n"},
    };
    for (const Case& c : cases) {
        RunResult r = convert(d.bytes(), c.options);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.out) << (c.options.empty() ? "" : c.options[0]);
    }
}

TEST(Mapping, OneElementAndEmptyDirectory) {
    DrawingBuilder one;
    one.add(record(3), {200, 150, 400, 300});
    one.unit = 2000;
    EXPECT_EQ(convert(one.bytes(), {"-m"}).out,
              summary("T.DRH", "", 1, 200, 150, 400, 300) +
                  "\\begin{picture}(400,300)(0,-300)%\n\\end{picture}%\n");
    // No entry to start from: the extent is the origin, mapped with the shift.
    for (int16_t count : {0, -3}) {
        DrawingBuilder empty;
        empty.element_count = count;
        RunResult r = convert(empty.bytes(), {"-m", "-x7", "-y9"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, summary("T.DRH", "", count, 7, 9, 7, 9, 1000, 7, 9) +
                             "\\begin{picture}(7,9)(0,-9)%\n\\end{picture}%\n");
    }
}
