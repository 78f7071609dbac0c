// Where the SVG output breaks a paragraph text, which SVG 1.1 cannot wrap
// by itself. The text is normalised Shift-JIS (decode_text): a two-byte
// character is full-width and counts 1 em, a single byte half-width and
// counts 1/2 em. A line ends at each '\n' (the drawing's paragraph break)
// and before the character that would take it past the box's width; inside
// a word of half-width characters the line ends at the word's last space
// instead, when the line has one. A space where a line ends is dropped. Empty
// paragraphs leave no line, as in TeX. A box narrower than 1 em is not
// wrapped at all, so that no line holds less than one character's width.
//
// LineBreaker takes the characters one at a time, each with the place of
// its output, so that a text is measured, broken and written in one pass;
// a line then names the range of output it holds. Whether a line is empty
// is decided by its characters, not its output, since a character may
// write nothing.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace kestrode::svg {

struct TextLine {
    std::size_t begin = 0, end = 0;  // byte range in the text (or its output)
    double em = 0;                   // its advance
};

// The advance of `sjis` in em.
double advance_em(std::string_view sjis);

// Replaces `lines` with the lines of `sjis` in a box `width_em` wide.
void break_lines(std::string_view sjis, double width_em, std::vector<TextLine>& lines);

// Wholly inline but for the storing of a line, so that the compiler may
// keep its state in registers in the loop that feeds it. A character is
// given by its place in the text (any measure that grows by at least one a
// character and by one for a space) and the place of its output; a space
// is one byte of output.
class LineBreaker {
public:
    // Kinds of character, as bits: a space; a half-width character that is
    // no space (part of a word).
    static constexpr unsigned kSpace = 1, kWord = 2;

    // Clears `lines`, which receives the lines as they end; the text
    // starts at `pos`, its output at `at`.
    LineBreaker(double width_em, std::vector<TextLine>& lines, std::size_t pos = 0, std::size_t at = 0)
        : lines_(&lines),
          limit_(width_em >= 1.0 ? static_cast<long>(2 * width_em + 1e-9) : kNoLimit),
          begin_(pos),
          begin_at_(at) {
        lines.clear();
    }

    // The character at `pos`, 1 (half-width) or 2 (full-width) half ems
    // wide, its output at `at`.
    void add(std::size_t pos, std::size_t at, unsigned half, unsigned kind) {
        // One test on the common path: a space is rarer than a character that fits.
        const bool over = half_ + static_cast<long>(half) > limit_;
        if (over | ((kind & kSpace) != 0)) [[unlikely]] {
            if (over) return overflow(pos, at, half, kind);
            return take(pos, at, half, kind);
        }
        last_ = kind;
        half_ += half;
    }
    // A paragraph break at `pos`, the next character at `next_pos`; its
    // output (none, or the '\n') from `at` to `next_at`.
    void paragraph(std::size_t pos, std::size_t next_pos, std::size_t at, std::size_t next_at) {
        end_line(pos, at, next_pos, next_at);
        last_ = 0;
    }
    // The end of the text, at `pos` and `at`.
    void finish(std::size_t pos, std::size_t at) { end_line(pos, at, pos, at); }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr long kNoLimit = static_cast<long>(~0ul >> 1);

    void take(std::size_t pos, std::size_t at, unsigned half, unsigned kind) {
        if (kind & kSpace) {
            space_ = pos;
            space_at_ = at;
            half_before_space_ = half_;
        }
        last_ = kind;
        half_ += half;
    }
    // The character does not fit on the line.
    void overflow(std::size_t pos, std::size_t at, unsigned half, unsigned kind) {
        const long w = half;
        while (pos > begin_ && half_ + w > limit_) {
            if (kind & kSpace) {  // the break falls on a space, which goes
                end_line(pos, at, pos + 1, at + 1);
                last_ = 0;
                return;
            }
            if ((kind & kWord) && (last_ & kWord) && space_ != kNone) {
                // Move the word that does not fit to the next line, and
                // measure the character again there.
                long rest = half_ - half_before_space_ - 1;
                push(space_, space_at_, half_before_space_);
                begin_ = space_ + 1;
                begin_at_ = space_at_ + 1;
                half_ = rest;
                space_ = kNone;
                continue;
            }
            end_line(pos, at, pos, at);
        }
        take(pos, at, half, kind);  // a line's first character stays even when too wide
    }
    void push(std::size_t end_pos, std::size_t end_at, long half) {
        if (end_pos > begin_) store(*lines_, begin_at_, end_at, half);
    }
    static void store(std::vector<TextLine>& lines, std::size_t begin, std::size_t end, long half);
    // Ends the line before `end_pos`, without the space just before it, and
    // starts the next at `next_pos`.
    void end_line(std::size_t end_pos, std::size_t end_at, std::size_t next_pos, std::size_t next_at) {
        if (space_ != kNone && space_ + 1 == end_pos)
            push(space_, space_at_, half_before_space_);
        else
            push(end_pos, end_at, half_);
        begin_ = next_pos;
        begin_at_ = next_at;
        half_ = 0;
        space_ = kNone;
    }

    std::vector<TextLine>* lines_;
    long limit_;             // the box's width in half ems
    long half_ = 0;          // the line's width in half ems, so that sums are exact
    std::size_t begin_, begin_at_;               // the line's first character
    std::size_t space_ = kNone, space_at_ = 0;  // the line's last space
    long half_before_space_ = 0;
    unsigned last_ = 0;  // the kind of the character before
};

}  // namespace kestrode::svg
