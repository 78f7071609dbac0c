// EPS files of bitmaps, for dvips.
//
// One page of PostScript level 2, a point a pixel:
//   %!PS-Adobe-3.0 EPSF-3.0, %%BoundingBox: 0 0 W H, ..., %%EndComments
//   gsave W H scale
//   {W H 1 [W 0 0 -H 0 H] currentfile /ASCII85Decode filter dup 6 1 roll image flushfile} exec
//    <ASCII85 data of the rows, top row first>~>
//   grestore showpage %%EOF
// `image` at one bit a sample paints 1 white and 0 black, as the bitmap
// holds them, so the rows go out as they are. The procedure is read whole
// before it runs, so the data may follow it in the file; flushfile reads on
// to the data's end marker, which `image` may leave unread. Each data line
// begins with a space, which the decoder skips, so that no line of the data
// can start with "%" and look like a comment to a program that copies or
// scans the file.
#include <cstdint>
#include <cstring>

#include "driver/output.h"
#include "image/bitmap.h"
#include "image/png.h"
#include "image/rows.h"

namespace kestrode {

namespace {

// ASCII85 groups, 14 to a line (at most 71 characters), written straight
// into the writer's buffer a stretch of input at a time.
class Ascii85 {
public:
    explicit Ascii85(Writer& out) : out_(out) {}

    void put(const unsigned char* data, std::size_t n) {
        while (n > 0) {
            std::size_t chunk = n < kChunk ? n : kChunk;
            char* p = out_.room(kChunk / 4 * kRoom + 2 * kRoom);
            p_ = p;
            std::size_t i = 0;
            // Bytes that finish a group begun by the last stretch.
            for (; count_ > 0 && i < chunk; ++i) take(data[i]);
            // Whole groups, read as big-endian words.
            for (; i + 4 <= chunk; i += 4) {
                group_ = uint32_t{data[i]} << 24 | uint32_t{data[i + 1]} << 16 | uint32_t{data[i + 2]} << 8 |
                         data[i + 3];
                emit(4);
            }
            if (count_ == 0) group_ = 0;
            for (; i < chunk; ++i) take(data[i]);
            out_.commit(p_);
            data += chunk;
            n -= chunk;
        }
    }
    // The last group, padded with zeros, keeps one digit more than its
    // bytes.
    void finish() {
        p_ = out_.room(2 * kRoom + 4);
        if (count_ > 0) {
            group_ <<= 8 * (4 - count_);
            emit(count_);
        }
        for (char c : std::string_view("~>\n")) *p_++ = c;
        out_.commit(p_);
    }

private:
    // Input bytes a room is made for, and the most characters 4 bytes take
    // (a line break and five digits).
    static constexpr std::size_t kChunk = 1 << 14;
    static constexpr std::size_t kRoom = 6;

    void take(unsigned char byte) {
        group_ = group_ << 8 | byte;
        if (++count_ == 4) {
            emit(4);
            group_ = 0;
            count_ = 0;
        }
    }
    void emit(int bytes) {
        if (groups_on_line_ == 14) {
            p_[0] = '\n';
            p_[1] = ' ';
            p_ += 2;
            groups_on_line_ = 0;
        }
        ++groups_on_line_;
        if (bytes == 4 && group_ == 0) {
            *p_++ = 'z';
            return;
        }
        // Five digits, the most significant first, each from its own
        // quotient so that none waits for another, stored as one word: the
        // padding digits of a short last group are written but not kept,
        // and the room has space for the three bytes past the digits.
        uint64_t v = group_;
        uint64_t q1 = v / 85, q2 = v / (85 * 85), q3 = v / (85 * 85 * 85), q4 = v / (85 * 85 * 85 * 85);
        uint64_t digits = (q4 + '!') | (q3 - q4 * 85 + '!') << 8 | (q2 - q3 * 85 + '!') << 16 |
                          (q1 - q2 * 85 + '!') << 24 | (v - q1 * 85 + '!') << 32;
        std::memcpy(p_, &digits, 8);
        p_ += bytes + 1;
    }

    Writer& out_;
    char* p_ = nullptr;
    uint32_t group_ = 0;
    int count_ = 0;
    int groups_on_line_ = 0;
};

}  // namespace

void write_eps(const ImageBitmap& bitmap, Writer& out) {
    if (bitmap.pixel_width <= 0 || bitmap.rows <= 0) return;
    const int w = bitmap.pixel_width, h = bitmap.rows;
    out.line("%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: kestrode\n%%BoundingBox: 0 0 ", w, " ", h,
             "\n%%LanguageLevel: 2\n%%EndComments\ngsave\n", w, " ", h, " scale\n{", w, " ", h, " 1 [", w,
             " 0 0 -", h, " 0 ", h, "] currentfile /ASCII85Decode filter dup 6 1 roll image flushfile} exec\n ");
    RowBands bands(bitmap);
    Ascii85 data(out);
    while (std::size_t n = bands.next())
        for (std::size_t k = 0; k < n; ++k) data.put(bands.row(k), bands.row_bytes());
    data.finish();
    out.put("grestore\nshowpage\n%%EOF\n");
}

std::string encode_eps(const ImageBitmap& bitmap) {
    std::string file;
    Writer out(&file);
    write_eps(bitmap, out);
    out.flush();
    return file;
}

}  // namespace kestrode
