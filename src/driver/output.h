// One buffered writer for everything the program writes: standard output,
// standard error and image files. Numbers are formatted without printf.
// A failed write is remembered; a writer made with ErrorMode::fatal throws
// the run's FatalError at once, so that lost output never looks like success.
// Messages are written in Shift-JIS; a writer for a UTF-8 terminal converts
// them as the buffer goes out, so the writing itself stays the same.
#pragma once

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace kestrode {

class Cp932ToUtf8;

// A signed value written as printf "%Nd" (right-aligned in `width`).
struct Padded {
    long value;
    int width;
};
// A 16-bit value written as printf "%u" of a 16-bit unsigned.
struct Unsigned16 {
    uint16_t value;
};
// A double written as printf "%.Nf".
struct Fixed {
    double value;
    int decimals;
};

// The digit table holds its bytes in a word in memory order.
static_assert(std::endian::native == std::endian::little, "little-endian hosts only");

class Writer {
public:
    enum class ErrorMode { remember, fatal };

    // Writes to a file descriptor; `name` appears in the fatal message.
    Writer(int fd, ErrorMode mode, std::string name);
    // Appends to a string (tests and the fuzzer).
    explicit Writer(std::string* sink);
    // Discards everything but counts it.
    Writer();
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void put(char c) {
        if (used_ == kBufferSize) drain();
        buffer_[used_++] = c;
    }
    // Inline, so that literals become fixed-size copies into the buffer.
    void put(std::string_view s) {
        if (s.size() > kBufferSize - used_) return put_large(s);
        copy_in(buffer_ + used_, s.data(), s.size());
        used_ += s.size();
    }
    void put(const char* s) { put(std::string_view(s)); }
    void put(int v) { put_signed(v); }
    void put(long v) { put_signed(v); }
    void put(int16_t v) {
        if (kBufferSize - used_ < kNumberRoom) drain();
        used_ = static_cast<std::size_t>(format_16(buffer_ + used_, v) - buffer_);
    }
    void put(Padded p);
    void put(Unsigned16 u) { put_signed(u.value); }
    void put(Fixed f);

    // One output line (or part of one). When the buffer has room for the
    // longest form of every part, the parts go in without a check each.
    template <class... Parts>
    void line(const Parts&... parts) {
        if ((bound(parts) + ...) <= kBufferSize - used_) {
            char* p = buffer_ + used_;
            ((p = emit(p, parts)), ...);
            used_ = static_cast<std::size_t>(p - buffer_);
        } else {
            (put(parts), ...);
        }
    }

    // Direct writing for bulk converters: room for up to `n` bytes (at most
    // kRoomLimit) at the returned place, then commit() with the end of what
    // was written there.
    static constexpr std::size_t kRoomLimit = 1 << 16;
    char* room(std::size_t n) {
        if (kBufferSize - used_ < n) drain();
        return buffer_ + used_;
    }
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_); }

    // From now on, convert what goes out from Shift-JIS to UTF-8 (on) or
    // write it as it is (off). What was written before goes out first, in
    // the form it was written for. Without a converter in the C library the
    // bytes stay Shift-JIS.
    void transcode_from_sjis(bool on);
    bool transcoding() const { return transcoder_ != nullptr; }
    // A name as it was typed or found (a file name, an argument): its bytes
    // unconverted. For a UTF-8 terminal a control byte (and a C1 control)
    // is shown escaped, \x1f, so that a name cannot break the message's line
    // or drive the terminal; a Shift-JIS terminal gets the legacy bytes.
    void put_name(std::string_view s);
    // For a UTF-8 terminal: a failed write's fatal message gives its reason
    // in Japanese and in the new wording; otherwise the legacy one.
    void explain_errors(bool on) { explain_ = on; }
    // Bytes already in the terminal's encoding, such as a file name as it was
    // typed: never converted. Without conversion, the same as put().
    void put_verbatim(std::string_view s) {
        if (transcoder_ == nullptr) return put(s);
        put_unconverted(s);
    }

    // Writes out the buffer; false once any write has failed.
    bool flush();
    bool failed() const { return error_ != 0; }
    int error() const { return error_; }
    uint64_t bytes_written() const { return total_; }

