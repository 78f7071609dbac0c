// The bitmap of one image element and its packed form.
//
// Three planes follow each other, each stored by byte columns: for each
// byte column c, for each row r, one byte of pixels 8c to 8c+7 of row r.
// The planes are OR-ed into one bitmap held in the same column order.
// Run-length code: a byte that differs from the previous byte stands for
// itself and becomes the previous byte; a byte equal to it is followed by a
// count n and stands for n + 1 further copies. After a used-up count above
// 0 the previous byte is forgotten; after a count of 0 it stays. Runs flow
// across columns and planes; past the end of the input every read is -1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrode {

class Context;
class DrawingReader;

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
};

// bytes_per_row * rows for a width and height that are not negative.
constexpr std::size_t bitmap_size(int16_t width, int16_t rows) {
    return static_cast<std::size_t>((width + 7) / 8) * static_cast<std::size_t>(rows);
}

void decode_bitmap(DrawingReader& in, ImageBitmap& bitmap);

// Advances the run's image counter; false for the tenth image and later.
bool next_image_file_name(Context& ctx);
// Writes the bitmap as a P4 file under `name`; on failure reports it on
// standard error, leaves no partial file and returns false.
bool write_pbm_file(Context& ctx, const std::string& name, const ImageBitmap& bitmap);

}  // namespace kestrode
