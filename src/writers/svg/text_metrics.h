// The measures of the SVG output's texts, those of a 10 pt LaTeX document
// in milli-inches: the font size, lines 12 pt apart, the math axis, and
// where a line's em square lies about its baseline.
#pragma once

namespace kestrode::svg {

inline constexpr double kFontSize = 10 * 1000 / 72.27;
inline constexpr double kLinePitch = 12 * 1000 / 72.27;
inline constexpr double kMathAxis = 2.5 * 1000 / 72.27;
inline constexpr double kCentredBaseline = 0.35 * kFontSize;  // below the centre of a line
inline constexpr double kLineAscent = 0.88 * kFontSize;       // the em square above the baseline
inline constexpr double kLineDescent = 0.12 * kFontSize;      // and below it
inline constexpr double kLineHeight = kLineAscent + kLineDescent;

}  // namespace kestrode::svg