private:
    // Large enough that a write call costs little per byte, small enough
    // to stay in the cache.
    static constexpr std::size_t kBufferSize = 1 << 18;
    static constexpr std::size_t kNumberRoom = 24;  // any long in decimal

    void put_signed(long v) {
        if (kBufferSize - used_ < kNumberRoom) drain();
        used_ = static_cast<std::size_t>(format_signed(buffer_ + used_, v) - buffer_);
    }

    // Digits straight into the buffer; there must be kNumberRoom bytes of room.
    static char* format_signed(char* p, long v) {
        if (v >= -32768 && v <= 32767) return format_16(p, static_cast<int16_t>(v));
        return std::to_chars(p, p + kNumberRoom, v).ptr;
    }
    // A 16-bit value, the form of nearly every number written (coordinates
    // above all), from a table of the digits of every magnitude.
    static char* format_16(char* p, int16_t v) {
        *p = '-';
        p += v < 0;
        uint64_t entry = kMagnitudes[v < 0 ? -int32_t{v} : v];
        std::memcpy(p, &entry, 8);  // may write past the digits, within the room
        return p + (entry >> 56);
    }
    // For 0 to 32768: the ASCII digits in memory order, the count in the top byte.
    static const std::array<uint64_t, 32769> kMagnitudes;

    // Short pieces (indents, names) are copied without a call.
    static void copy_in(char* to, const char* from, std::size_t n) {
        if (n >= 8 && n <= 16) {
            uint64_t head, tail;
            std::memcpy(&head, from, 8);
            std::memcpy(&tail, from + n - 8, 8);
            std::memcpy(to, &head, 8);
            std::memcpy(to + n - 8, &tail, 8);
        } else if (n >= 4 && n < 8) {
            uint32_t head, tail;
            std::memcpy(&head, from, 4);
            std::memcpy(&tail, from + n - 4, 4);
            std::memcpy(to, &head, 4);
            std::memcpy(to + n - 4, &tail, 4);
        } else if (n < 4) {
            for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
        } else {
            std::memcpy(to, from, n);
        }
    }

    // Room that a part may take, and the unchecked writing of it.
    static std::size_t bound(char) { return 1; }
    static std::size_t bound(std::string_view s) { return s.size(); }
    static std::size_t bound(const char* s) { return std::char_traits<char>::length(s); }
    static std::size_t bound(const std::string& s) { return s.size(); }
    static std::size_t bound(int) { return kNumberRoom; }
    static std::size_t bound(long) { return kNumberRoom; }
    static std::size_t bound(int16_t) { return kNumberRoom; }
    static std::size_t bound(Unsigned16) { return kNumberRoom; }
    // Rare forms take the checked path.
    static std::size_t bound(Padded) { return kBufferSize + 1; }
    static std::size_t bound(Fixed) { return kBufferSize + 1; }

    static char* emit(char* p, char c) {
        *p = c;
        return p + 1;
    }
    static char* emit(char* p, std::string_view s) {
        copy_in(p, s.data(), s.size());
        return p + s.size();
    }
    static char* emit(char* p, const char* s) { return emit(p, std::string_view(s)); }
    static char* emit(char* p, const std::string& s) { return emit(p, std::string_view(s)); }
    static char* emit(char* p, int v) { return format_signed(p, v); }
    static char* emit(char* p, long v) { return format_signed(p, v); }
    static char* emit(char* p, int16_t v) { return format_16(p, v); }
    static char* emit(char* p, Unsigned16 u) { return format_signed(p, u.value); }
    static char* emit(char* p, Padded) { return p; }  // never reached: bound() is too large
    static char* emit(char* p, Fixed) { return p; }

    void put_large(std::string_view s);
    // `whole`: nothing more follows for now, so a lead byte at the end is not
    // kept back for its trail.
    void drain(bool whole = false);
    void deliver(const char* data, std::size_t size, bool whole);
    void put_unconverted(std::string_view s);
    void write_out(const char* data, std::size_t size);

    int fd_ = -1;
    std::string* sink_ = nullptr;
    ErrorMode mode_ = ErrorMode::remember;
    bool utf8_ = false;     // transcode_from_sjis(true) was asked for
    bool explain_ = false;  // explain_errors(true)
    std::string name_;
    char* buffer_;
    std::size_t used_ = 0;
    uint64_t total_ = 0;
    int error_ = 0;
    // Null unless converting; then a lead byte whose trail is still to come
    // waits in carry_.
    std::unique_ptr<Cp932ToUtf8> transcoder_;
    std::string carry_, converted_;
};

}  // namespace kestrode
