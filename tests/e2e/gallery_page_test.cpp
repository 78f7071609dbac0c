// The gallery of a batch run as a reader sees it: opened in Chromium, every
// thumbnail loads and shows its drawing in its cell, never the broken-image
// mark; the page is HTML that parses cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"
#include "process.h"
#include "render.h"

namespace kestrode::e2e {
namespace {

using build::attrs;

// A drawing that is one black filled rectangle of w by h milli-inches, so
// that its thumbnail is mostly ink.
build::Bytes block(int16_t w, int16_t h) {
    build::DrawingBuilder d;
    d.title = "block";
    uint32_t o = d.place(build::outline({{0, 0}, {w, 0}, {w, h}, {0, h}}));
    d.list(d.place_fill(0, attrs(6, 0), {o}), {0, 0, w, h});
    return d.bytes();
}

// The grid's geometry, as the page's style sets it (CSS pixels).
constexpr int kHeader = 56, kPad = 16, kCellW = 240, kCellH = 250, kGap = 16, kThumbH = 180;
constexpr int kWidth = 1100;
constexpr int kColumns = (kWidth - 2 * kPad + kGap) / (kCellW + kGap);

Box thumbnail(int i) {
    int x = kPad + (i % kColumns) * (kCellW + kGap) + 1, y = kHeader + (i / kColumns) * (kCellH + kGap) + 1;
    return {x, y, x + kCellW - 3, y + kThumbH - 1};
}

TEST(GalleryPage, EveryThumbnailShowsItsDrawing) {
    struct Drawing {
        std::string file;
        int16_t w, h;  // 0: broken
        std::string svg;
    } drawings[] = {
        {"WIDE.DRH", 3000, 1000, "WIDE.svg"},
        {"TALL.DRH", 800, 2400, "TALL.svg"},
        {"BROKEN.DRH", 0, 0, ""},
        {"a&b #1.DRH", 1500, 1500, "a%26b%20%231.svg"},
        {"sub/WIDE.DRH", 2000, 1200, "WIDE-2.svg"},
        {"\x82\xA0.DRH", 1000, 700, "%82%A0.svg"},  // a Shift-JIS name
        {"SMALL.DRH", 200, 150, "SMALL.svg"},
    };
    testing::ScratchDir dir;
    std::filesystem::create_directory(dir.file("sub"));
    std::vector<std::string> args{"--format=svg", "--output-dir=out"};
    for (const Drawing& d : drawings) {
        dir.write(d.file, d.w == 0 ? build::Bytes{'x'} : block(d.w, d.h));
        args.push_back(d.file);
    }
    testing::RunResult r = testing::run_binary(args, dir.path());
    ASSERT_EQ(r.status, 1) << r.err;
    const std::string page = dir.file("out/index.html");

    ToolResult lint = run_tool({"xmllint", "--html", "--noout", page});
    EXPECT_TRUE(lint.ok() && lint.err.empty()) << lint.describe();
    std::string error;
    EXPECT_TRUE(xml_well_formed(page, &error)) << error;

    std::vector<PageImage> images = page_images(page);
    std::erase_if(images, [](const PageImage& i) { return i.src.empty(); });  // the viewer's, shown only when open
    std::vector<std::string> expected;
    for (const Drawing& d : drawings)
        if (!d.svg.empty()) expected.push_back(d.svg);
    ASSERT_EQ(images.size(), expected.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        EXPECT_EQ(images[i].src, expected[i]);
        EXPECT_TRUE(images[i].loaded) << images[i].src;
    }

    Raster shot = render_html_chromium(page, kWidth, 720);
    int cell = 0;
    for (const Drawing& d : drawings) {
        SCOPED_TRACE(d.file);
        Box area = thumbnail(cell++);
        std::optional<Box> ink = shot.ink_box(area);
        if (d.w == 0) {
            // The failed drawing's cell has its note, and no picture.
            ASSERT_TRUE(ink.has_value());
            EXPECT_LT(shot.ink_count(area), 2000);
            continue;
        }
        ASSERT_TRUE(ink.has_value()) << "nothing drawn";
        // The block nearly fills the thumbnail along its limiting side
        // (the SVG keeps a margin round the figure), centred, solid, with
        // the drawing's proportions: a broken-image mark is a small icon
        // in a corner.
        int iw = ink->x1 - ink->x0 + 1, ih = ink->y1 - ink->y0 + 1;
        int aw = area.x1 - area.x0 + 1, ah = area.y1 - area.y0 + 1;
        EXPECT_TRUE(iw > 0.75 * aw || ih > 0.75 * ah) << iw << "x" << ih;
        EXPECT_NEAR(double(iw) / ih, double(d.w) / d.h, 0.12 * d.w / d.h);
        EXPECT_NEAR((ink->x0 + ink->x1) / 2.0, (area.x0 + area.x1) / 2.0, 2);
        EXPECT_NEAR((ink->y0 + ink->y1) / 2.0, (area.y0 + area.y1) / 2.0, 2);
        EXPECT_GT(shot.ink_count(*ink), 0.95 * iw * ih);
    }
    if (HasFailure()) shot.write_png(dir.file("gallery.png"));
}

}  // namespace
}  // namespace kestrode::e2e
