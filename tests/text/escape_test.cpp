// Escaping for TeX's literal texts and for XML.
#include <gtest/gtest.h>

#include <string>

#include "text/escape.h"

using kestrode::append_tex_escaped;
using kestrode::append_xml_escaped;

namespace {

// Input and output both: the TeX test feeds it in and expects the geta mark back, while the XML
// test expects it kept, and put in place of a bad byte.
const std::string kBad = "\xEF\xBF\xBD";     // U+FFFD
const std::string kGeta = "\x81\xAC";        // 〓 in Shift-JIS
const std::string kGetaUtf8 = "\xE3\x80\x93";  // 〓 in UTF-8

// Both texts are std::string so that a row can hold a NUL. Such rows pass the length as well,
// because a plain literal would end at its first NUL.
struct EscapeCase {
    const char* name;
    std::string in;
    std::string out;
};

// The cut drops the five bytes of "kept:", so the tables list only what the call added. This
// relies on appending: with out overwritten, the cut would take bytes of the result, or throw if
// fewer than five were left.
std::string tex(const std::string& in, bool sjis) {
    std::string out = "kept:";
    append_tex_escaped(out, in, sjis);
    return out.substr(5);
}

// The same in both encodings: the ASCII part.
TEST(TexEscape, Ascii) {
    // These rows run in both encodings, so inputs must stay below 0x80. The {} after a command
    // ends its name: without it "a<b" would give \textlessb, another command. Literals are split
    // after a hex escape where the next letter, such as B, would be read as one more hex digit.
    const EscapeCase cases[] = {
        {"plain", "50 percent, A and B.", "50 percent, A and B."},
        {"specials", "#$%&_{}", "\\#\\$\\%\\&\\_\\{\\}"},
        {"commands for the rest", "~^\\", "\\textasciitilde{}\\textasciicircum{}\\textbackslash{}"},
        {"glyphs OT1 lacks", "a<b>c|d", "a\\textless{}b\\textgreater{}c\\textbar{}d"},
        {"a command name stays text", "\\par x", "\\textbackslash{}par x"},
        {"newline passes, tab is a space", "A\nB\tC", "A\nB C"},
        {"other controls and DEL left out", "A\r\x01\x0c\x1f\x7f" "B", "AB"},
        {"NUL left out", std::string("A\0B", 3), "AB"},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tex(c.in, true), c.out);
        EXPECT_EQ(tex(c.in, false), c.out);
    }
}

TEST(TexEscape, ShiftJis) {
    // A trail byte must be 0x40 or above and not 0x7F. So 0x95 0x5C stays whole though 0x5C is a
    // backslash, while in 0x81 0x25 the lead becomes the mark and the % is read again and escaped.
    // DEL read again is dropped, which leaves the mark alone.
    const EscapeCase cases[] = {
        // Trail bytes that are specials in ASCII belong to their character.
        {"trail backslash", "\x95\\x%", "\x95\\x\\%"},
        {"trail braces and caret", "\x81{\x81}\x81^", "\x81{\x81}\x81^"},
        {"NEC extension", "\x87\x40", "\x87\x40"},
        // pTeX has no characters there: a whole pair becomes the mark.
        {"user-defined and IBM leads", "\xF0\x40\xFA\x40\xFC\x4B" "A", kGeta + kGeta + kGeta + "A"},
        // A lead without a trail is the mark, and the byte after it is read again.
        {"lead before a special", "\x81%", kGeta + "\\%"},
        {"lead before a newline", "\x88\nB", kGeta + "\nB"},
        {"lead before DEL", "\x81\x7f", kGeta},
        {"lead last", "A\x82", "A" + kGeta},
        {"no-character bytes", "\x80\xA0\xFD\xFE\xFF", kGeta + kGeta + kGeta + kGeta + kGeta},
        {"half-width kana widened", "\xB1", "\x83\x41"},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tex(c.in, true), c.out);
    }
}

TEST(TexEscape, Utf8) {
    // Malformed input gives one mark per byte, not per sequence: ED A0 80 gives three.
    const EscapeCase cases[] = {
        {"characters pass whole", "\xE8\xA1\xA8{\xE2\x91\xA0}", "\xE8\xA1\xA8\\{\xE2\x91\xA0\\}"},
        {"four-byte character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        // LuaTeX stops at a U+FFFD in its input.
        {"replacement character", "a" + kBad + "b", "a" + kGetaUtf8 + "b"},
        // Not from the converter, but no byte goes out raw.
        {"stray continuation", "a\x80" "b", "a" + kGetaUtf8 + "b"},
        {"cut short", "\xE8\xA1", kGetaUtf8 + kGetaUtf8},
        {"overlong", "\xC0\xAF", kGetaUtf8 + kGetaUtf8},
        {"surrogate", "\xED\xA0\x80", kGetaUtf8 + kGetaUtf8 + kGetaUtf8},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", kGetaUtf8 + kGetaUtf8 + kGetaUtf8 + kGetaUtf8},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tex(c.in, false), c.out);
    }
}

TEST(XmlEscape, Cases) {
    // C2 85 is U+0085 and goes as a whole, while C2 A0, U+00A0, stays.
    const EscapeCase cases[] = {
        {"plain", "A B", "A B"},
        {"markup characters", "<a href=\"x\">'&'</a>",
         "&lt;a href=&quot;x&quot;&gt;&apos;&amp;&apos;&lt;/a&gt;"},
        {"entity text is escaped again", "&amp;", "&amp;amp;"},
        {"escapes at both ends of a run", "&ab\xE8\xA1\xA8" "xy<", "&amp;ab\xE8\xA1\xA8" "xy&lt;"},
        {"newline and tab kept", "A\nB\tC", "A\nB\tC"},
        {"other controls left out", std::string("A\0\r\x01\x1f\x7f" "B", 7), "AB"},
        {"C1 control left out", "A\xC2\x85" "B\xC2\xA0", "AB\xC2\xA0"},
        {"noncharacters left out", "\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD", kBad},
        {"Japanese", "\xE8\xA1\xA8\xE2\x91\xA0", "\xE8\xA1\xA8\xE2\x91\xA0"},
        {"bad byte replaced", "a\xFF" "b", "a" + kBad + "b"},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The prefix is compared too, which proves that earlier output survives.
        std::string out = "kept:";
        append_xml_escaped(out, c.in);
        EXPECT_EQ(out, "kept:" + c.out);
    }
}

}  // namespace
