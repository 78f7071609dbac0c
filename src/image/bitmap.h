// The bitmap of one image element, held by byte columns as it is stored:
// byte (c, r) holds pixels 8c to 8c+7 of row r, the leftmost in bit 7.
// A bit of 1 is paper, 0 is ink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrode {

struct ImageBitmap {
    int16_t pixel_width = 0;
    int16_t rows = 0;
    int16_t bytes_per_row = 0;
    std::vector<unsigned char> data;  // bytes_per_row * rows, by byte columns

    // Zero-filled; fails the run when the memory cannot be had. Width and
    // height must not be negative.
    ImageBitmap(int16_t width, int16_t height);
    unsigned char& at(int column, int row) {
        return data[static_cast<std::size_t>(column) * static_cast<std::size_t>(rows) +
                    static_cast<std::size_t>(row)];
    }
    unsigned char at(int column, int row) const {
        return data[static_cast<std::size_t>(column) * static_cast<std::size_t>(rows) +
                    static_cast<std::size_t>(row)];
    }
};

// bytes_per_row * rows for a width and height that are not negative.
constexpr std::size_t bitmap_size(int16_t width, int16_t rows) {
    return static_cast<std::size_t>((width + 7) / 8) * static_cast<std::size_t>(rows);
}

}  // namespace kestrode
