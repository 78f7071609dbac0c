// Code page 932 is stateless: every character is one byte or one lead and
// trail pair. So the converter asks iconv, once per process, for the codes
// of each row (one lead byte's pairs, or the single bytes) as texts first
// need them, keeps the answers in a table, and converts texts from it;
// iconv remains the one authority on what each code means, and a text is
// converted many times faster than through a call per text.
//
// A C library without glibc's CP932 converter (the WebAssembly build's)
// takes the same answers from a table that the build writes from glibc's
// iconv on the build host: KESTRODE_CP932_TABLE.
#include "text/charset.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#ifndef KESTRODE_CP932_TABLE
#define KESTRODE_CP932_TABLE 0
#endif
#if KESTRODE_CP932_TABLE
#include "text/cp932_table.h"
#else
#include <iconv.h>
#endif
#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "driver/fatal.h"
#include "text/escape.h"
#include "text/sjis.h"

namespace kestrode {

namespace {

bool is_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool is_trail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// A code's UTF-8 form: at most 3 bytes (code page 932 maps into the BMP),
// its length, 0 for a code without a character.
struct Form {
    char bytes[3];
    uint8_t size;
};

#if KESTRODE_CP932_TABLE
Form form_of(uint16_t cp) {
    Form f{};
    if (cp == kCp932NoChar) return f;
    if (cp < 0x80) {
        f.bytes[0] = static_cast<char>(cp);
        f.size = 1;
    } else if (cp < 0x800) {
        f.bytes[0] = static_cast<char>(0xC0 | cp >> 6);
        f.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
        f.size = 2;
    } else {
        f.bytes[0] = static_cast<char>(0xE0 | cp >> 12);
        f.bytes[1] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        f.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
        f.size = 3;
    }
    return f;
}
#else
Form ask(iconv_t cd, const char* code, std::size_t size) {
    char in_bytes[2] = {code[0], size > 1 ? code[1] : '\0'};
    char out_bytes[8];
    char* in = in_bytes;
    char* out = out_bytes;
    std::size_t in_left = size, out_left = sizeof out_bytes;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    Form f{};
    if (::iconv(cd, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) || in_left != 0)
        return f;
    auto n = static_cast<std::size_t>(out - out_bytes);
    if (n == 0 || n > 3) return f;
    std::memcpy(f.bytes, out_bytes, n);
    f.size = static_cast<uint8_t>(n);
    return f;
}
#endif

// The answers, a row of 256 codes at a time: the pairs of each of the 60
// lead bytes, and the single bytes. A row is asked for when a text first
// needs it, so that a short message costs a few hundred questions, not
// eleven thousand.
class Table {
public:
    static constexpr std::size_t kSingles = 60;

#if KESTRODE_CP932_TABLE
    Table() = default;
#else
    Table() {
        iconv_t cd = ::iconv_open("UTF-8", "CP932");
        available_ = cd != reinterpret_cast<iconv_t>(-1);
        if (available_) ::iconv_close(cd);
    }
#endif
    bool available() const { return available_; }
    static std::size_t row_of(unsigned char lead) { return lead <= 0x9F ? lead - 0x81u : lead - 0xE0u + 31u; }
    const std::array<Form, 256>& row(std::size_t r) {
        if (!ready_[r].load(std::memory_order_acquire)) fill(r);
        return rows_[r];
    }

private:
    void fill(std::size_t r) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (ready_[r].load(std::memory_order_relaxed)) return;
#if KESTRODE_CP932_TABLE
        for (unsigned b = 0; b < 256; ++b) rows_[r][b] = form_of(kCp932Rows[r][b]);
#else
        iconv_t cd = ::iconv_open("UTF-8", "CP932");
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            if (r == kSingles) {
                for (unsigned b = 0; b < 256; ++b) {
                    if (is_lead(static_cast<unsigned char>(b))) continue;
                    char c = static_cast<char>(b);
                    rows_[r][b] = ask(cd, &c, 1);
                }
            } else {
                auto lead = static_cast<char>(r < 31 ? 0x81 + r : 0xE0 + (r - 31));
                for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                    char pair[2] = {lead, static_cast<char>(trail)};
                    rows_[r][trail] = ask(cd, pair, 2);
                }
            }
            ::iconv_close(cd);
        }
#endif
        ready_[r].store(true, std::memory_order_release);
    }

    bool available_ = KESTRODE_CP932_TABLE;
    std::mutex mutex_;
    std::array<std::array<Form, 256>, 61> rows_{};
    std::array<std::atomic<bool>, 61> ready_{};
};

