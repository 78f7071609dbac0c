// The picture's frame holds all that is drawn: the SVG's viewBox, and the
// rectangle that sizes the TikZ --standalone page, grow past the extent
// (and its margin) by exactly what reaches past it, while the summary
// keeps the drawing's own extent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "drawing_builder.h"
#include "harness.h"
#include "text/sjis.h"

namespace kestrode {
namespace {

using build::attrs;
using build::Bytes;

// The size of one em in milli-inches: 10 pt at 72.27 pt to the inch, about 138.37. The expected
// edges of the texts below are worked out from it.
constexpr double kEm = 10 * 1000 / 72.27;

// A drawing of extent (0, 0) - (1000, 600) milli-inches holding `records`.
Bytes drawing(const std::vector<Bytes>& records) {
    // The first line carries the whole extent as its second argument, though it runs only from
    // (100, 100) to (900, 100). The records come in without one, so whatever they draw outside (0,
    // 0) - (1000, 600) leaves the stated extent alone.
    build::DrawingBuilder d;
    d.unit = 2000;
    d.add(build::line(0, attrs(6, 0), {100, 100}, {900, 100}), {0, 0, 1000, 600});
    for (const Bytes& r : records) d.add(r);
    return d.bytes();
}

// The attribute's value between its quotes; 9 is the length of the search text. Without a viewBox
// the result is "none", which equals no expected box and so fails the comparison legibly.
std::string view_box(const std::string& svg) {
    const std::size_t at = svg.find("viewBox=\"");
    if (at == std::string::npos) return "none";
    return svg.substr(at + 9, svg.find('"', at + 9) - at - 9);
}

// Takes two corners but writes the viewBox form, a corner and then width and height: box(-20, -20,
// 1020, 620) is "-20 -20 1040 640".
std::string box(long x0, long y0, long x1, long y1) {
    return std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1 - x0) + " " +
           std::to_string(y1 - y0);
}

// Rows are rounded up to whole bytes, so 8 pixels take 1 byte and 9 take 2. The stream is then
// lengthened with zeros to three times its size before packing: 8 by 40 pixels give 40 bytes, then
// 120.
Bytes black_image(build::Extent at, int16_t width, int16_t rows) {
    const int per_row = (width + 7) / 8;
    Bytes stream = build::columns_of(Bytes(static_cast<std::size_t>(per_row * rows), 0), per_row, rows);
    stream.resize(stream.size() * 3, 0);
    return build::image(at, width, rows, build::pack(stream));
}

// 10 em centred on x = 500: past both sides.
const std::string kReading("\x83\x66\x81\x5b\x83\x5e\x93\xc7\x8d\x9e");  // データ読込
const std::string kWide = kReading + kReading;
// Floor and ceil round outwards, so the whole-number box still holds the text: 500 - 691.9 gives
// -192 and 500 + 691.9 gives 1192.
const long kWideLeft = std::lround(std::floor(500 - 5 * kEm)), kWideRight = std::lround(std::ceil(500 + 5 * kEm));

// The margin of 20 belongs to the extent alone: a side that something passes lands on that thing's
// own edge, with no margin added, and the other sides stay at -20, 1020 or 620.
TEST(SvgViewBox, GrowsByWhatReachesPastTheExtent) {
    struct Case {
        const char* name;
        std::vector<Bytes> records;
        std::vector<std::string> options;
        std::string expected;
    };
    // Pen 2 reaches 9 to each side of its line. The arc passes through direction 0, so its right
    // edge is 900 + 200 + 9 = 1109. For the miter, half the corner has the sine 100 / sqrt(100² +
    // 300²) = sqrt(0.1), so the tip is 28.5 up and floors to -29. The sharp corner's miter would
    // reach about 135 up; bevelled, it stays within the margin. The image is 100 wide for 8
    // pixels, 12.5 a pixel, so 40 rows end at 200 + 500 = 700.
    const Case cases[] = {
        {"all inside: the extent and its margin", {}, {}, box(-20, -20, 1020, 620)},
        {"a centred text wider than the drawing",
         {build::text({100, 100, 916, 160}, 0, kWide)}, {}, box(kWideLeft, -20, kWideRight, 620)},
        {"left out with -a", {build::text({100, 0, 916, 60}, 0, kWide)}, {"-a"}, box(-20, -20, 1020, 620)},
        // Four lines, one character each, centred 2.5 pt above y = 150.
        {"a paragraph whose first lines rise above the top",
         {build::text({300, 100, 516, 200}, 0, std::string("\x87\x40\x87\x41\x87\x42\x87\x43"), 1)}, {},
         box(-20, std::lround(std::floor(150 - 2.5 * 1000 / 72.27 - (3 * 12 * 1000 / 72.27 + kEm) / 2)), 1020, 620)},
        // 縦１行 of 6 em, its column centred at (508, 492).
        {"a vertical column past the bottom",
         {build::text({400, 400, 616, 600}, 2, std::string("\x88\xea\x93\xf1\x8e\x4f\x8e\x6c\x8c\xdc\x98\x5a"))}, {},
         box(-20, -20, 1020, std::lround(std::ceil(492 + 3 * kEm)))},
        {"an image taller than its rectangle", {black_image({0, 200, 100, 250}, 8, 40)}, {}, box(-20, -20, 1020, 700)},
        // The thick pen's miter at the apex reaches 9 / sin(half the corner) above it.
        {"a miter past the top",
         {build::polyline(0, attrs(6, 2), {{400, 300}, {500, 0}, {600, 300}})}, {},
         box(-20, std::lround(std::floor(-9 / std::sqrt(0.1))), 1020, 620)},
        {"a corner too sharp for a miter is bevelled",
         {build::polyline(0, attrs(6, 2), {{480, 300}, {500, 0}, {520, 300}})}, {}, box(-20, -20, 1020, 620)},
        {"a large mark right of the extent", {build::point(4, attrs(6, 2), 1100, 300)}, {}, box(-20, -20, 1106, 620)},  // radius 3, pen 6
        {"an arc past the right",
         {build::arc(0, attrs(6, 2), {900, 300}, 200, 200, 270, 90, 0)}, {}, box(-20, -20, 1109, 620)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options{"--format=svg"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        auto r = testing::convert(drawing(c.records), options);
        // A failed conversion ends the whole test, later cases included; the checks after it let
        // the loop go on.
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(view_box(r.out), c.expected);
        EXPECT_NE(r.out.find("図形領域 : (0,0) - (1000,600) [milli-inch]"), std::string::npos)
            << "the summary keeps the drawing's extent";
    }
}

// The text has the width and the horizontal place of the one that widens the frame to -192 and
// 1192 above, yet with -i the frame stays at the extent and its margin.
TEST(SvgViewBox, InfoOnlyKeepsTheExtent) {
    auto r = testing::convert(drawing({build::text({100, 0, 916, 60}, 0, kWide)}), {"--format=svg", "-i"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(view_box(r.out), box(-20, -20, 1020, 620));
}

// The same corner as in the miter case, so the same -29, but the page rectangle starts from the
// bare extent: its other sides are 0, 1000 and 600, without the SVG's 20.
TEST(TikzStandalone, ThePageRectangleHoldsTheStrokesWhileADocumentKeepsTheExtent) {
    const Bytes d = drawing({build::polyline(0, attrs(6, 2), {{400, 300}, {500, 0}, {600, 300}})});
    auto alone = testing::convert(d, {"--format=tikz", "--standalone"});
    ASSERT_EQ(alone.status, 0) << alone.err;
    EXPECT_NE(alone.out.find("\\path (0,-29) rectangle (1000,600);"), std::string::npos) << alone.out;
    auto inside = testing::convert(d, {"--format=tikz"});
    ASSERT_EQ(inside.status, 0) << inside.err;
    EXPECT_NE(inside.out.find("\\path[use as bounding box] (0,0) rectangle (1000,600);"), std::string::npos);
}

// The search goes on one byte after a match begins, not after it ends, so overlapping matches
// count too: "aa" is in "aaa" twice.
std::size_t count(const std::string& text, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The walk that only measures reports nothing: each message comes once,
// from the walk that writes, after what comes before it.
TEST(SvgMeasuringWalk, MessagesComeOnceFromTheWalkThatWrites) {
    {
        SCOPED_TRACE("a group that lists itself");
        build::DrawingBuilder d;
        d.unit = 2000;
        // The offset has to be taken before the group is placed: it is then the group's own, and
        // the group can name itself as its member.
        const uint32_t self = d.next_offset();
        d.place_group({self});
        d.list(self, {0, 0, 1000, 600});
        auto r = testing::convert(d.bytes(), {"--format=svg"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(count(r.err, sj<"部品が自分自身を含んでいます">()), 1u) << r.err;
    }
    {
        SCOPED_TRACE("a line of no kind after a good one");
        build::DrawingBuilder d;
        d.unit = 2000;
        d.add(build::line(0, attrs(6, 0), {100, 100}, {900, 100}), {0, 0, 1000, 600});
        // A bad kind stops the conversion with status 1, unlike the group above, which is reported
        // but still ends with 0. What was written before it must remain, in a closed document.
        d.add(build::line(7, attrs(6, 0), {100, 200}, {900, 200}));
        auto r = testing::convert(d.bytes(), {"--format=svg"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(count(r.err, sj<"不正な値が指定されました">()), 1u) << r.err;
        EXPECT_NE(r.out.find("d=\"M100 100L900 100\""), std::string::npos) << "the line before it is written";
        EXPECT_EQ(r.out.substr(r.out.size() - 7), "</svg>\n");
    }
}

}  // namespace
}  // namespace kestrode
