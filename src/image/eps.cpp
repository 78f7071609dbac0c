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

#include "image/bitmap.h"
#include "image/png.h"
#include "image/rows.h"

namespace kestrode {

namespace {

// ASCII85 groups, 14 to a line (at most 71 characters), written straight
// into room the caller has made: at most kRoom characters for each 4 bytes.
class Ascii85 {
public:
    static constexpr std::size_t kRoom = 6;

    explicit Ascii85(char* out) : p_(out) {}

    void put(const unsigned char* data, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            group_ = group_ << 8 | data[i];
            if (++count_ == 4) {
                emit(4);
                group_ = 0;
                count_ = 0;
            }
        }
    }
    // The last group, padded with zeros, keeps one digit more than its
    // bytes. Returns the end of what was written.
    char* finish() {
        if (count_ > 0) {
            group_ <<= 8 * (4 - count_);
            emit(count_);
        }
        for (char c : std::string_view("~>\n")) *p_++ = c;
        return p_;
    }

private:
    void emit(int bytes) {
        if (groups_on_line_ == 14) {
            *p_++ = '\n';
            *p_++ = ' ';
            groups_on_line_ = 0;
        }
        ++groups_on_line_;
        if (bytes == 4 && group_ == 0) {
            *p_++ = 'z';
            return;
        }
        char digits[5];
        uint32_t v = group_;
        for (int k = 4; k >= 0; --k) {
            digits[k] = static_cast<char>('!' + v % 85);
            v /= 85;
        }
        for (int k = 0; k <= bytes; ++k) *p_++ = digits[k];
    }

    char* p_;
    uint32_t group_ = 0;
    int count_ = 0;
    int groups_on_line_ = 0;
};

}  // namespace

std::string encode_eps(const ImageBitmap& bitmap) {
    if (bitmap.pixel_width <= 0 || bitmap.rows <= 0) return {};
    const std::string w = std::to_string(bitmap.pixel_width);
    const std::string h = std::to_string(bitmap.rows);
    const std::size_t size = bitmap.data.size();
    std::string out =
        "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: kestrode\n%%BoundingBox: 0 0 " + w + " " + h +
        "\n%%LanguageLevel: 2\n%%EndComments\ngsave\n" + w + " " + h + " scale\n{" + w + " " + h +
        " 1 [" + w + " 0 0 -" + h + " 0 " + h +
        "] currentfile /ASCII85Decode filter dup 6 1 roll image flushfile} exec\n ";
    const std::size_t header = out.size();
    out.resize(header + (size / 4 + 1) * Ascii85::kRoom + 8);
    RowBands bands(bitmap);
    Ascii85 data(out.data() + header);
    while (std::size_t n = bands.next())
        for (std::size_t k = 0; k < n; ++k) data.put(bands.row(k), bands.row_bytes());
    out.resize(static_cast<std::size_t>(data.finish() - out.data()));
    out += "grestore\nshowpage\n%%EOF\n";
    return out;
}

}  // namespace kestrode
