#include "text/escape.h"

#include <array>

#include "text/text_units.h"

namespace kestrode {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// What a single ASCII byte becomes in TeX: empty for a byte that passes
// as itself.
constexpr auto kTexForms = [] {
    std::array<std::string_view, 128> forms{};
    forms['#'] = "\\#";
    forms['$'] = "\\$";
    forms['%'] = "\\%";
    forms['&'] = "\\&";
    forms['_'] = "\\_";
    forms['{'] = "\\{";
    forms['}'] = "\\}";
    forms['~'] = "\\textasciitilde{}";
    forms['^'] = "\\textasciicircum{}";
    forms['\\'] = "\\textbackslash{}";
    forms['<'] = "\\textless{}";
    forms['>'] = "\\textgreater{}";
    forms['|'] = "\\textbar{}";
    forms['\t'] = " ";
    return forms;
}();

bool is_sjis_trail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Whether a byte passes unchanged into XML text and attributes: printable
// ASCII but for the five that are entities. A table, as every byte of
// every text is looked up.
constexpr auto kPassesXml = [] {
    std::array<bool, 256> passes{};
    for (int c = 0x20; c < 0x7F; ++c) passes[c] = c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
    passes['\n'] = passes['\t'] = true;
    return passes;
}();
bool passes_xml(unsigned char c) { return kPassesXml[c]; }

// Whether a single byte below 0x80 passes unchanged.
bool plain_ascii(unsigned char c) { return c >= 0x20 && c < 0x7F && kTexForms[c].empty(); }

}  // namespace

std::size_t utf8_length(std::string_view s) {
    if (s.empty()) return 0;
    auto at = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    unsigned b = at(0);
    if (b < 0x80) return 1;
    // The range of the second byte depends on the first: this shuts out
    // overlong forms, surrogates and values beyond U+10FFFF.
    unsigned low = 0x80, high = 0xBF;
    std::size_t n;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at(1) < low || at(1) > high) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (at(i) < 0x80 || at(i) > 0xBF) return 0;
    return n;
}

void append_tex_escaped(std::string& out, std::string_view text, bool sjis) {
    out.reserve(out.size() + text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // Runs of letters, digits and the harmless punctuation go at once.
        std::size_t run = i;
        while (run < text.size() && plain_ascii(static_cast<unsigned char>(text[run]))) ++run;
        out.append(text, i, run - i);
        i = run;
        if (i == text.size()) break;
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c == '\n') out += '\n';
            else out += kTexForms[c];  // empty for the control bytes and DEL
            ++i;
        } else if (sjis) {
            if (is_sjis_lead(c) && i + 1 < text.size() &&
                is_sjis_trail(static_cast<unsigned char>(text[i + 1]))) {
                // pTeX knows the JIS rows only: the user-defined area and the
                // IBM extensions (leads 0xF0 and up) stop it with an error.
                if (c < 0xF0) out.append(text, i, 2);
                else out += kTexReplacementSjis;
                i += 2;
            } else if (c >= 0xA1 && c <= 0xDF) {
                out += widened_kana(c);  // as the texts' own copier does
                ++i;
            } else {
                out += kTexReplacementSjis;
                ++i;
            }
        } else {
            std::size_t n = utf8_length(text.substr(i));
            if (n == 0) {
                out += kTexReplacementUtf8;
                n = 1;
            } else if (text.compare(i, n, kReplacement) == 0) {
                out += kTexReplacementUtf8;
            } else {
                out.append(text, i, n);
            }
            i += n;
        }
    }
}

void append_xml_escaped(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // A run of bytes that pass as themselves goes in at once.
        std::size_t run = i;
        while (run < text.size() && passes_xml(static_cast<unsigned char>(text[run]))) ++run;
        if (run != i) {
            out.append(text, i, run - i);
            i = run;
            if (i == text.size()) break;
        }
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            std::size_t n = utf8_length(text.substr(i));
            if (n == 0) {
                out += kReplacement;
                n = 1;
            } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
                // a C1 control: left out
            } else if (n == 3 && c == 0xEF && text[i + 1] == '\xBF' &&
                       (text[i + 2] == '\xBE' || text[i + 2] == '\xBF')) {
                // U+FFFE, U+FFFF: not characters in XML
            } else {
                out.append(text, i, n);
            }
            i += n;
            continue;
        }
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            case '\n':
            case '\t': out += static_cast<char>(c); break;
            default:
                if (c >= 0x20 && c != 0x7F) out += static_cast<char>(c);
        }
        ++i;
    }
}

}  // namespace kestrode
