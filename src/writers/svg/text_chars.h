// The characters of texts as XML character data: normalised Shift-JIS in,
// UTF-8 with & < > escaped out. Each distinct character goes through the
// code page 932 converter (iconv) once, the first time it appears, and its
// escaped UTF-8 is kept in a table of blocks of 256 codes, made as they are
// first needed, so that a long text costs a table look-up a character and a
// short drawing little memory. Codes: lead << 8 | trail for a two-byte
// character (block `lead`, never 0 or 1), a single byte as itself, except
// that 0xA0-0xDF, as text_units.h hands half-width katakana over, stand
// for their widened forms, and 0x1A0-0x1DF for those bytes themselves
// (met only where a text joined its lines inside a character, below). A
// half-width sound mark leaves the straight path, and turns the katakana
// just written before it into the full-width character they make.
//
// A text whose window lies in the file is written in one pass over the
// file's bytes, breaking lines as it goes (text_layout.h); others are
// decoded first, and read the same way from the decoded bytes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "elements/element.h"
#include "writers/svg/text_layout.h"

namespace kestrode {

class Cp932ToUtf8;
class Writer;

namespace svg {

class TextChars {
public:
    explicit TextChars(Cp932ToUtf8& charset);

    // A one-line text: its characters, the paragraph breaks joining them
    // (every 0x0A byte of the decoded text goes, a trail too), written to
    // `out`. `decoded` is room for the decoded text, reused.
    void put_line(Writer& out, const TextBytes& text, std::string& decoded);
    // The same kept for laid_out(); returns its advance in half ems.
    long keep_line(const TextBytes& text, std::string& decoded);
    // A paragraph text in a box `width_em` wide: its characters kept for
    // laid_out(), `lines` ranges in them.
    void lay_out(const TextBytes& text, double width_em, std::vector<TextLine>& lines, std::string& decoded);
    std::string_view laid_out() const { return {kept_.get(), kept_size_}; }

private:
    // 16 bytes, so that writing a character is one copy of its entry.
    struct Entry {
        char bytes[13];
        uint8_t size;
        uint8_t width;  // in half ems
        uint8_t info;   // 0 until converted; then kKnown and the flags
    };
    // The kind bits of LineBreaker, and: kParagraph, written as it is in a
    // paragraph (all but control bytes); kLine, in a one-line text too (not
    // a trail 0x0A either); kMark, a half-width sound mark.
    static constexpr uint8_t kSpace = LineBreaker::kSpace, kWord = LineBreaker::kWord;
    static constexpr uint8_t kKnown = 4, kParagraph = 8, kLine = 16, kMark = 32;
    using Block = std::array<Entry, 256>;
    static const Block kUnknown;

    const Entry& at(unsigned code) {
        const Entry& e = (*blocks_[code >> 8])[code & 255];
        if (e.info == 0) [[unlikely]]
            return learn(code);
        return e;
    }
    const Entry& learn(unsigned code);
    // When the sound mark at `p` joins the unit at `last`, a katakana whose
    // output ends at `o`: rewrites that output as the character they make.
    bool join_mark(char* o, const unsigned char* last, const unsigned char* p);
    // Room in the kept output for the characters of `bytes` bytes, at its start.
    char* reserve(std::size_t bytes);
    // Room in the kept output for a character beyond `o`, which may move.
    char* room(char* o);
    // A one-line text kept; returns its advance in half ems.
    long line(const TextBytes& text, std::string& decoded);
    char* put_joined(char* o, unsigned lead, std::string_view rest, long& half);

    Cp932ToUtf8& charset_;
    std::array<const Block*, 256> blocks_;  // by code >> 8
    // By a unit's first byte: the block of a lead byte, block 0 for the rest.
    std::array<const Entry*, 256> rows_;
    std::array<std::unique_ptr<Block>, 256> owned_;
    std::string utf8_, escaped_;
    std::unique_ptr<char[]> kept_;
    std::size_t kept_size_ = 0, kept_capacity_ = 0;
};

}  // namespace svg
}  // namespace kestrode
