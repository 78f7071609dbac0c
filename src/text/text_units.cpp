#include "text/text_units.h"

#include <array>
#include <cstring>

#include "text/sjis.h"

namespace kestrode {

namespace {

// What each byte that is not a lead becomes, its bytes in memory order: itself,
// or the full-width form of a half-width katakana.
constexpr auto kSingleForms = [] {
    std::array<uint16_t, 256> forms{};
    for (unsigned b = 0; b < 256; ++b) {
        forms[b] = static_cast<uint16_t>(b);
        if (b >= 0xA0 && b <= 0xDF)
            forms[b] = static_cast<uint16_t>(static_cast<unsigned char>(kWideKana[(b - 0xA0) * 2]) |
                                             static_cast<unsigned char>(kWideKana[(b - 0xA0) * 2 + 1]) << 8);
    }
    return forms;
}();
}  // namespace

std::string_view widened_kana(unsigned char b) { return kWideKana.substr(std::size_t(b - 0xA0) * 2, 2); }

namespace {

// Writes the full-width code `code` at `o`.
char* put_code(char* o, unsigned code) {
    o[0] = static_cast<char>(code >> 8);
    o[1] = static_cast<char>(code & 255);
    return o + 2;
}

}  // namespace

char* decode_text(const TextBytes& t, char* o, SoundMarks marks) {
    const bool join = marks == SoundMarks::joined;
    const uint64_t size = static_cast<uint64_t>(t.file_size);
    const int64_t n = t.length;
    if (text_in_file(t)) {
        const unsigned char* p = t.file + t.start;
        const unsigned char* const end = p + n;
        while (p < end) {
            unsigned char c = *p;
            switch (kTextByteClasses[c]) {
                case kTextPlain:
                    *o++ = static_cast<char>(c);
                    ++p;
                    break;
                case kTextLead:
                    o[0] = static_cast<char>(c);
                    o[1] = static_cast<char>(p[1]);  // p[1] lies in the file
                    o += 2;
                    p += 2;
                    break;
                case kTextKana:
                    if (join && p + 1 < end && joined_kana(c, p[1]) != 0) {
                        o = put_code(o, joined_kana(c, p[1]));
                        p += 2;
                        break;
                    }
                    std::memcpy(o, &kSingleForms[c], 2);
                    o += 2;
                    ++p;
                    break;
                case kTextControl:
                    *o++ = '\n';
                    ++p;
                    while (p < end && *p < 0x20) ++p;
                    break;
            }
        }
        return o;
    }
    // Byte i of the window, or -1 outside the file; i may reach `length`,
    // where a lead byte counted last finds its trail.
    auto byte = [&](int64_t i) -> int {
        uint64_t at = static_cast<uint64_t>(t.start + i);  // before the file wraps to a huge value
        return at < size ? t.file[at] : -1;
    };
    int64_t i = 0;
    while (i < n) {
        int c = byte(i);
        TextByteClass k = c < 0 ? kTextControl : kTextByteClasses[static_cast<unsigned>(c)];
        if (k == kTextPlain) {
            *o++ = static_cast<char>(c);
            ++i;
        } else if (k == kTextControl) {
            *o++ = '\n';
            ++i;
            while (i < n) {
                int next = byte(i);
                if (next >= 0x20) break;
                ++i;
            }
        } else if (k == kTextKana) {
            // -1, outside the file, is no mark.
            const unsigned joined = join && i + 1 < n ? joined_kana(unsigned(c), unsigned(byte(i + 1))) : 0;
            if (joined != 0) {
                o = put_code(o, joined);
                i += 2;
                continue;
            }
            o[0] = kWideKana[std::size_t(c - 0xA0) * 2];
            o[1] = kWideKana[std::size_t(c - 0xA0) * 2 + 1];
            o += 2;
            ++i;
        } else {
            int trail = byte(i + 1);
            if (trail >= 0) {
                o[0] = static_cast<char>(c);
                o[1] = static_cast<char>(trail);
                o += 2;
            }
            i += 2;
        }
    }
    return o;
}

void decode_text(const TextBytes& t, std::string& out, SoundMarks marks) {
    // No byte gives more than two, so the room is made once.
    const std::size_t base = out.size();
    out.resize(base + 2 * std::size_t{t.length});
    char* end = decode_text(t, out.data() + base, marks);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace kestrode
