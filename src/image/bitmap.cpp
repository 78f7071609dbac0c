#include "image/bitmap.h"

#include <new>

#include "driver/fatal.h"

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

}  // namespace kestrode
