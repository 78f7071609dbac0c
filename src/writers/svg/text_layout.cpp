/*
 * Measures Shift-JIS text and splits it into lines, stepping by whole characters; LineBreaker
 * holds the line state and comes back here to store a line.
 */
#include "writers/svg/text_layout.h"

#include "text/text_units.h"

namespace kestrode::svg {

namespace {

// The byte length of the character at `i`: a lead byte takes its trail.
std::size_t char_length(std::string_view s, std::size_t i) {
    // A lead byte that ends the text counts as one byte, so the walk stays inside.
    return is_sjis_lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

}  // namespace

double advance_em(std::string_view sjis) {
    double em = 0;
    for (std::size_t i = 0; i < sjis.size();) {
        std::size_t n = char_length(sjis, i);
        em += n == 2 ? 1.0 : 0.5;
        i += n;
    }
    return em;
}

void break_lines(std::string_view s, double width, std::vector<TextLine>& lines) {
    LineBreaker breaker(width, lines);
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = char_length(s, i);
        if (s[i] == '\n') {
            breaker.paragraph(i, i + 1, i, i + 1);
        } else {
            const unsigned kind = s[i] == ' ' ? LineBreaker::kSpace : n == 1 ? LineBreaker::kWord : 0;
            // The text is its own output, so both places are i; n bytes are also n half ems.
            breaker.add(i, i, static_cast<unsigned>(n), kind);
        }
        i += n;
    }
    // Ends the last line; after a final '\n' it is empty and not stored.
    breaker.finish(s.size(), s.size());
}

void LineBreaker::store(std::vector<TextLine>& lines, std::size_t begin, std::size_t end, long half) {
    lines.push_back({begin, end, half / 2.0});
}

}  // namespace kestrode::svg
