// One buffered writer for everything the program writes: standard output,
// standard error and image files. Numbers are formatted without printf.
// A failed write is remembered; a writer made with ErrorMode::fatal throws
// the run's FatalError at once, so that lost output never looks like success.
#pragma once

#include <cstdint>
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
    void put(std::string_view s);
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
    void put_signed(long v);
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