// The C library's answers, the same for every run and every thread.
Table& table() {
    static Table t;
    return t;
}

}  // namespace

Cp932ToUtf8::Cp932ToUtf8() : Cp932ToUtf8("\xEF\xBF\xBD") {}  // U+FFFD

Cp932ToUtf8::Cp932ToUtf8(std::string_view replacement)
    : replacement_(replacement),
      room_per_byte_(std::max<std::size_t>(3, replacement.size())) {
    if (!table().available())
        throw FatalError(std::string(sj<"! CP932 の変換が出来ません\n">()), false);
}

Cp932ToUtf8::~Cp932ToUtf8() = default;

void Cp932ToUtf8::append(std::string& out, std::string_view sjis) {
    Table& t = table();
    const std::array<Form, 256>& singles = t.row(Table::kSingles);
    // One input byte gives at most three output bytes (a half-width katakana)
    // or the replacement for a bad byte, so the room is made once.
    const std::size_t base = out.size();
    out.resize(base + room_per_byte_ * sjis.size());
    char* to = out.data() + base;
    const auto* p = reinterpret_cast<const unsigned char*>(sjis.data());
    const std::size_t n = sjis.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char c = p[i];
        if (c < 0x80) {
            // Control characters other than '\n' are left out.
            if ((c >= 0x20 && c != 0x7F) || c == '\n') *to++ = static_cast<char>(c);
            ++i;
            continue;
        }
        const Form* f;
        std::size_t used = 1;
        if (!is_lead(c)) {
            f = &singles[c];
        } else if (i + 1 < n) {
            f = &t.row(Table::row_of(c))[p[i + 1]];
            // A pair of the right shape without a character goes as one; any
            // other bad lead alone, so that the byte after it is read afresh.
            if (f->size != 0 || is_trail(p[i + 1])) used = 2;
        } else {
            f = nullptr;  // a lead at the end: no character
        }
        if (f != nullptr && f->size != 0) {
            std::memcpy(to, f->bytes, 3);
            to += f->size;
        } else {
            to += replacement_.copy(to, replacement_.size());
        }
        i += used;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

bool is_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8_length(s.substr(i));
        if (n == 0) return false;
        i += n;
    }
    return true;
}

void append_file_name(std::string& out, std::string_view name, Cp932ToUtf8& to_utf8) {
    if (is_utf8(name))
        out.append(name);
    else
        to_utf8.append(out, name);
}

namespace {

// Code page 932 codes by their UTF-8 forms, from the same table, so that a
// name goes back to the code it would come from; the first code of a
// character that has several. Made once, on first use.
const std::unordered_map<std::string, uint16_t>& codes_by_form() {
    static const auto codes = [] {
        std::unordered_map<std::string, uint16_t> m;
        Table& t = table();
        for (unsigned b = 0x80; b < 256; ++b) {
            const Form& f = t.row(Table::kSingles)[b];
            if (!is_lead(static_cast<unsigned char>(b)) && f.size != 0)
                m.try_emplace(std::string(f.bytes, f.size), static_cast<uint16_t>(b));
        }
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!is_lead(static_cast<unsigned char>(lead))) continue;
            const std::array<Form, 256>& row = t.row(Table::row_of(static_cast<unsigned char>(lead)));
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
                if (row[trail].size != 0)
                    m.try_emplace(std::string(row[trail].bytes, row[trail].size),
                                  static_cast<uint16_t>(lead << 8 | trail));
        }
        return m;
    }();
    return codes;
}

}  // namespace

std::string utf8_to_cp932(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = utf8_length(utf8.substr(i));
        if (n == 1) {
            out.push_back(utf8[i++]);
            continue;
        }
        const auto& codes = codes_by_form();
        const auto found = n == 0 ? codes.end() : codes.find(std::string(utf8.substr(i, n)));
        if (found == codes.end()) {
            out.push_back('?');
        } else if (found->second > 0xFF) {
            out.push_back(static_cast<char>(found->second >> 8));
            out.push_back(static_cast<char>(found->second & 0xFF));
        } else {
            out.push_back(static_cast<char>(found->second));
        }
        i += n == 0 ? 1 : n;
    }
    return out;
}

}  // namespace kestrode
