// The one way a run ends early: a fatal condition is thrown as FatalError,
// carried up to the run, written to standard error and turned into status 1.
#pragma once

#include <stdexcept>
#include <string>

namespace kestrode {

class FatalError : public std::runtime_error {
public:
    // `message` is already Shift-JIS; `banner` says whether the usage banner follows.
    FatalError(std::string message, bool banner)
        : std::runtime_error(message), message_(std::move(message)), banner_(banner) {}
    const std::string& message() const { return message_; }
    bool banner() const { return banner_; }

private:
    std::string message_;
    bool banner_;
};

// "! メモリーが足りません", with the banner.
[[noreturn]] void fail_out_of_memory();

}  // namespace kestrode
