// Shift-JIS (code page 932, with the NEC and IBM extensions) to UTF-8,
// through glibc's iconv, for the outputs and messages that are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kestrode {

class Cp932ToUtf8 {
public:
    // Throws FatalError when the C library has no CP932 converter.
    Cp932ToUtf8();
    // `replacement` stands for each bad sequence instead of U+FFFD, for
    // output that cannot take it (LuaTeX stops at a U+FFFD in its input).
    explicit Cp932ToUtf8(std::string_view replacement);
    ~Cp932ToUtf8();
    Cp932ToUtf8(const Cp932ToUtf8&) = delete;
    Cp932ToUtf8& operator=(const Cp932ToUtf8&) = delete;

    // Appends the UTF-8 form of Shift-JIS `sjis`; a sequence that is not valid
    // code page 932 becomes the replacement. '\n' passes as '\n'; every other control
    // character (C0 and DEL) is left out.
    void append(std::string& out, std::string_view sjis);

private:
    std::string replacement_;
    std::size_t room_per_byte_;  // output bytes that one input byte may need
};

// Whether `s` is well-formed UTF-8 throughout.
bool is_utf8(std::string_view s);

// A file name as the UTF-8 outputs show it: as it is when it is valid
// UTF-8, as names on today's systems are, and otherwise read as Shift-JIS,
// as the names of old media are.
void append_file_name(std::string& out, std::string_view name, Cp932ToUtf8& to_utf8);

// The Shift-JIS form of UTF-8 `utf8`, the inverse of Cp932ToUtf8, '?' for
// each character that code page 932 lacks or that is no UTF-8; for
// Shift-JIS output of names that are UTF-8.
std::string utf8_to_cp932(std::string_view utf8);

}  // namespace kestrode
