// The drawing format computes in 16 and 32 bits. These helpers make every
// wrap explicit instead of leaving it to the width of int.
#pragma once

#include <cstdint>

namespace kestrode {

// Low 16 bits as a signed value.
constexpr int16_t wrap16(int64_t v) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(v) & 0xFFFFu));
}

// Low 32 bits as a signed value.
constexpr int32_t wrap32(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v) & 0xFFFFFFFFu));
}

// Low 16 bits as an unsigned value (printf "%u" of a 16-bit int).
constexpr uint16_t as_u16(int64_t v) {
    return static_cast<uint16_t>(static_cast<uint64_t>(v) & 0xFFFFu);
}

// 32-bit signed division truncating toward zero; the one quotient that
// overflows (-2^31 / -1) wraps instead of trapping. The divisor is never 0.
constexpr int32_t div32(int32_t a, int32_t b) {
    // In 32 bits, which divides faster than 64 on common processors; the
    // one quotient that does not fit is made apart.
    return b == -1 ? wrap32(-static_cast<int64_t>(a)) : a / b;
}

// Signed 16-bit halving that truncates toward zero (-3 / 2 is -1).
constexpr int16_t half16(int16_t v) { return static_cast<int16_t>(v / 2); }

constexpr int16_t add16(int16_t a, int16_t b) { return wrap16(int64_t{a} + b); }
constexpr int16_t sub16(int16_t a, int16_t b) { return wrap16(int64_t{a} - b); }
constexpr int16_t neg16(int16_t a) { return wrap16(-int64_t{a}); }

}  // namespace kestrode
