// The characters of texts as XML character data: normalised Shift-JIS in,
// UTF-8 with & < > escaped out. Each distinct character goes through the
// code page 932 converter (iconv) once, the first time it appears, and its
// escaped UTF-8 is kept in a table of all 65,536 codes (a single byte is
// its own code, a two-byte character lead * 256 + trail, which is never
// below 0x8100), so that a long text costs a table look-up a character.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kestrode {

class Cp932ToUtf8;
class Writer;

namespace svg {

class TextChars {
public:
    explicit TextChars(Cp932ToUtf8& charset) : charset_(charset) {}

    // Writes `sjis` (normalised Shift-JIS, as decode_text gives it) to `out`.
    void put(Writer& out, std::string_view sjis);

private:
    struct Entry {
        char bytes[15];
        uint8_t size;
        bool known;  // converted already
    };
    const Entry& entry(unsigned code, std::string_view sjis);

    Cp932ToUtf8& charset_;
    std::unique_ptr<Entry[]> table_;  // made with the first text
    std::string utf8_, escaped_;
};

}  // namespace svg
}  // namespace kestrode
