#include "driver/output.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "driver/fatal.h"
#include "driver/stdlib_gaps.h"
#include "text/charset.h"
#include "text/sjis.h"
#include "text/text_units.h"

namespace kestrode {

namespace {

constexpr std::array<uint64_t, 32769> magnitude_table() {
    std::array<uint64_t, 32769> table{};
    for (uint32_t u = 0; u < table.size(); ++u) {
        char digits[5];
        int n = 0;
        for (uint32_t x = u; n == 0 || x != 0; x /= 10) digits[n++] = static_cast<char>('0' + x % 10);
        uint64_t entry = uint64_t(n) << 56;
        for (int i = 0; i < n; ++i) entry |= uint64_t(static_cast<unsigned char>(digits[n - 1 - i])) << (8 * i);
        table[u] = entry;
    }
    return table;
}

}  // namespace

// Made at compile time.
const std::array<uint64_t, 32769> Writer::kMagnitudes = magnitude_table();

Writer::Writer(int fd, ErrorMode mode, std::string name)
    : fd_(fd), mode_(mode), name_(std::move(name)), buffer_(new char[kBufferSize]) {}

Writer::Writer(std::string* sink) : sink_(sink), buffer_(new char[kBufferSize]) {}

Writer::Writer() : buffer_(new char[kBufferSize]) {}

Writer::~Writer() { delete[] buffer_; }

void Writer::put_large(std::string_view s) {
    drain();
    if (s.size() > kBufferSize) {
        deliver(s.data(), s.size(), false);  // large blocks bypass the buffer
        return;
    }
    std::memcpy(buffer_, s.data(), s.size());
    used_ = s.size();
}

void Writer::put(Padded p) {
    char digits[24];
    auto r = std::to_chars(digits, digits + sizeof digits, p.value);
    auto n = static_cast<int>(r.ptr - digits);
    for (int i = n; i < p.width; ++i) put(' ');
    put(std::string_view(digits, static_cast<std::size_t>(n)));
}

void Writer::put(Fixed f) {
    char digits[400];
    char* end = to_chars_fixed(digits, digits + sizeof digits, f.value, f.decimals);
    put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void Writer::drain(bool whole) {
    std::size_t n = used_;
    used_ = 0;
    deliver(buffer_, n, whole);
}

namespace {

// Whether `s` ends with a lead byte whose trail is not in `s`. Only a scan
// from the start tells a lead from a trail of the same value.
bool ends_inside_character(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) i += is_sjis_lead(static_cast<unsigned char>(s[i])) ? 2 : 1;
    return i > s.size();
}

}  // namespace

void Writer::deliver(const char* data, std::size_t size, bool whole) {
    if (transcoder_ == nullptr) return write_out(data, size);
    std::string_view in(data, size);
    if (!carry_.empty()) {
        carry_.append(data, size);
        in = carry_;
    }
    std::size_t keep = !whole && ends_inside_character(in) ? 1 : 0;
    converted_.clear();
    transcoder_->append(converted_, in.substr(0, in.size() - keep));
    carry_ = std::string(in.substr(in.size() - keep));
    write_out(converted_.data(), converted_.size());
}

void Writer::put_unconverted(std::string_view s) {
    drain(true);  // the name begins a character: a lead before it has no trail
    write_out(s.data(), s.size());
}

void Writer::put_name(std::string_view s) {
    if (!utf8_) return put_verbatim(s);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        bool c1 = c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
                  static_cast<unsigned char>(s[i + 1]) <= 0x9F;
        if (c < 0x20 || c == 0x7F || c1) {
            for (std::size_t k = 0; k < (c1 ? 2u : 1u); ++k) {
                auto b = static_cast<unsigned char>(s[i + k]);
                shown += "\\x";
                shown += kHex[b >> 4];
                shown += kHex[b & 15];
            }
            i += c1 ? 1 : 0;
        } else {
            shown += static_cast<char>(c);
        }
    }
    put_verbatim(shown);
}

void Writer::transcode_from_sjis(bool on) {
    utf8_ = on;
    if (on == (transcoder_ != nullptr)) return;
    drain(true);
    if (!on) {
        transcoder_.reset();
        return;
    }
    try {
        transcoder_ = std::make_unique<Cp932ToUtf8>();
    } catch (const FatalError&) {
        // No CP932 in the C library: Shift-JIS is still every word of the message.
    }
}

void Writer::write_out(const char* data, std::size_t size) {
    total_ += size;
    if (sink_ != nullptr) {
        sink_->append(data, size);
    } else if (fd_ >= 0 && error_ == 0) {
        const char* p = data;
        std::size_t left = size;
        while (left > 0) {
            ssize_t n = ::write(fd_, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error_ = n < 0 ? errno : EIO;
                break;
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    if (error_ != 0 && mode_ == ErrorMode::fatal) {
        mode_ = ErrorMode::remember;  // the message itself must not throw again
        // The reader of a pipe has gone: stop at once, as other tools do, quietly.
        if (error_ == EPIPE) throw FatalError::closed_pipe();
        if (explain_) {
            std::string after = std::string(sj<" に書き込めません (">()) + reason_of(error_) + ")\n";
            // Standard output's name is a word of the message; a file's is a name as typed.
            if (fd_ == 1) throw FatalError(std::string(sj<"! 標準出力">()) + after, false);
            throw FatalError(std::string(sj<"! ">()), name_, after, false);
        }
        std::string message(sj<"! ">());
        message += name_;
        message += sj<" に書き込めません(">();
        message += std::strerror(error_);
        message += ")\n";
        throw FatalError(message, false);
    }
}

bool Writer::flush() {
    drain(true);
    return error_ == 0;
}

}  // namespace kestrode
