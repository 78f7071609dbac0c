/*
 * Grows the box by each text's ink, placed and broken into lines as SvgWriter::draw_text does.
 */
#include "writers/svg/svg_bounds.h"

#include "writers/svg/text_metrics.h"

namespace kestrode::svg {

void SvgMeasure::draw_text(const TextElement& t) {
    if (t.omitted || t.cut) return;
    const geometry::TextPlacement place = geometry::text_placement(t);
    const bool vertical = t.direction == kVertical || t.direction == kVerticalLine;
    if (t.one_line) {
        // lines_ may still hold an earlier paragraph; a one-line placement is measured from the
        // half-em count alone.
        add_text_ink(bounds_, place, vertical, chars_.keep_line(t.bytes, sjis_), lines_);
        return;
    }
    chars_.lay_out(t.bytes, place.width / kFontSize, lines_, sjis_);
    add_text_ink(bounds_, place, vertical, 0, lines_);
}

}  // namespace kestrode::svg
