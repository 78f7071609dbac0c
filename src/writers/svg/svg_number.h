// Numbers in the SVG output. Coordinates that are whole milli-inches go
// through the Writer's 16-bit table; computed ones (arc ends, text
// positions, sizes) are rounded to hundredths and written without
// trailing zeros, so that no printf runs per element.
#pragma once

#include <cmath>
#include <cstdint>

#include "driver/output.h"

namespace kestrode::svg {

// `v` rounded to hundredths: "12", "12.5", "-0.07". Values beyond the
// range of a long (never met: every input is 16-bit) are clamped.
inline void put_number(Writer& out, double v) {
    if (!(v > -1e15)) v = -1e15;  // NaN too
    if (v > 1e15) v = 1e15;
    long h = std::lround(v * 100.0);
    if (h < 0) {
        out.put('-');
        h = -h;
    }
    out.put(h / 100);
    long cents = h % 100;
    if (cents == 0) return;
    out.put('.');
    out.put(static_cast<char>('0' + cents / 10));
    if (cents % 10 != 0) out.put(static_cast<char>('0' + cents % 10));
}

}  // namespace kestrode::svg
