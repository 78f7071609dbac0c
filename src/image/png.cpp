// PNG files of bitmaps, and base64 for embedding them.
//
// The PNG is greyscale at one bit a sample, where 0 is black and 1 white:
// the bitmap's own bits, so each row is its bytes as they are, the padding
// bits of the last byte ignored by every reader. No interlacing; no row
// filter, which gains nothing on one-bit rows; zlib's fastest level.
#include "image/png.h"

#include <csetjmp>
#include <png.h>

#include "driver/fatal.h"
#include "image/bitmap.h"
#include "image/rows.h"

namespace kestrode {

namespace {

struct PngJob {
    RowBands* bands;
    std::string* out;
};

// No message goes to standard error: libpng fails here only when memory runs
// out, and the run says that in its own words.
void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, png_size_t size) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    bool ok = true;
    // An exception must not pass through libpng's C frames: the failure
    // leaves by libpng's own error path, once the handler is done.
    try {
        job->out->append(reinterpret_cast<const char*>(data), size);
    } catch (...) {
        ok = false;
    }
    if (!ok) png_error(png, "out of memory");
}

void on_flush(png_structp) {}

// Every libpng call that can fail, under its setjmp. Nothing in this frame
// has a destructor, so the longjmp of an error skips none; the objects that
// do live in the caller.
bool write_png(png_structp png, png_infop info, PngJob& job, png_uint_32 width, png_uint_32 height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &job, on_write, on_flush);
    png_set_IHDR(png, info, width, height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);  // zlib's Z_BEST_SPEED
    // Huffman codes alone: paper bytes shrink to a bit or two, at twice the
    // speed of zlib's string matching, which 1-bit drawings gain little from.
    png_set_compression_strategy(png, 2);  // Z_HUFFMAN_ONLY
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_buffer_size(png, 1 << 16);
    png_write_info(png, info);
    while (std::size_t n = job.bands->next())
        for (std::size_t k = 0; k < n; ++k) png_write_row(png, job.bands->row(k));
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::string encode_png(const ImageBitmap& bitmap) {
    if (bitmap.pixel_width <= 0 || bitmap.rows <= 0) return {};
    std::string out;
    RowBands bands(bitmap);
    PngJob job{&bands, &out};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    if (png == nullptr) fail_out_of_memory();
    png_infop info = png_create_info_struct(png);
    bool ok = info != nullptr &&
              write_png(png, info, job, static_cast<png_uint_32>(bitmap.pixel_width),
                        static_cast<png_uint_32>(bitmap.rows));
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    if (!ok) fail_out_of_memory();
    return out;
}

std::string base64(std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out((bytes.size() + 2) / 3 * 4, '=');
    char* p = out.data();
    auto byte = [&](std::size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t v = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        p[0] = kDigits[v >> 18];
        p[1] = kDigits[(v >> 12) & 63];
        p[2] = kDigits[(v >> 6) & 63];
        p[3] = kDigits[v & 63];
        p += 4;
    }
    std::size_t left = bytes.size() - i;  // 0, 1 or 2; '=' stands for the missing ones
    if (left > 0) {
        uint32_t v = byte(i) << 16 | (left == 2 ? byte(i + 1) << 8 : 0);
        p[0] = kDigits[v >> 18];
        p[1] = kDigits[(v >> 12) & 63];
        if (left == 2) p[2] = kDigits[(v >> 6) & 63];
    }
    return out;
}

}  // namespace kestrode
