// The one way a run ends early: a fatal condition is thrown as FatalError,
// carried up to the run, written to standard error and turned into status 1.
#pragma once

#include <stdexcept>
#include <string>

namespace kestrode {

class Writer;

class FatalError : public std::runtime_error {
public:
    // `message` is already Shift-JIS; `banner` says whether the usage banner follows.
    FatalError(std::string message, bool banner)
        : std::runtime_error(message), message_(std::move(message)), banner_(banner) {}
    // A message about a name as it was typed or found (a file name): the
    // Shift-JIS text `before` and `after` around it follow the locale, the
    // name's own bytes never change.
    FatalError(const std::string& before, std::string name, const std::string& after, bool banner)
        : std::runtime_error(before + name + after), message_(before + name + after),
          name_at_(before.size()), name_size_(name.size()), banner_(banner) {}
    // All of it, as one string of bytes.
    const std::string& message() const { return message_; }
    bool banner() const { return banner_; }
    // Writes the message with its name unconverted.
    void write_to(Writer& err) const;

private:
    std::string message_;
    std::size_t name_at_ = 0, name_size_ = 0;
    bool banner_;
};

// "! メモリーが足りません", with the banner.
[[noreturn]] void fail_out_of_memory();

}  // namespace kestrode
