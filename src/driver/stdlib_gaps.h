// Two things that the WebAssembly build's C++ library (libc++ 14) lacks,
// standing in only where the standard library's feature macro is missing;
// elsewhere they are the standard library's own.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <type_traits>

namespace kestrode {

#if defined(__cpp_lib_smart_ptr_for_overwrite)
using std::make_unique_for_overwrite;
#else
template <class T>
    requires std::is_unbounded_array_v<T>
std::unique_ptr<T> make_unique_for_overwrite(std::size_t n) {
    return std::unique_ptr<T>(new std::remove_extent_t<T>[n]);
}
#endif

// `value` with `decimals` digits after the point, correctly rounded; returns
// the end of the digits. `last - first` must have room for all of them.
inline char* to_chars_fixed(char* first, char* last, double value, int decimals) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, value, std::chars_format::fixed, decimals).ptr;
#else
    // musl's printf converts exactly too, so the digits are the same.
    int n = std::snprintf(first, static_cast<std::size_t>(last - first), "%.*f", decimals, value);
    if (n < 0) return first;
    return first + (n < last - first ? n : last - first - 1);
#endif
}

}  // namespace kestrode
