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
    // Whether the legacy usage banner follows (Shift-JIS terminals).
    bool banner() const { return banner_; }
    // A usage error (a bad option, no drawing name): the banner follows it
    // in every locale; elsewhere a UTF-8 terminal gets a hint to --help.
    bool usage() const { return usage_; }
    FatalError& as_usage() {
        usage_ = true;
        return *this;
    }
    // Standard output's reader went away: the run ends without a word.
    bool quiet() const { return quiet_; }
    static FatalError closed_pipe() {
        FatalError e(std::string(), false);
        e.quiet_ = true;
        return e;
    }
    // Writes the message with its name unconverted.
    void write_to(Writer& err) const;

private:
    std::string message_;
    std::size_t name_at_ = 0, name_size_ = 0;
    bool banner_;
    bool usage_ = false, quiet_ = false;
};

// Why a file could not be opened or written, from errno, in Shift-JIS like
// every message: Japanese for the common cases, the C library's words for
// the rest. For UTF-8 terminals; the legacy messages give no reason.
std::string reason_of(int error);

// "! メモリーが足りません", with the banner.
[[noreturn]] void fail_out_of_memory();

}  // namespace kestrode
