// The characters of texts as XML character data: normalised Shift-JIS in,
// UTF-8 with & < > escaped out. Each distinct character goes through the
// code page 932 converter (iconv) once, the first time it appears, and its
// escaped UTF-8 is kept in a table of blocks of 256 codes, made as they are
// first needed (block 0 for single bytes, block `lead` for the two-byte
// characters of a lead byte, which is never 0), so that a long text costs a
// table look-up a character and a short drawing little memory.
#pragma once

#include <array>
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
    using Block = std::array<Entry, 256>;
    const Entry& entry(unsigned code, std::string_view sjis);

    Cp932ToUtf8& charset_;
    std::array<std::unique_ptr<Block>, 256> blocks_;
    std::string utf8_, escaped_;
};

}  // namespace svg
}  // namespace kestrode
