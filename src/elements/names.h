// The drawing program's own Japanese names of attribute values, in
// Shift-JIS, as the comment lines of the TeX outputs show them.
#pragma once

#include <string_view>

#include "text/sjis.h"

namespace kestrode {

inline constexpr std::string_view kColourNames[7] = {
    sj<"青">(), sj<"赤">(), sj<"紫">(), sj<"緑">(), sj<"水">(), sj<"黄">(), sj<"黒白">(),
};
inline constexpr std::string_view kWidthNames[3] = {sj<"細線">(), sj<"中太">(), sj<"太線">()};
inline constexpr std::string_view kPointKindNames[7] = {
    sj<"●">(), sj<"■">(), sj<"▲">(), sj<"＋">(), sj<"○">(), sj<"△">(), sj<"×">(),
};
inline constexpr std::string_view kPointSizeNames[3] = {sj<"小">(), sj<"中">(), sj<"大">()};
// By TextDirection; the last for a byte outside 0 to 6.
inline constexpr std::string_view kDirectionNames[8] = {
    sj<"横文書">(),     sj<"縦文書">(),     sj<"縦１行">(),     sj<"横１行(右)">(),
    sj<"横１行(左)">(), sj<"横１行(下)">(), sj<"横１行(上)">(), sj<"不明">(),
};

}  // namespace kestrode
