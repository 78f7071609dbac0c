#include "writers/svg/text_layout.h"

#include <climits>

#include "text/text_units.h"

namespace kestrode::svg {

namespace {

// The byte length of the character at `i`: a lead byte takes its trail.
std::size_t char_length(std::string_view s, std::size_t i) {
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
    lines.clear();
    // Widths in half ems, so that the sums are exact.
    const long limit = width >= 1.0 ? static_cast<long>(2 * width + 1e-9) : LONG_MAX;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t size = s.size();
    std::size_t begin = 0;  // the line's first byte
    long half = 0;          // the line's width
    std::size_t space = std::string_view::npos;  // the line's last space
    long half_before_space = 0;
    bool in_word = false;  // the previous character is half-width and not a space
    auto finish = [&](std::size_t end, long h) {
        if (end > begin) lines.push_back({begin, end, h / 2.0});
    };
    // Ends the line before `at`, without the space just before it, and
    // starts the next at `next`.
    auto end_line = [&](std::size_t at, std::size_t next) {
        if (space != std::string_view::npos && space + 1 == at)
            finish(space, half_before_space);
        else
            finish(at, half);
        begin = next;
        half = 0;
        space = std::string_view::npos;
    };
    std::size_t i = 0;
    while (i < size) {
        unsigned char c = p[i];
        long w = is_sjis_lead(c) && i + 1 < size ? 2 : 1;
        if (c != '\n' && half + w <= limit) {  // the common case: it fits
            if (c == ' ') {
                space = i;
                half_before_space = half;
            }
            in_word = w == 1 && c != ' ';
            half += w;
            i += static_cast<std::size_t>(w);
            continue;
        }
        if (c == '\n') {
            end_line(i, i + 1);
            in_word = false;
            ++i;
            continue;
        }
        if (i > begin && half + w > limit) {
            if (c == ' ') {  // the break falls on a space, which goes
                end_line(i, i + 1);
                in_word = false;
                ++i;
                continue;
            }
            if (w == 1 && in_word && space != std::string_view::npos) {
                // Move the word that does not fit to the next line.
                long rest = half - half_before_space - 1;
                finish(space, half_before_space);
                begin = space + 1;
                half = rest;
                space = std::string_view::npos;
                continue;  // the same character, measured on the new line
            }
            end_line(i, i);
        }
        if (c == ' ') {
            space = i;
            half_before_space = half;
        }
        in_word = w == 1 && c != ' ';
        half += w;
        i += static_cast<std::size_t>(w);
    }
    end_line(size, size);
}

}  // namespace kestrode::svg
