// The characters of texts as the TikZ output writes them. A text decodes
// (decode_text) into units: '\n', a single byte, or a lead byte and its
// trail (a half-width katakana and the sound mark it joins are the
// full-width character's pair), and what a unit becomes depends on that
// unit alone: with
// --plain-text TeX's special characters escaped, then Shift-JIS with every
// byte that begins no character replaced, or UTF-8 through the code page
// 932 converter with U+FFFD written as \KR; a '\n' is a paragraph break.
// So each distinct unit is converted once, the first time it appears, and
// its form kept in a table of blocks of 256 codes, made as they are first
// needed (block 0 for single bytes, half-width katakana at their own code,
// block `lead` for the pairs of a lead byte), and a long text costs a table
// look-up a character.
//
// In front of that table sits a second one, indexed by a byte and the byte
// after it, whose entries hold a short form in one machine word together
// with how many bytes the unit takes (so a single byte's row is the same
// in every column, but for the sound marks a katakana joins): a character
// costs one look-up and one store. An entry of 0 sends the unit, and every
// control run and joined sound mark, the slow way.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "elements/element.h"

namespace kestrode {

class Cp932ToUtf8;
class Writer;

class TikzTextForms {
public:
    // `to_utf8` is null for Shift-JIS output.
    TikzTextForms(bool plain_text, Cp932ToUtf8* to_utf8) : plain_text_(plain_text), to_utf8_(to_utf8) {
        rows_.fill(&kNoRow);
    }

    // Writes the text's characters to `out`.
    void put(Writer& out, const TextBytes& bytes);

private:
    struct Form {
        char bytes[30];
        uint8_t size;
        bool known;  // converted already, and short enough to keep
    };
    using Block = std::array<Form, 256>;
    // Converts the unit of `code` (as for_each_unit_in_file gives it),
    // keeping its form when it fits; one that does not is left in long_form_.
    const Form& learn(unsigned code);
    // The form of `unit` (or of any run of whole units).
    void convert(std::string& out, std::string_view unit);
    // Fast entries: bytes 0 to 5 the form, byte 6 the bytes the unit
    // takes (1 or 2, so that a known empty form is not 0), byte 7 the
    // form's size.
    using Row = std::array<uint64_t, 256>;
    static constexpr std::size_t kShortForm = 6;
    static const Row kNoRow;
    // Keeps the fast entry of the unit at `first` (and `second`, the byte
    // after it) once its form is known and short.
    void remember(unsigned char first, unsigned char second, const Form& f);

    bool plain_text_;
    Cp932ToUtf8* to_utf8_;
    std::array<std::unique_ptr<Block>, 256> blocks_;
    std::array<const Row*, 256> rows_;  // kNoRow until the first byte's row is made
    std::array<std::unique_ptr<Row>, 256> row_store_;
    std::string decoded_;  // only grows, so that it is not cleared for every text
    std::string escaped_, converted_, long_form_;
};

}  // namespace kestrode
