// The names the TikZ output gives its styles, and the TeX that defines
// them at the top of every picture.
#pragma once

#include "elements/names.h"

#include <string_view>

namespace kestrode {

// Keys of /kestrode/, by pen, line kind, colour and point kind.
inline constexpr std::string_view kPenKeys[3] = {"thin", "medium", "thick"};
inline constexpr std::string_view kKindKeys[7] = {
    "solid", "dotted", "dotted wide", "chain", "double chain", "user dotted", "user dashed",
};
inline constexpr std::string_view kColourKeys[7] = {"blue", "red", "purple", "green", "cyan", "yellow", "black"};
inline constexpr std::string_view kMarkKeys[7] = {
    "mark disc", "mark square", "mark triangle", "mark plus", "mark circle", "mark open triangle", "mark cross",
};

// 青 赤 紫 緑 水 黄 黒白, Shift-JIS, for the comment lines.

// From \providecommand\kestrodescale to the path macros; the keys follow.
extern const std::string_view kPictureSetup;

// Whether `b` may follow a lead byte in Shift-JIS.
constexpr bool is_sjis_trail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

}  // namespace kestrode
