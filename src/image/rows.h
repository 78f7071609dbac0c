// The rows of a bitmap, top to bottom, for the encoders that write rows.
//
// The bitmap is held by byte columns, so reading one row touches a byte in
// every column. Rows are gathered a band at a time instead, so that each
// column is read a run of bytes at a time. Each row is bytes_per_row bytes,
// the bitmap's own (1 white), padding bits included.
#pragma once

#include <cstddef>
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
    // Each column is read a run of bytes at a time. Band rows lie a cache
    // line further apart than their length, so that the lines being filled
    // for one column do not all fall in one cache set, as they would at a
    // distance of 4096.
    std::size_t next() noexcept {
        std::size_t r0 = next_row_;
        std::size_t n = rows_ - r0 < kBand ? rows_ - r0 : kBand;
        const unsigned char* data = bitmap_.data.data() + r0;
        unsigned char* band = band_.data();
        for (std::size_t c = 0; c < columns_; ++c) {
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
    const ImageBitmap& bitmap_;
    std::size_t rows_, columns_, pitch_;
    std::size_t next_row_ = 0;
    std::vector<unsigned char> band_;
};

}  // namespace kestrode
