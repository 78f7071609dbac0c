// The characters of a text: Shift-JIS in, Shift-JIS out, byte by byte.
// Control runs become one paragraph break, half-width katakana are widened,
// two-byte characters pass whole; nothing is escaped for TeX, so markup
// typed into a drawing takes effect. With --plain-text TeX's special
// characters are escaped instead, so that every text prints as typed.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "text/escape.h"
#include "text/sjis.h"
#include "text/text_units.h"
#include "writers/tpic/tpic_writer.h"

namespace kestrode {

namespace {

constexpr std::string_view halfwidth_kana_table = kWideKana;
static_assert(std::endian::native == std::endian::little);

bool is_control(int c) { return c < 0x20; }  // -1, the end of the file, too

// For the fast path, per byte value: the bytes it writes (in memory order),
// how many of them count, and how many input bytes it takes (2 for a lead
// byte, which writes itself and its trail instead).
struct ByteForm {
    uint16_t out;
    uint8_t out_length;
    uint8_t in_length;
};
constexpr auto byte_forms = [] {
    std::array<ByteForm, 256> forms{};
    for (unsigned b = 0; b < 256; ++b) {
        if (b >= 0xA0 && b <= 0xDF) {
            auto first = static_cast<unsigned char>(halfwidth_kana_table[2 * (b - 0xA0)]);
            auto second = static_cast<unsigned char>(halfwidth_kana_table[2 * (b - 0xA0) + 1]);
            forms[b] = {static_cast<uint16_t>(first | second << 8), 2, 1};
        } else if (b >= 0x81 && b <= 0xFC) {
            forms[b] = {static_cast<uint16_t>(b), 2, 2};
        } else {
            forms[b] = {static_cast<uint16_t>(b), 1, 1};
        }
    }
    return forms;
}();

}  // namespace

void TpicWriter::copy_plain_text(const TextBytes& bytes) {
    characters_.clear();
    decode_text(bytes, characters_);
    escaped_.clear();
    append_tex_escaped(escaped_, characters_, true);
    std::string_view rest = escaped_;
    for (std::size_t br; (br = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(br + 1)) {
        out_.put(rest.substr(0, br));
        out_.put("%\n\n");
    }
    out_.put(rest);
}

void TpicWriter::copy_text(const TextBytes& bytes) {
    if (ctx_.options.plain_text) return copy_plain_text(bytes);
    Writer& out = out_;
    const unsigned char* file = bytes.file;
    const int64_t size = bytes.file_size;
    // The read position in the file; outside it every byte reads -1.
    int64_t at = bytes.start;
    auto next = [&]() -> int {
        int64_t p = at++;
        return p >= 0 && p < size ? file[p] : -1;
    };
    int32_t left = static_cast<int32_t>(bytes.length);
    while (left > 0) {
        // Fast path, straight from the file into the output buffer, without a
        // branch per byte class: a single byte goes out as itself, a half-width
        // katakana as its table entry, a two-byte character as its two bytes.
        // A control byte, and the last byte of the count or of the file (whose
        // trail may lie outside), take the byte-by-byte path below.
        if (at >= 0 && at + 1 < size && left > 1) {
            const unsigned char* p = file + at;
            const int64_t limit = std::min<int64_t>(left, size - at) - 1;
            int64_t n = 0;
            while (n < limit) {
                int64_t chunk_end = std::min<int64_t>(limit, n + Writer::kRoomLimit / 2);
                char* o = out.room(Writer::kRoomLimit);
                while (n < chunk_end) {
                    unsigned char b = p[n];
                    if (b < 0x20) break;
                    const ByteForm& f = byte_forms[b];
                    if (f.in_length == 2) {  // lead and trail, unchanged
                        o[0] = static_cast<char>(b);
                        o[1] = static_cast<char>(p[n + 1]);
                        o += 2;
                        n += 2;
                    } else {  // a single byte, or a katakana widened
                        std::memcpy(o, &f.out, 2);  // little-endian: first byte first
                        o += f.out_length;
                        n += 1;
                    }
                }
                out.commit(o);
                if (n < chunk_end) break;  // a control byte
            }
            at += n;
            left -= static_cast<int32_t>(n);
            if (left <= 0) break;
        }
        int c = next();
        --left;
        if (is_control(c)) {
            while (left > 0) {
                int following = next();
                if (!is_control(following)) {
                    --at;  // read again by the next pass
                    break;
                }
                --left;
            }
            out.put("%\n\n");
        } else if (c >= 0xA0 && c <= 0xDF) {
            out.put(halfwidth_kana_table.substr(static_cast<std::size_t>(c - 0xA0) * 2, 2));
        } else if (c >= 0x81 && c <= 0xFC) {
            // The trail byte is never classed. A lead byte whose trail lies past
            // the end of the file is dropped: alone it would swallow the "}"
            // that closes the box.
            int trail = next();
            if (trail >= 0) {
                out.put(static_cast<char>(c));
                out.put(static_cast<char>(trail));
            }
            --left;
        } else {
            out.put(static_cast<char>(c));
        }
    }
}

}  // namespace kestrode
