// The bitmap in memory and the run-length decoder, checked on the bytes
// the decoder leaves and on how far it reads.
#include <gtest/gtest.h>

#include <random>

#include "decode/reader.h"
#include "drawing_builder.h"
#include "decode/bitmap_decode.h"
#include "image/bitmap.h"

using namespace kestrode;
using namespace kestrode::build;

namespace {

struct Decoded {
    Bytes data;
    int64_t read = 0;  // stream position after decoding
};

Decoded decode(const Bytes& packed, int16_t width, int16_t rows) {
    DrawingReader in(std::vector<unsigned char>(packed.begin(), packed.end()));
    ImageBitmap bitmap(width, rows);
    decode_bitmap(in, bitmap);
    return {Bytes(bitmap.data.begin(), bitmap.data.end()), in.tell()};
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

TEST(ImageBitmap, SizeAndZeroFill) {
    struct Case {
        int16_t width, rows, bytes_per_row;
    } cases[] = {{0, 5, 0}, {5, 0, 1}, {1, 3, 1}, {8, 3, 1}, {9, 2, 2}, {16, 1, 2}, {17, 4, 3}, {32767, 1, 4096}};
    for (const Case& c : cases) {
        ImageBitmap b(c.width, c.rows);
        EXPECT_EQ(b.pixel_width, c.width);
        EXPECT_EQ(b.rows, c.rows);
        EXPECT_EQ(b.bytes_per_row, c.bytes_per_row) << c.width;
        EXPECT_EQ(b.data, std::vector<unsigned char>(std::size_t(c.bytes_per_row) * std::size_t(c.rows), 0))
            << c.width << "x" << c.rows;
    }
}

TEST(ImageBitmap, ByteColumnsComeOneAfterAnother) {
    ImageBitmap b(17, 2);  // three byte columns of two rows
    b.at(0, 1) = 1;
    b.at(1, 0) = 2;
    b.at(2, 1) = 3;
    EXPECT_EQ(b.data, (std::vector<unsigned char>{0, 1, 2, 0, 0, 3}));
}

// Each case puts the bytes under test in the first plane of a one-column
// bitmap whose other two planes are zero, so the bitmap shows the values
// decoded from them; the zeros are one run that crosses into the third plane.
TEST(DecodeBitmap, RunLengthRules) {
    struct Case {
        const char* what;
        Bytes code;
        Bytes values;
    } cases[] = {
        {"b b n gives n + 2 copies", {0x41, 0x41, 0x03}, Bytes(5, 0x41)},
        {"a count of 0 gives two", {0x41, 0x41, 0x00}, Bytes(2, 0x41)},
        {"after a used-up count the same byte is a literal", {0x41, 0x41, 0x03, 0x41}, Bytes(6, 0x41)},
        {"after a count of 0 the same byte repeats again", {0x41, 0x41, 0x00, 0x41, 0x02}, Bytes(5, 0x41)},
        {"the largest count", {0x41, 0x41, 0xFF}, Bytes(257, 0x41)},
        {"a count byte never becomes the previous byte",
         {0x41, 0x41, 0x01, 0x01, 0x02},
         {0x41, 0x41, 0x41, 0x01, 0x02}},
        {"only the previous byte starts a repeat", {0x01, 0x02, 0x01, 0x02}, {0x01, 0x02, 0x01, 0x02}},
        {"a count equal to the byte", {0x07, 0x07, 0x07, 0x09}, {0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x09}},
    };
    for (const Case& c : cases) {
        auto rows = static_cast<int16_t>(c.values.size());
        Bytes code = cat({c.code, pack(Bytes(2 * c.values.size(), 0))});
        Decoded d = decode(code, 8, rows);
        EXPECT_EQ(d.data, c.values) << c.what;
        EXPECT_EQ(d.read, static_cast<int64_t>(code.size())) << c.what;
    }
}

// Bitmaps of several byte columns, given in the stream's own order.
TEST(DecodeBitmap, RunsFlowAcrossColumnsAndPlanes) {
    struct Case {
        const char* what;
        int16_t width, rows;
        Bytes code;
        Bytes data;  // byte columns one after another
        int64_t read;
    } cases[] = {
        {"9x2: the left column's two rows, then the right one's", 9, 2,
         cat({{0x01, 0x02, 0x03, 0x04}, pack(Bytes(8, 0))}), {0x01, 0x02, 0x03, 0x04}, 7},
        {"a run crosses into the next byte column", 16, 2, cat({{0x41, 0x41, 0x02}, pack(Bytes(8, 0))}),
         {0x41, 0x41, 0x41, 0x41}, 6},
        {"a run from the first plane's last column into the second plane", 16, 2,
         {0x01, 0x02, 0x80, 0x80, 0x01, 0x00, 0x00, 0x05}, {0x81, 0x02, 0x80, 0x80}, 8},
        {"the previous byte carries into the next plane", 8, 1, {0x01, 0x01, 0x00, 0x02}, {0x03}, 4},
        {"the planes are OR-ed", 8, 2, {0x01, 0x02, 0x10, 0x20, 0x80, 0x80, 0x00}, {0x91, 0xA2}, 7},
        {"zero planes", 24, 3, pack(Bytes(27, 0)), Bytes(9, 0x00), 3},
        {"one plane with every bit set", 8, 4, cat({pack(Bytes(4, 0xFF)), pack(Bytes(8, 0))}), Bytes(4, 0xFF), 6},
    };
    for (const Case& c : cases) {
        Decoded d = decode(c.code, c.width, c.rows);
        EXPECT_EQ(d.data, c.data) << c.what;
        EXPECT_EQ(d.read, c.read) << c.what;
    }
}

// Past the end every read is -1: it fills the rest with set bits, and a
// count of -1 adds no copies.
TEST(DecodeBitmap, StreamCutShort) {
    struct Case {
        const char* what;
        int16_t width, rows;
        Bytes code;
        Bytes data;
    } cases[] = {
        {"nothing at all", 16, 2, {}, Bytes(4, 0xFF)},
        {"cut in the third plane", 8, 3, {0x00, 0x00, 0x04, 0x41}, {0x41, 0xFF, 0xFF}},
        {"cut after a run", 8, 4, {0x00, 0x00, 0x06, 0x41, 0x41, 0x00}, {0x41, 0x41, 0xFF, 0xFF}},
        {"a missing count adds nothing", 8, 3, {0x00, 0x00, 0x04, 0x41, 0x41}, {0x41, 0x41, 0xFF}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.code, c.width, c.rows).data, c.data) << c.what;
}

TEST(DecodeBitmap, EmptyBitmapReadsNothing) {
    for (auto [w, h] : {std::pair<int16_t, int16_t>{0, 7}, {7, 0}, {0, 0}}) {
        Decoded d = decode({0x41, 0x41, 0x03}, w, h);
        EXPECT_TRUE(d.data.empty());
        EXPECT_EQ(d.read, 0) << w << "x" << h;
    }
}

// The builder's packer against the decoder: three random planes, with runs
// short and long, must come back OR-ed and use up exactly the packed bytes.
TEST(DecodeBitmap, PackerRoundTrip) {
    std::mt19937 rng(20240517);
    for (int trial = 0; trial < 300; ++trial) {
        auto width = static_cast<int16_t>(std::uniform_int_distribution<int>(0, 70)(rng));
        auto rows = static_cast<int16_t>(std::uniform_int_distribution<int>(0, 90)(rng));
        int bpr = (width + 7) / 8;
        std::size_t size = std::size_t(bpr) * std::size_t(rows);
        // A few values only, so that equal neighbours are common; in some
        // trials runs last hundreds of bytes and cross the planes.
        const uint8_t palette[] = {0x00, 0x00, 0x00, 0xFF, 0x41, 0x01, 0x02, 0x80};
        const int change = trial % 3 == 0 ? 3 : 300;  // per mille
        std::uniform_int_distribution<int> pick(0, 7), draw(0, 999);
        Bytes stream, ored(size, 0);
        uint8_t v = 0;
        for (int plane = 0; plane < 3; ++plane) {
            Bytes row_major(size);
            for (uint8_t& b : row_major) {
                if (draw(rng) < change) v = palette[pick(rng)];
                b = v;
            }
            Bytes columns = columns_of(row_major, bpr, rows);
            for (std::size_t i = 0; i < size; ++i) ored[i] |= columns[i];
            stream.insert(stream.end(), columns.begin(), columns.end());
        }
        Bytes packed = pack(stream);
        Decoded d = decode(packed, width, rows);
        ASSERT_EQ(d.data, ored) << "trial " << trial << ", " << width << "x" << rows;
        ASSERT_EQ(d.read, static_cast<int64_t>(packed.size())) << "trial " << trial;
    }
}
