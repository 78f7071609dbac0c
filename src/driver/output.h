// One buffered writer for everything the program writes: standard output,
// standard error and image files. Numbers are formatted without printf.
// A failed write is remembered; a writer made with ErrorMode::fatal throws
// the run's FatalError at once, so that lost output never looks like success.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kestrode {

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
    void put(int16_t v) { put_signed(v); }
    void put(Padded p);
    void put(Unsigned16 u);
    void put(Fixed f);

    template <class... Parts>
    void line(const Parts&... parts) {
        (put(parts), ...);
    }

    // Writes out the buffer; false once any write has failed.
    bool flush();
    bool failed() const { return error_ != 0; }
    int error() const { return error_; }
    uint64_t bytes_written() const { return total_; }

private:
    static constexpr std::size_t kBufferSize = 1 << 16;
    static constexpr std::size_t kNumberRoom = 24;  // any long in decimal

    // Digits go straight into the buffer.
    void put_signed(long v) {
        if (kBufferSize - used_ < kNumberRoom) drain();
        used_ = static_cast<std::size_t>(std::to_chars(buffer_ + used_, buffer_ + kBufferSize, v).ptr - buffer_);
    }
    // Short pieces (indents, names, numbers) are copied without a call.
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
    void put_large(std::string_view s);
    void drain();
    void write_out(const char* data, std::size_t size);

    int fd_ = -1;
    std::string* sink_ = nullptr;
    ErrorMode mode_ = ErrorMode::remember;
    std::string name_;
    char* buffer_;
    std::size_t used_ = 0;
    uint64_t total_ = 0;
    int error_ = 0;
};

}  // namespace kestrode
