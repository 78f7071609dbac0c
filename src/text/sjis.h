// Japanese texts are written in UTF-8 in the sources and turned into
// Shift-JIS (code page 932) at compile time: sj<"直線">() is a string_view
// of the Shift-JIS bytes. A character missing from the table fails the build.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/sjis_table.h"

namespace kestrode {

template <std::size_t N>
struct Utf8Literal {
    char text[N];
    consteval Utf8Literal(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
    }
};

template <std::size_t N>
struct SjisBytes {
    char bytes[N] = {};
    std::size_t size = 0;
};

// constexpr, not consteval: clang 14 rejects a consteval call inside a consteval template.
constexpr unsigned short sjis_code(char32_t cp) {
    for (const SjisEntry& e : kSjisTable)
        if (e.code_point == cp) return e.sjis;
    throw "character missing from the Shift-JIS table: run tools/gen_sjis_table.py";
}

template <std::size_t N>
consteval SjisBytes<N> to_sjis(const Utf8Literal<N>& in) {
    SjisBytes<N> out;
    std::size_t i = 0;
    while (i + 1 < N) {
        auto b = static_cast<unsigned char>(in.text[i]);
        if (b < 0x80) {
            out.bytes[out.size++] = static_cast<char>(b);
            ++i;
            continue;
        }
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
        char32_t cp = b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(in.text[i + k]) & 0x3F);
        i += 1 + extra;
        unsigned short code = sjis_code(cp);
        out.bytes[out.size++] = static_cast<char>(code >> 8);
        out.bytes[out.size++] = static_cast<char>(code & 0xFF);
    }
    return out;
}

template <Utf8Literal U>
struct SjisConstant {
    static constexpr SjisBytes value = to_sjis(U);
};

template <Utf8Literal U>
constexpr std::string_view sj() {
    return {SjisConstant<U>::value.bytes, SjisConstant<U>::value.size};
}

}  // namespace kestrode
