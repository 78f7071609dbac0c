#include "text/charset.h"

#include <algorithm>
#include <cerrno>

#include "driver/fatal.h"
#include "text/sjis.h"

namespace kestrode {

namespace {

bool is_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool is_trail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Control characters other than '\n' leave the converted part, in place.
// code page 932 maps no byte to a C1 control, so only single bytes matter.
std::size_t drop_controls(char* p, std::size_t n) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        auto c = static_cast<unsigned char>(p[i]);
        if ((c < 0x20 && c != '\n') || c == 0x7F) continue;
        p[kept++] = p[i];
    }
    return kept;
}

}  // namespace

Cp932ToUtf8::Cp932ToUtf8() : Cp932ToUtf8("\xEF\xBF\xBD") {}  // U+FFFD

Cp932ToUtf8::Cp932ToUtf8(std::string_view replacement)
    : cd_(::iconv_open("UTF-8", "CP932")),
      replacement_(replacement),
      room_per_byte_(std::max<std::size_t>(3, replacement.size())) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
        throw FatalError(std::string(sj<"! CP932 の変換が出来ません\n">()), false);
}

Cp932ToUtf8::~Cp932ToUtf8() { ::iconv_close(cd_); }

void Cp932ToUtf8::append(std::string& out, std::string_view sjis) {
    // One input byte gives at most three output bytes (a half-width katakana)
    // or the replacement for a bad byte, so the room is made once.
    const std::size_t base = out.size();
    out.resize(base + room_per_byte_ * sjis.size());
    char* in = const_cast<char*>(sjis.data());  // iconv's signature; it does not write
    std::size_t in_left = sjis.size();
    char* to = out.data() + base;
    std::size_t to_left = room_per_byte_ * sjis.size();
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a fresh state for every call
    while (in_left > 0) {
        char* from = to;
        std::size_t r = ::iconv(cd_, &in, &in_left, &to, &to_left);
        std::size_t kept = drop_controls(from, static_cast<std::size_t>(to - from));
        to_left += static_cast<std::size_t>(to - from) - kept;
        to = from + kept;
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {  // not expected with that room, but never lose text
            std::size_t done = static_cast<std::size_t>(to - out.data());
            std::size_t more = room_per_byte_ * in_left + 16;
            out.resize(out.size() + more);
            to = out.data() + done;
            to_left += more;
            continue;
        }
        if (errno != EILSEQ && errno != EINVAL) break;
        // A pair of the right shape without a character goes as one; any
        // other bad byte alone, so that the byte after it is read afresh.
        std::size_t skip = 1;
        if (in_left >= 2 && is_lead(static_cast<unsigned char>(in[0])) &&
            is_trail(static_cast<unsigned char>(in[1])))
            skip = 2;
        in += skip;
        in_left -= skip;
        to += replacement_.copy(to, replacement_.size());
        to_left -= replacement_.size();
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

}  // namespace kestrode
