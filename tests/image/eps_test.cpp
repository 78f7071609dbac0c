// EPS files of bitmaps, rendered by Ghostscript at a pixel a point and
// compared pixel by pixel with the bitmap.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "harness.h"
#include "image/bitmap.h"
#include "image/png.h"

using namespace kestrode;
using namespace kestrode::testing;

namespace {

bool white(const ImageBitmap& bitmap, int x, int y) {
    unsigned char b = bitmap.data[std::size_t(x / 8) * std::size_t(bitmap.rows) + std::size_t(y)];
    return (b >> (7 - x % 8)) & 1;
}

// The P5 file's width, height and grey samples.
struct Grey {
    int width = 0, height = 0;
    std::string samples;
};

Grey read_pgm(const std::string& file) {
    Grey g;
    std::istringstream in(file);
    // Header fields, with the comment lines between them skipped.
    auto field = [&in]() {
        std::string token;
        while (in >> token && token[0] == '#') std::getline(in, token);
        return token;
    };
    std::string magic = field();
    g.width = std::atoi(field().c_str());
    g.height = std::atoi(field().c_str());
    std::string max = field();
    in.get();
    if (magic != "P5" || max != "255" || !in) return {};
    g.samples = file.substr(static_cast<std::size_t>(in.tellg()));
    return g;
}

}  // namespace

// The data holds a run of black that ASCII85 writes as "z", and the two
// sizes end on a whole group (which `image` may leave before the end
// marker) and on a partial one.
TEST(Eps, GhostscriptDrawsTheBitmap) {
    struct Case {
        int16_t width, rows;
    } cases[] = {{37, 24}, {45, 23}};
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.rows);
        ImageBitmap bitmap(c.width, c.rows);
        uint32_t x = 12345u + uint32_t(c.width);
        for (unsigned char& b : bitmap.data) {
            x = x * 1664525u + 1013904223u;
            b = static_cast<unsigned char>(x >> 24);
        }
        for (int col = 0; col < bitmap.bytes_per_row; ++col)
            for (int r = 5; r < 9; ++r) bitmap.at(col, r) = 0;
        std::string eps = encode_eps(bitmap);
        EXPECT_NE(eps.find("\n%%BoundingBox: 0 0 " + std::to_string(c.width) + " " +
                           std::to_string(c.rows) + "\n"),
                  std::string::npos)
            << what;
        EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u) << what;
        EXPECT_EQ(eps.find("\n%", eps.find("%%EndComments")), eps.find("\n%%EOF")) << what;

        ScratchDir dir;
        dir.write("I.eps", build::Bytes(eps.begin(), eps.end()));
        std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r72 -dEPSCrop "
                              "-sOutputFile=" + dir.file("I.pgm") + " " + dir.file("I.eps") +
                              " >" + dir.file("gs.log") + " 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << what << "\n" << dir.read("gs.log");
        EXPECT_EQ(dir.read("gs.log"), "") << what;
        Grey page = read_pgm(dir.read("I.pgm"));
        ASSERT_EQ(page.width, c.width) << what;
        ASSERT_EQ(page.height, c.rows) << what;
        ASSERT_EQ(page.samples.size(), std::size_t(c.width) * std::size_t(c.rows)) << what;
        int wrong = 0;
        for (int py = 0; py < c.rows; ++py)
            for (int px = 0; px < c.width; ++px) {
                bool got = static_cast<unsigned char>(page.samples[std::size_t(py) * std::size_t(c.width) +
                                                                   std::size_t(px)]) >= 128;
                if (got != white(bitmap, px, py) && wrong++ < 5)
                    ADD_FAILURE() << what << ": pixel " << px << "," << py;
            }
        EXPECT_EQ(wrong, 0) << what;
    }
}

TEST(Eps, NoPixelsNoFile) {
    EXPECT_EQ(encode_eps(ImageBitmap(0, 3)), "");
    EXPECT_EQ(encode_eps(ImageBitmap(3, 0)), "");
}
