// Numbers in the SVG output. Coordinates that are whole milli-inches go
// through the Writer's 16-bit table; computed ones (arc ends, text
// positions, sizes) are rounded to hundredths and written without
// trailing zeros, so that no printf runs per element.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "driver/output.h"

namespace kestrode::svg {

// std::lround, inline: the call cost more than the rest of a number. The
// truncation and the fraction left are exact in a double.
inline int64_t round_half_away(double v) {
    const int64_t whole = static_cast<int64_t>(v);
    const double fraction = v - static_cast<double>(whole);
    return whole + (fraction >= 0.5) - (fraction <= -0.5);
}

// The most a number takes.
inline constexpr std::size_t kNumberRoom = 24;

// `v` rounded to hundredths: "12", "12.5", "-0.07", at `p`; returns its end.
// Values beyond 10^15 (never met: every input is 16-bit) are clamped. In
// 64 bits, so that a 32-bit build writes the same.
inline char* format_number(char* p, double v) {
    if (!(v > -1e15)) v = -1e15;  // NaN too
    if (v > 1e15) v = 1e15;
    int64_t h = round_half_away(v * 100.0);
    if (h < 0) {
        *p++ = '-';
        h = -h;
    }
    p = std::to_chars(p, p + kNumberRoom, h / 100).ptr;
    const int64_t cents = h % 100;
    if (cents == 0) return p;
    *p++ = '.';
    *p++ = static_cast<char>('0' + cents / 10);
    if (cents % 10 != 0) *p++ = static_cast<char>('0' + cents % 10);
    return p;
}

inline void put_number(Writer& out, double v) { out.commit(format_number(out.room(kNumberRoom), v)); }

}  // namespace kestrode::svg
