// PNG files of bitmaps, and base64 for embedding them.
//
// The PNG is greyscale at one bit a sample, where 0 is black and 1 white:
// the bitmap's own bits, so each row is its bytes as they are, the padding
// bits of the last byte ignored by every reader. No interlacing.
//
// Compression: each row less the row above ("Up" filter), then zlib level
// 1 with run-length matches only (Z_RLE). Drawings' bitmaps run down their
// columns as much as along their rows, and the filter turns a column that
// repeats into zeros that the runs and Huffman codes take. Measured on a
// 4096 x 4096 line-art page (compressed size / rows, time for one bitmap):
//   no filter, Huffman only (the former choice)  0.214  14 ms
//   no filter, level 1 RLE                        0.149   8 ms
//   Up, Huffman only                              0.171  20 ms
//   Up, level 1 RLE                               0.097  10 ms
//   Up, level 1 (string matching)                 0.129  12 ms
//   no filter, level 6                            0.118  75 ms
//   stored                                        1.000   1 ms
// and on bitmaps of a third noise, two thirds runs down the columns:
//   no filter, Huffman only 0.986 19 ms; Up, level 1 RLE 0.518 22 ms;
//   Up, Huffman only 0.488 21 ms; stored 1.000 1 ms.
// Up with RLE is the smallest of the fast forms on line art, a tenth of
// the stored size, and costs about what Huffman codes alone did; storing
// would be faster still but makes files up to ten times larger.
#include "image/png.h"

#include <csetjmp>
#include <exception>
#include <png.h>

#include "driver/fatal.h"
#include "driver/output.h"
#include "image/base64.h"
#include "image/bitmap.h"
#include "image/rows.h"

namespace kestrode {

namespace {

struct PngJob {
    RowBands* bands;
    void (*sink)(void* to, const unsigned char* data, std::size_t size);
    void* to;
    std::exception_ptr failure;  // thrown by the sink, passed on after libpng is done
};

// No message goes to standard error: libpng fails here only when memory runs
// out, or when the sink has failed, and the run says that in its own words.
void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, png_size_t size) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    // An exception must not pass through libpng's C frames: the failure
    // leaves by libpng's own error path, once the handler is done.
    try {
        job->sink(job->to, data, size);
    } catch (...) {
        job->failure = std::current_exception();
    }
    if (job->failure) png_error(png, "write failed");
}

void on_flush(png_structp) {}

// Every libpng call that can fail, under its setjmp. Nothing in this frame
// has a destructor, so the longjmp of an error skips none; the objects that
// do live in the caller.
bool run_png(png_structp png, png_infop info, PngJob& job, png_uint_32 width, png_uint_32 height, bool signed_file) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &job, on_write, on_flush);
    png_set_IHDR(png, info, width, height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);     // zlib's Z_BEST_SPEED
    png_set_compression_strategy(png, 3);  // Z_RLE
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_buffer_size(png, 1 << 16);
    // A file of its own says who wrote it, so that a later run may replace it.
    static char key[] = "Software", text[] = "kestrode";
    png_text note{};
    note.compression = PNG_TEXT_COMPRESSION_NONE;
    note.key = key;
    note.text = text;
    if (signed_file) png_set_text(png, info, &note, 1);
    png_write_info(png, info);
    while (std::size_t n = job.bands->next())
        for (std::size_t k = 0; k < n; ++k) png_write_row(png, job.bands->row(k));
    png_write_end(png, nullptr);
    return true;
}

void encode(const ImageBitmap& bitmap, void (*sink)(void*, const unsigned char*, std::size_t), void* to,
            bool signed_file) {
    if (bitmap.pixel_width <= 0 || bitmap.rows <= 0) return;
    RowBands bands(bitmap);
    PngJob job{&bands, sink, to, nullptr};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    if (png == nullptr) fail_out_of_memory();
    png_infop info = png_create_info_struct(png);
    bool ok = info != nullptr &&
              run_png(png, info, job, static_cast<png_uint_32>(bitmap.pixel_width),
                      static_cast<png_uint_32>(bitmap.rows), signed_file);
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    if (job.failure) std::rethrow_exception(job.failure);
    if (!ok) fail_out_of_memory();
}

void to_writer(void* to, const unsigned char* data, std::size_t size) {
    static_cast<Writer*>(to)->put(std::string_view(reinterpret_cast<const char*>(data), size));
}

void to_base64(void* to, const unsigned char* data, std::size_t size) {
    static_cast<Base64Stream*>(to)->put(data, size);
}

}  // namespace

void write_png(const ImageBitmap& bitmap, Writer& out) { encode(bitmap, to_writer, &out, true); }

void write_png_base64(const ImageBitmap& bitmap, Writer& out) {
    Base64Stream digits(out);
    encode(bitmap, to_base64, &digits, false);
    digits.finish();
}

std::string encode_png(const ImageBitmap& bitmap) {
    std::string file;
    Writer out(&file);
    write_png(bitmap, out);
    out.flush();
    return file;
}

std::string base64(std::string_view bytes) {
    std::string text;
    Writer out(&text);
    Base64Stream digits(out);
    digits.put(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    digits.finish();
    out.flush();
    return text;
}

}  // namespace kestrode
