/*
 * Writes pen changes, group comments, notes on unsupported elements and centre lengths, indented
 * by the depth that begin_group raises and end_group lowers.
 */
#include "writers/tpic/tpic_writer.h"

#include "text/sjis.h"

namespace kestrode {

const std::string_view line_style_specials[7] = {
    "fp", "dt 0.03", "dt 0.06", "da 0.04", "da 0.06", "dt 0.08", "da 0.08",
};

const int16_t pen_widths[3] = {6, 12, 18};


// `width` is an index into pen_widths, 0 to 2: 1 selects 12.
void TpicWriter::set_pen(uint16_t width) {
    int16_t w = pen_widths[width];
    if (w == last_pen_width_) return;
    // The line stays open after `%`, so the pen's name can follow as a TeX comment.
    out_.line(indent(), "\\special{pn ", w, "}%");
    if (ctx_.options.comments)
        out_.line(" ", kWidthNames[width], "\n");
    else
        out_.put('\n');
    last_pen_width_ = w;
}

void TpicWriter::begin_group(const GroupElement& group) {
    if (ctx_.options.comments) {
        comment_start();
        out_.line(sj<"(11)部品(図形数">(), group.children, "):\n");
    }
    // Raised after the comment line, which so keeps the outer level's indent.
    ++depth_;
}

void TpicWriter::end_group() { --depth_; }

void TpicWriter::unsupported(int16_t kind) {
    if (!ctx_.options.comments) return;
    comment_start();
    out_.line(sj<"図形番号(">(), Padded{kind, 2}, sj<") => 未対応\n">());
}

void TpicWriter::write_centre(Point c) {
    out_.line(indent(), "\\DRHcomp{\\DRHi}{", c.x, "}%\n");
    out_.line(indent(), "\\DRHcomp{\\DRHii}{", c.y, "}%\n");
}

}  // namespace kestrode
