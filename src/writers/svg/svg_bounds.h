// What the SVG output draws, measured before it is written, so that the
// viewBox holds all of it: the <svg> start tag comes first in the file,
// and the elements stream through. Texts count as svg_text.cpp lays them
// out, every line or column, each line as tall as the font's em square,
// turned with the text.
#pragma once

#include <string>
#include <vector>

#include "writers/common/ink_bounds.h"
#include "writers/svg/text_chars.h"
#include "writers/svg/text_layout.h"

namespace kestrode::svg {

using geometry::Bounds;

// The box of ink of a text laid out as svg_text.cpp sets it: a one-line
// text `half` half ems long, or a paragraph's `lines`.
void add_text_ink(Bounds& b, const geometry::TextPlacement& place, bool vertical, long half,
                  const std::vector<TextLine>& lines);

// The SVG default: the style sheet sets none.
inline constexpr double kMiterLimit = 4;

class SvgMeasure final : public geometry::InkBounds {
public:
    // Shares the SVG writer's character table, which then knows the
    // characters when the texts are written.
    explicit SvgMeasure(TextChars& chars) : InkBounds(kMiterLimit), chars_(chars) {}

    void draw_text(const TextElement& text) override;

private:
    TextChars& chars_;
    std::vector<TextLine> lines_;
    std::string sjis_;
};

}  // namespace kestrode::svg
