// The drawing as the decoder hands it on: one typed element at a time.
//
// A broken drawing can need more work than its size allows; the element
// being read when that happens comes with `cut` set, holding only what was
// read before, and the run ends after it.
//
// Every coordinate here is mapped already (drawing units to milli-inches
// with -x/-y/-z), with the origin at the figure's upper left and y growing
// downward. Attribute values are checked before an element is made, so a
// writer may index its tables with them. Nothing here owns file data: spans
// and views are valid for the one call that receives them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kestrode {

struct ImageBitmap;

struct Point {
    int16_t x = 0;
    int16_t y = 0;
};

// Line kinds (record +4 of lines, polylines and arcs).
enum LineKind : uint16_t {
    kSolid = 0,       // 実線
    kDotted1 = 1,     // 点線１, tpic dt 0.03
    kDotted2 = 2,     // 点線２, tpic dt 0.06
    kChain = 3,       // 一点鎖線, tpic da 0.04
    kDoubleChain = 4, // 二点鎖線, tpic da 0.06
    kUser1 = 5,       // ユーザー１, tpic dt 0.08
    kUser2 = 6,       // ユーザー２, tpic da 0.08
};

// Point kinds (record +4 of points).
enum PointKind : uint16_t {
    kDisc = 0,      // ●
    kSquare = 1,    // ■
    kTriangle = 2,  // ▲
    kPlus = 3,      // ＋
    kCircle = 4,    // ○
    kOpenTriangle = 5,  // △
    kCross = 6,     // ×
};

// Colours: 青 赤 紫 緑 水 黄 黒白.
enum Colour : uint16_t { kBlue = 0, kRed, kPurple, kGreen, kCyan, kYellow, kBlack };

struct ElementAttributes {
    uint16_t kind = 0;    // line kind or point kind, 0 to 6
    uint16_t colour = 0;  // 0 to 6
    uint16_t width = 0;   // pen 0 to 2 (6, 12, 18 milli-inches); a point's size
};

// What the summary lines show, and the figure's extent.
struct DrawingInfo {
    std::string_view base_name;  // the name the drawing was opened under, without directories
    std::string_view title;      // Shift-JIS, at most 93 bytes
    int16_t element_count = 0;
    Point low, high;             // extent, mapped
    int16_t scale = 1000, shift_x = 0, shift_y = 0;
    bool info_only = false;      // -i: no element and no end_drawing follow
};

// Kind 1 (a straight line, two vertices) or 6 (a polyline).
struct PathElement {
    int16_t record_kind = 1;
    ElementAttributes attributes;
    std::span<const Point> vertices;  // as read: repeated vertices are kept
    bool cut = false;                 // no vertex was read
};

// Kind 0.
struct PointElement {
    ElementAttributes attributes;  // width is the size: 小 中 大
    Point centre;
    int16_t radius = 0;  // the tpic circle's radius: 2, 4, 6 scaled, without the factor 2
};

// Kind 4: an arc, circle or ellipse. Angles are whole degrees as stored;
// start and end are directions seen from the centre, from the +x axis
// towards +y, which points down: clockwise on the page, as tpic's ar draws
// them. A positive turn is clockwise on the page too.
struct ArcElement {
    ElementAttributes attributes;
    Point centre;
    int16_t rx = 0, ry = 0;  // scaled like coordinates, without the shift
    int16_t start = 0, end = 0, turn = 0;
};

// Kind 10: closed areas shaded with one grey level.
struct FillElement {
    uint16_t shade = 0;   // reduced shade code 0 to 10, an index of tpic's levels
    uint16_t colour = 0;  // 0 to 6
    bool omitted = false; // -f: no outline was read
    // The run ends within this fill: the last outline listed, if any, was
    // being read and has no vertices.
    bool cut = false;
    std::span<const Point> vertices;      // every outline's vertices, one after the other
    std::span<const std::size_t> starts;  // where each outline begins in `vertices`

    std::size_t outline_count() const { return starts.size(); }
    std::span<const Point> outline(std::size_t k) const {
        std::size_t end = k + 1 < starts.size() ? starts[k + 1] : vertices.size();
        return vertices.subspan(starts[k], end - starts[k]);
    }
};

// tpic's grey for a reduced shade code: 0 white, 1 black.
inline constexpr double kShadeGrey[11] = {1.0, 0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};

// The bytes of a text, a window on the drawing file that obeys its
// end-of-file rule: a byte outside the file reads as -1 (a control byte).
struct TextBytes {
    const unsigned char* file = nullptr;
    int64_t file_size = 0;
    int64_t start = 0;    // file offset of the first byte; may lie outside the file
    uint32_t length = 0;  // bytes in the text

    // Byte i of the text (0 <= i < length): 0 to 255, or -1 outside the file.
    int at(uint32_t i) const {
        int64_t o = start + i;
        return o >= 0 && o < file_size ? file[o] : -1;
    }
};

// Directions of texts.
enum TextDirection : uint16_t {
    kHorizontal = 0,  // 横文書
    kVertical = 1,    // 縦文書
    kVerticalLine = 2,  // 縦１行
    kLineRight = 3,   // 横１行(右)
    kLineLeft = 4,    // 横１行(左), turned 180
    kLineDown = 5,    // 横１行(下), turned 90
    kLineUp = 6,      // 横１行(上), turned -90
    kUnknownDirection = 7,  // a byte outside 0 to 6: placed like 横文書
};
// The turn of each direction in degrees, positive clockwise on the page.
inline constexpr int16_t kDirectionTurn[8] = {0, 90, 90, 0, 180, 90, -90, 0};

// Kind 20.
struct TextElement {
    uint16_t direction = 0;  // TextDirection
    int direction_byte = 0;  // as stored, -1 past the end of the file
    bool one_line = true;    // no line entries: one line centred in its box
    bool omitted = false;    // -a: the bytes were not read
    bool cut = false;        // the bytes were not read: the run ends here
    // The stored box, mapped: low = (xmin, ymin), high = (xmax, ymax).
    Point low, high;
    // The centre the text turns about: the stored box's centre, mapped.
    Point centre;
    // The box as the tpic output places it: the stored box trimmed (direction
    // 1 loses 8 on the right and 16 at the bottom, the others 16 on the
    // right), then mapped.
    Point trimmed_low, trimmed_high;
    TextBytes bytes;
};

// Kind 21.
struct ImageElement {
    Point low, high;  // the rectangle, mapped: (xmin, ymin) and (xmax, ymax)
    int16_t width = 0, rows = 0;  // pixels as stored
    // The decoded bitmap; null when the size is negative or the writer
    // asked for no bitmaps, or when the element is cut.
    const ImageBitmap* bitmap = nullptr;
    bool cut = false;
};

// Kind 11, opened: its children follow until the matching end_group.
struct GroupElement {
    int64_t record_offset = 0;
    int16_t children = 0;  // as stored
};

}  // namespace kestrode
