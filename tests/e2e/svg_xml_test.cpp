// The SVG output is well-formed XML whatever the drawing holds, checked by
// an XML parser: texts and titles of every byte value, invalid Shift-JIS,
// odd file names, a conversion ended by a fatal error inside a group, and
// drawings cut short or with bytes overwritten.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing_builder.h"
#include "harness.h"
#include "render.h"

namespace kestrode::e2e {
namespace {

using build::attrs;
using build::Bytes;
using build::DrawingBuilder;
using testing::ScratchDir;

// Converts `drawing` saved as `name` with --format=svg and `options`;
// the output must be XML whatever the status, or nothing at all for a
// drawing refused before its summary. Returns the status.
int expect_xml(const ScratchDir& dir, const Bytes& drawing, const std::vector<std::string>& options,
               const std::string& name = "T.DRH") {
    dir.write(name, drawing);
    dir.write("out.svg", {});
    std::vector<std::string> args{"--format=svg"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(name);
    auto r = testing::run_binary(args, dir.path(), dir.file("out.svg"));
    if (r.status != 0 && dir.read("out.svg").empty()) return r.status;
    std::string error;
    EXPECT_TRUE(xml_well_formed(dir.file("out.svg"), &error)) << error << "\nstatus " << r.status << ": " << r.err;
    return r.status;
}

const std::vector<std::vector<std::string>> kOptionSets = {{}, {"-c"}, {"-c", "--color", "--plain-text"}};

// A drawing with every kind of element, in a group.
DrawingBuilder everything() {
    DrawingBuilder d;
    d.unit = 2000;
    d.title = "\x90\x7d <&> \"'";
    uint32_t line = d.place(build::line(3, attrs(1, 1), {0, 0}, {400, 300}));
    uint32_t poly = d.place(build::polyline(4, attrs(2, 2), {{0, 0}, {100, 0}, {100, 0}, {100, 100}}));
    uint32_t point = d.place(build::point(5, attrs(3, 1), 50, 50));
    uint32_t arc = d.place(build::arc(0, attrs(4, 0), {200, 200}, 100, 50, 30, 300, 45));
    uint32_t outline = d.place(build::outline({{0, 0}, {300, 0}, {300, 300}}));
    uint32_t fill = d.place_fill(4, attrs(5, 0), {outline, outline});
    uint32_t text = d.place(build::text({0, 0, 500, 200}, 1, "\x88\xea <&>\x01\x02x", 1));
    Bytes rows(8, 0x5A);
    Bytes stream = build::columns_of(rows, 1, 8);
    stream.resize(stream.size() * 3, 0);
    uint32_t image = d.place(build::image({0, 0, 80, 80}, 8, 8, build::pack(stream)));
    uint32_t inner = d.place_group({text, image});
    d.list(d.place_group({line, poly, point, arc, fill, inner}), {0, 0, 500, 300});
    d.add(build::record(12));  // a kind no output draws
    return d;
}

TEST(SvgXml, TextsAndTitlesOfEveryByteValue) {
    ScratchDir dir;
    DrawingBuilder d;
    d.unit = 2000;
    std::string title;
    for (int b = 1; b < 94; ++b) title += static_cast<char>(b * 11 % 256);
    d.title = title;
    for (int first = 0; first < 256; first += 16) {
        std::string bytes;
        for (int b = first; b < first + 16; ++b) bytes += static_cast<char>(b);
        auto y = static_cast<int16_t>(first * 4);
        d.add(build::text({0, y, 1000, static_cast<int16_t>(y + 60)}, first / 16 % 8, bytes, first % 32 == 0 ? 0 : 1));
        // The same bytes behind a lead byte, so that each is a trail once.
        d.add(build::text({0, y, 1000, static_cast<int16_t>(y + 60)}, 0, "\x81" + bytes, 1));
    }
    // A text cut by the end of the file, its last byte a lead byte.
    DrawingBuilder cut = d;
    cut.add(build::text_with_length({0, 0, 100, 100}, 0, "ab\x82", 1, 400));
    for (const auto& options : kOptionSets) {
        SCOPED_TRACE(options.empty() ? "plain" : options.back());
        EXPECT_EQ(expect_xml(dir, d.bytes(), options), 0);
        expect_xml(dir, cut.bytes(), options);
    }
}

TEST(SvgXml, FileNamesTitlesAndElementsWithMarkup) {
    ScratchDir dir;
    Bytes drawing = everything().bytes();
    for (const auto& options : kOptionSets) {
        SCOPED_TRACE(options.empty() ? "plain" : options.back());
        EXPECT_EQ(expect_xml(dir, drawing, options, "a&b<\xff\x81>--.DRH"), 0);
    }
    {
        SCOPED_TRACE("-i: the summary alone, in a blank picture of the extent and its margins");
        EXPECT_EQ(expect_xml(dir, drawing, {"-i"}), 0);
        std::string svg = dir.read("out.svg");
        EXPECT_NE(svg.find("図形要素数 : 2"), std::string::npos) << svg;
        Raster r = render_svg_rsvg(dir.file("out.svg"), 1000);  // one pixel a milli-inch
        EXPECT_NEAR(r.width(), 540, 1);
        EXPECT_NEAR(r.height(), 340, 1);
        EXPECT_FALSE(r.any_ink({0, 0, r.width() - 1, r.height() - 1}));
    }
    EXPECT_EQ(expect_xml(dir, drawing, {"-a", "-f", "-c"}), 0) << "texts and fills left out";
}

// The decoder stops at an invalid line kind inside two open groups; the
// groups and the document are still closed.
TEST(SvgXml, AFatalErrorInsideGroupsStillEndsTheDocument) {
    ScratchDir dir;
    DrawingBuilder d;
    d.unit = 2000;
    uint32_t good = d.place(build::line(0, attrs(6, 0), {0, 0}, {100, 100}));
    uint32_t bad = d.place(build::line(9, attrs(6, 0), {0, 0}, {100, 100}));
    uint32_t inner = d.place_group({good, bad});
    d.list(d.place_group({good, inner}), {0, 0, 100, 100});
    for (const auto& options : kOptionSets) EXPECT_EQ(expect_xml(dir, d.bytes(), options), 1);
    EXPECT_NE(dir.read("out.svg").find("<path"), std::string::npos) << "what came before the error stays";
}

TEST(SvgXml, DrawingsCutShortOrOverwritten) {
    ScratchDir dir;
    const Bytes whole = everything().bytes();
    for (std::size_t length = 0; length < whole.size(); length += 1 + whole.size() / 97) {
        SCOPED_TRACE("cut at " + std::to_string(length));
        expect_xml(dir, Bytes(whole.begin(), whole.begin() + static_cast<long>(length)), {"-c"});
    }
    uint32_t state = 12345;
    for (int variant = 0; variant < 60; ++variant) {
        Bytes broken = whole;
        for (int k = 0; k < 6; ++k) {
            state = state * 1664525u + 1013904223u;
            std::size_t at = 512 + (state >> 8) % (broken.size() - 512);  // behind the header
            broken[at] = static_cast<uint8_t>(state >> 3);
        }
        SCOPED_TRACE("variant " + std::to_string(variant));
        expect_xml(dir, broken, kOptionSets[static_cast<std::size_t>(variant) % kOptionSets.size()]);
    }
}

}  // namespace
}  // namespace kestrode::e2e
