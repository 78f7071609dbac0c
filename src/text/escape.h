// Text made safe for the language it is written into.
#pragma once

#include <string>
#include <string_view>

namespace kestrode {

// For literal texts: every character prints as typed and no byte can start a
// command, end a group or leave the paragraph. TeX's special characters
// # $ % & ~ _ ^ \ { } become commands, and so do < > |, which the old text
// fonts print as other glyphs. '\n' passes for the caller to break lines at;
// '\t' becomes a space; other control bytes and DEL are left out.
// With `sjis` the text is Shift-JIS: a two-byte character passes whole (so a
// trail byte such as 0x5C is never touched), and a byte that begins no valid
// character (a lead without a trail, 0x80, 0xA0, 0xFD to 0xFF) becomes 〓,
// the customary mark for a missing character; so does a character pTeX
// cannot read (a lead of 0xF0 or above). Half-width katakana are widened.
// Without `sjis` the text is UTF-8, whose characters pass whole; a byte that
// is not part of one, and U+FFFD itself, which stops LuaTeX, become 〓 too.
void append_tex_escaped(std::string& out, std::string_view text, bool sjis);

// 〓, what TeX output shows for a character that could not be read: the
// replacement to give Cp932ToUtf8 for TeX, and its Shift-JIS form.
inline constexpr std::string_view kTexReplacementUtf8 = "\xE3\x80\x93";
inline constexpr std::string_view kTexReplacementSjis = "\x81\xAC";

// For XML text and attribute values: & < > " ' as entities; control
// characters other than '\n' and '\t', and U+FFFE and U+FFFF, which XML does
// not allow, left out; a byte that is not part of a UTF-8 character becomes
// U+FFFD.
void append_xml_escaped(std::string& out, std::string_view utf8);

// The length of the UTF-8 character at the start of `s` (1 to 4), or 0 when
// `s` does not begin with a well-formed one.
std::size_t utf8_length(std::string_view s);

}  // namespace kestrode
