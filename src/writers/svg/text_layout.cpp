#include "writers/svg/text_layout.h"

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
    const bool wrap = width >= 1.0;
    const double limit = width + 1e-9;  // a line exactly as wide as the box fits
    TextLine line;
    std::size_t space = std::string_view::npos;  // the line's last space
    double em_before_space = 0;
    bool in_word = false;  // the previous character is half-width and not a space
    auto finish = [&](std::size_t end, double em) {
        if (end > line.begin) lines.push_back({line.begin, end, em});
    };
    // Ends the line before `at`, without the space just before it.
    auto end_line = [&](std::size_t at) {
        if (space != std::string_view::npos && space + 1 == at)
            finish(space, em_before_space);
        else
            finish(at, line.em);
    };
    auto restart = [&](std::size_t at) {
        line = {at, at, 0};
        space = std::string_view::npos;
    };
    std::size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '\n') {
            end_line(i);
            restart(i + 1);
            in_word = false;
            ++i;
            continue;
        }
        std::size_t n = char_length(s, i);
        double w = n == 2 ? 1.0 : 0.5;
        if (wrap && i > line.begin && line.em + w > limit) {
            if (c == ' ') {  // the break falls on a space, which goes
                end_line(i);
                restart(i + 1);
                in_word = false;
                ++i;
                continue;
            }
            if (n == 1 && in_word && space != std::string_view::npos) {
                // Move the word that does not fit to the next line.
                double rest = line.em - em_before_space - 0.5;
                finish(space, em_before_space);
                line = {space + 1, space + 1, rest};
                space = std::string_view::npos;
                continue;  // the same character, measured on the new line
            }
            end_line(i);
            restart(i);
        }
        if (c == ' ') {
            space = i;
            em_before_space = line.em;
        }
        in_word = n == 1 && c != ' ';
        line.em += w;
        i += n;
    }
    end_line(s.size());
}

}  // namespace kestrode::svg
