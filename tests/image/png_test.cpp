// PNG files read back with libpng, pixel by pixel against the bitmap; base64.
#include <gtest/gtest.h>

#include <csetjmp>
#include <algorithm>
#include <cstring>
#include <png.h>

#include "driver/output.h"
#include "image/base64.h"
#include "image/bitmap.h"
#include "image/png.h"

using namespace kestrode;

namespace {

// Bytes that differ from column to column and row to row, so that a row
// taken from the wrong place, or a byte from the wrong column, shows.
void scramble(ImageBitmap& bitmap, uint32_t seed) {
    uint32_t x = seed;
    for (unsigned char& b : bitmap.data) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(x >> 24);
    }
}

struct Source {
    const std::string* png;
    std::size_t at;
};

void read_bytes(png_structp png, png_bytep data, png_size_t size) {
    auto* s = static_cast<Source*>(png_get_io_ptr(png));
    if (s->png->size() - s->at < size) png_error(png, "short file");
    std::memcpy(data, s->png->data() + s->at, size);
    s->at += size;
}

struct Header {
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
};

// Reads the header, then checks each row against `bitmap` as it arrives;
// the first wrong row (or -1) goes to `bad_row`. Only trivial objects live
// in this frame, since an error leaves by longjmp.
bool read_png(const std::string& file, const ImageBitmap& bitmap, Header& h, long& bad_row,
              unsigned char* row) {
    Source source{&file, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, read_bytes);
    png_read_info(png, info);
    png_get_IHDR(png, info, &h.width, &h.height, &h.depth, &h.colour, &h.interlace, nullptr, nullptr);
    const int rows = bitmap.rows, columns = bitmap.bytes_per_row;
    if (h.width == png_uint_32(bitmap.pixel_width) && h.height == png_uint_32(rows) && h.depth == 1 &&
        png_get_rowbytes(png, info) == png_size_t(columns)) {
        // The bits past the width in the last byte are no pixels.
        const int spare = columns * 8 - bitmap.pixel_width;
        const unsigned char last_mask = static_cast<unsigned char>(0xFF << spare);
        for (int r = 0; r < rows; ++r) {
            png_read_row(png, row, nullptr);
            for (int c = 0; c < columns && bad_row < 0; ++c) {
                unsigned char mask = c + 1 == columns ? last_mask : 0xFF;
                unsigned char want = bitmap.data[std::size_t(c) * std::size_t(rows) + std::size_t(r)];
                if (((row[c] ^ want) & mask) != 0) bad_row = r;
            }
        }
        png_read_end(png, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

void expect_same_pixels(const ImageBitmap& bitmap, const std::string& what) {
    std::string file = encode_png(bitmap);
    Header h;
    long bad_row = -1;
    std::vector<unsigned char> row(std::size_t(bitmap.bytes_per_row) + 8);
    ASSERT_TRUE(read_png(file, bitmap, h, bad_row, row.data())) << what << ": libpng rejects it";
    EXPECT_EQ(h.width, png_uint_32(bitmap.pixel_width)) << what;
    EXPECT_EQ(h.height, png_uint_32(bitmap.rows)) << what;
    EXPECT_EQ(h.depth, 1) << what;
    EXPECT_EQ(h.colour, PNG_COLOR_TYPE_GRAY) << what;
    EXPECT_EQ(h.interlace, PNG_INTERLACE_NONE) << what;
    EXPECT_EQ(bad_row, -1) << what << ": first wrong row";
}

}  // namespace

TEST(Png, EveryPixelAsInTheBitmap) {
    struct Case {
        int16_t width, rows;
    } cases[] = {
        {1, 1}, {7, 2}, {9, 3}, {8, 1},
        {17, 65},     // a band and one row
        {130, 128},   // two whole bands
        {32767, 70},  // the widest row
        {5, 32767},   // the most rows
    };
    for (const Case& c : cases) {
        ImageBitmap bitmap(c.width, c.rows);
        scramble(bitmap, uint32_t(c.width) * 40000u + uint32_t(c.rows));
        expect_same_pixels(bitmap, std::to_string(c.width) + "x" + std::to_string(c.rows));
    }
}

// Sample 1 is white in a greyscale PNG, as bit 1 is paper in the bitmap:
// the bits go out as they are, not complemented as in the P4 file.
TEST(Png, OneIsWhite) {
    for (unsigned char bits : {0x00, 0x80}) {
        ImageBitmap bitmap(1, 1);
        bitmap.data[0] = bits;
        std::string file = encode_png(bitmap);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size()));
        image.format = PNG_FORMAT_GRAY;
        unsigned char pixel = 7;
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, &pixel, 0, nullptr));
        EXPECT_EQ(pixel, bits ? 255 : 0);
    }
}

// The largest bitmap an element can have: 4096 bytes by 32767 rows.
TEST(Png, LargestBitmap) {
    ImageBitmap bitmap(32767, 32767);
    for (std::size_t i = 0; i < bitmap.data.size(); ++i)
        bitmap.data[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
    expect_same_pixels(bitmap, "32767x32767");
}

TEST(Png, NoPixelsNoFile) {
    for (auto [w, h] : {std::pair<int16_t, int16_t>{0, 5}, {5, 0}, {0, 0}})
        EXPECT_EQ(encode_png(ImageBitmap(w, h)), "") << w << "x" << h;
}

TEST(Base64, PaddingAndEveryDigit) {
    struct Case {
        std::string bytes, text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\0\0", 3), "AAAA"},
        {std::string("\0", 1), "AA=="},
        {"\xFF\xFF\xFF", "////"},
        {"\xFB\xFF", "+/8="},  // the two last digits
    };
    for (const Case& c : cases) EXPECT_EQ(base64(c.bytes), c.text) << c.text;
    // Six-bit groups 0 to 63 in order give every digit in order.
    std::string bytes;
    for (int v = 0; v < 64; v += 4) {
        int four = v << 18 | (v + 1) << 12 | (v + 2) << 6 | (v + 3);
        for (int k : {16, 8, 0}) bytes += static_cast<char>((four >> k) & 0xFF);
    }
    EXPECT_EQ(base64(bytes), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
}

// The digits do not depend on how the bytes arrive: a group split over
// calls, and input longer than one room of the writer.
TEST(Base64, StreamedInPieces) {
    std::string bytes;
    for (int i = 0; i < 200000; ++i) bytes += static_cast<char>((i * 2654435761u) >> 11);
    const std::string whole = base64(bytes);
    for (std::size_t piece : {1, 2, 4, 5, 65536, 100001}) {
        std::string text;
        Writer out(&text);
        Base64Stream digits(out);
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            digits.put(p + at, std::min(piece, bytes.size() - at));
        digits.finish();
        out.flush();
        EXPECT_TRUE(text == whole) << "pieces of " << piece;
    }
}
