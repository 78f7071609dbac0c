#include "image/bitmap.h"

#include <new>

#include "driver/fatal.h"
#include "drawing/reader.h"

namespace kestrode {

ImageBitmap::ImageBitmap(int16_t width, int16_t height)
    : pixel_width(width), rows(height), bytes_per_row(static_cast<int16_t>((width + 7) / 8)) {
    // At most 4096 * 32767 bytes (128 MiB); the product cannot overflow.
    std::size_t size = bitmap_size(width, height);
    try {
        data.assign(size, 0);
    } catch (const std::bad_alloc&) {
        fail_out_of_memory();
    }
}

void decode_bitmap(DrawingReader& in, ImageBitmap& bitmap) {
    int previous = -1;  // -1: none
    int repeat = 0;
    const std::size_t size = bitmap.data.size();
    unsigned char* data = bitmap.data.data();
    for (int plane = 0; plane < 3; ++plane) {
        // Column order in the stream is the order in memory.
        for (std::size_t i = 0; i < size; ++i) {
            int v;
            if (repeat > 0) {
                v = previous;
                if (--repeat == 0) previous = -1;
            } else {
                int b = in.byte();
                if (b == previous) {
                    repeat = in.byte();  // a count never becomes the previous byte
                    v = previous;
                } else {
                    previous = b;
                    v = b;
                }
            }
            data[i] |= static_cast<unsigned char>(v);  // -1 ORs as 0xFF
        }
    }
}

}  // namespace kestrode
