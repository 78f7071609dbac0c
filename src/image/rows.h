// The rows of a bitmap, top to bottom, for the encoders that write rows.
//
// The bitmap is held by byte columns, so reading one row touches a byte in
// every column. Rows are gathered a band at a time instead, so that each
// column is read a run of bytes at a time. Each row is bytes_per_row bytes,
// the bitmap's own (1 white), padding bits included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/bitmap.h"

namespace kestrode {

class RowBands {
public:
    // Rows of a band: a band of the widest bitmap (4096 bytes a row) stays
    // within the second-level cache.
    static constexpr std::size_t kBand = 64;

    explicit RowBands(const ImageBitmap& bitmap)
        : bitmap_(bitmap),
          rows_(static_cast<std::size_t>(bitmap.rows)),
          columns_(static_cast<std::size_t>(bitmap.bytes_per_row)),
          pitch_(columns_ + 64),
          band_(kBand * pitch_) {}

    // Gathers the next band; the number of rows in it, 0 after the last.
    // Blocks of 8 columns by 8 rows are read as one word from each column
    // and turned into one word for each row in registers; the bytes at the
    // band's right and bottom edges go one at a time. Band rows lie a cache
    // line further apart than their length, so that the lines being filled
    // do not all fall in one cache set, as they would at a distance of 4096.
    std::size_t next() noexcept {
        std::size_t r0 = next_row_;
        std::size_t n = rows_ - r0 < kBand ? rows_ - r0 : kBand;
        const unsigned char* data = bitmap_.data.data() + r0;
        unsigned char* band = band_.data();
        std::size_t c = 0;
        for (; c + 8 <= columns_; c += 8) {
            std::size_t k = 0;
            for (; k + 8 <= n; k += 8) {
                uint64_t x[8];
                for (std::size_t j = 0; j < 8; ++j) std::memcpy(&x[j], data + (c + j) * rows_ + k, 8);
                transpose(x);
                for (std::size_t i = 0; i < 8; ++i) std::memcpy(band + (k + i) * pitch_ + c, &x[i], 8);
            }
            for (; k < n; ++k)
                for (std::size_t j = 0; j < 8; ++j) band[k * pitch_ + c + j] = data[(c + j) * rows_ + k];
        }
        for (; c < columns_; ++c) {
            const unsigned char* column = data + c * rows_;
            for (std::size_t k = 0; k < n; ++k) band[k * pitch_ + c] = column[k];
        }
        next_row_ += n;
        return n;
    }
    // Row k of the band last gathered.
    const unsigned char* row(std::size_t k) const noexcept { return band_.data() + k * pitch_; }
    std::size_t row_bytes() const noexcept { return columns_; }

private:
    // Byte i of word j becomes byte j of word i (memory order, on a
    // little-endian host): halves, then quarters, then bytes trade places.
    static void transpose(uint64_t (&x)[8]) noexcept {
        for (std::size_t j = 0; j < 4; ++j) {
            uint64_t a = x[j], b = x[j + 4];
            x[j] = (a & 0x00000000FFFFFFFFull) | (b << 32);
            x[j + 4] = (a >> 32) | (b & 0xFFFFFFFF00000000ull);
        }
        for (std::size_t j : {0, 1, 4, 5}) {
            uint64_t a = x[j], b = x[j + 2];
            x[j] = (a & 0x0000FFFF0000FFFFull) | ((b & 0x0000FFFF0000FFFFull) << 16);
            x[j + 2] = ((a >> 16) & 0x0000FFFF0000FFFFull) | (b & 0xFFFF0000FFFF0000ull);
        }
        for (std::size_t j = 0; j < 8; j += 2) {
            uint64_t a = x[j], b = x[j + 1];
            x[j] = (a & 0x00FF00FF00FF00FFull) | ((b & 0x00FF00FF00FF00FFull) << 8);
            x[j + 1] = ((a >> 8) & 0x00FF00FF00FF00FFull) | (b & 0xFF00FF00FF00FF00ull);
        }
    }

    const ImageBitmap& bitmap_;
    std::size_t rows_, columns_, pitch_;
    std::size_t next_row_ = 0;
    std::vector<unsigned char> band_;
};

}  // namespace kestrode
