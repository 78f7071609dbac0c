#include "decode/bitmap_decode.h"

#include "decode/reader.h"
#include "image/bitmap.h"

namespace kestrode {

// The stream is one sequence of 3 * size values, OR-ed plane after plane
// into the same bytes (the column order of the stream is the order in
// memory). Repeats are OR-ed as whole runs, and a value of 0 changes
// nothing; only literals go byte by byte.
void decode_bitmap(DrawingReader& in, ImageBitmap& bitmap) {
    const std::size_t size = bitmap.data.size();
    unsigned char* data = bitmap.data.data();
    const unsigned char* file = in.data();
    const int64_t end = in.size();
    int64_t at = in.tell();
    if (at < 0 && size > 0) in.mark_overrun();
    auto next_byte = [&]() -> int {
        int64_t p = at++;
        return p >= 0 && p < end ? file[p] : -1;
    };
    int previous = -1;  // -1: none
    int repeat = 0;
    std::size_t i = 0;  // index within the current plane
    int plane = 0;
    auto or_run = [&](unsigned char v, std::size_t n) {  // n values, across planes
        while (n > 0) {
            std::size_t chunk = n < size - i ? n : size - i;
            if (v != 0)
                for (std::size_t k = 0; k < chunk; ++k) data[i + k] |= v;
            i += chunk;
            n -= chunk;
            if (i == size) {
                i = 0;
                ++plane;
            }
        }
    };
    if (size == 0) return;
    while (plane < 3) {
        if (repeat > 0) {
            std::size_t left = (3 - static_cast<std::size_t>(plane)) * size - i;
            std::size_t n = static_cast<std::size_t>(repeat) < left ? static_cast<std::size_t>(repeat) : left;
            or_run(static_cast<unsigned char>(previous), n);  // -1 ORs as 0xFF
            repeat -= static_cast<int>(n);
            if (repeat == 0) previous = -1;
            continue;
        }
        if (at >= end && at >= 0) {
            // Past the end every value reads as -1, whatever the state.
            in.mark_overrun();
            or_run(0xFF, (3 - static_cast<std::size_t>(plane)) * size - i);
            break;
        }
        if (at >= 0) {
            // A stretch of literals, each byte unlike the one before it,
            // in a loop of its own: no run, plane or end to watch within it.
            std::size_t n = size - i;
            if (static_cast<uint64_t>(end - at) < n) n = static_cast<std::size_t>(end - at);
            const unsigned char* from = file + at;
            std::size_t k = 0;
            for (; k < n && from[k] != previous; ++k) {
                previous = from[k];
                data[i + k] |= from[k];
            }
            at += static_cast<int64_t>(k);
            i += k;
            if (i == size) {
                i = 0;
                ++plane;
            }
            if (k > 0) continue;
        }
        int b = next_byte();
        if (b == previous) {
            repeat = next_byte();  // a count never becomes the previous byte
        } else {
            previous = b;
        }
        data[i] |= static_cast<unsigned char>(previous);
        if (++i == size) {
            i = 0;
            ++plane;
        }
    }
    if (at > end) in.mark_overrun();  // a count read past the end
    in.seek(at);
}

}  // namespace kestrode
