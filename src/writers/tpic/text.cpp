// Text record (kind 20), offsets from the record start:
//   +6 xmin, +8 ymin, +10 xmax, +12 ymax   the box, drawing units
//   +20 entry_count (unsigned)             8-byte entries at +84; 0: one line
//   +22 text_length (unsigned)             text bytes behind the entries
//   +36 direction (byte)                   0 to 6
// The text starts at +84 + 8 * entry_count, the product formed in 16 bits.
#include "driver/context.h"
#include "drawing/mapping.h"
#include "drawing/wrap.h"
#include "text/sjis.h"
#include "text/text_element.h"

namespace kestrode {

namespace {

// Directions 0 to 6, and a last entry for a byte outside them, which is
// placed unturned like a horizontal document.
constexpr std::string_view direction_names[8] = {
    sj<"横文書">(),     sj<"縦文書">(),     sj<"縦１行">(),     sj<"横１行(右)">(),
    sj<"横１行(左)">(), sj<"横１行(下)">(), sj<"横１行(上)">(), sj<"不明">(),
};
constexpr int16_t direction_angles[8] = {0, 90, 90, 0, 180, 90, -90, 0};

void write_centre(Context& ctx, Point centre) {
    ctx.out.line(ctx.indent(), "\\DRHcomp{\\DRHi}{", centre.x, "}%\n");
    ctx.out.line(ctx.indent(), "\\DRHcomp{\\DRHii}{", centre.y, "}%\n");
}

}  // namespace

void convert_text(Context& ctx) {
    DrawingReader& in = ctx.input;
    int64_t start = in.tell() - 4;
    in.seek(start + 6);
    int16_t xmin = in.word(), ymin = in.word(), xmax = in.word(), ymax = in.word();
    in.seek(start + 20);
    uint16_t entry_count = in.uword();
    uint16_t text_length = in.uword();
    in.seek(start + 36);
    int direction_byte = in.byte();
    std::size_t direction = direction_byte >= 0 && direction_byte <= 6
                                ? static_cast<std::size_t>(direction_byte) : 7;
    Writer& out = ctx.out;
    const ConverterOptions& o = ctx.options;

    if (o.comments) {
        ctx.comment_start();
        out.line(sj<"(20)文字列(">(), direction_names[direction]);
        if (direction == 7) out.line(":", direction_byte);
        out.put(")\n");
    }
    if (o.no_text) return;
    in.seek(wrap32(start + 84 + wrap16(8 * int64_t{entry_count})));

    Point centre{half16(add16(xmin, xmax)), half16(add16(ymin, ymax))};
    map_point(ctx, centre);
    double angle = direction_angles[direction] * 3.141592 / 180.0;
    bool turned = angle != 0.0 && !o.plain_tpic;
    bool m = o.latex_scalable;

    if (turned) {
        if (m) {
            write_centre(ctx, centre);
            out.line(ctx.indent(), "\\special{rt \\the\\DRHi\\space\\the\\DRHii\\space",
                     Fixed{angle, 4}, "}%\n");
        } else {
            out.line(ctx.indent(), "\\special{rt ", centre.x, " ", centre.y, " ", Fixed{angle, 4},
                     "}%\n");
        }
    }

    // The stored box is trimmed before it is mapped: direction 1 loses 8 on
    // the right and 16 at the bottom, every other direction 16 on the right.
    Point p1{xmin, ymin}, p2;
    if (direction == 1)
        p2 = {sub16(xmax, 8), sub16(ymax, 16)};
    else
        p2 = {sub16(xmax, 16), ymax};
    map_point(ctx, p1);
    map_point(ctx, p2);

    if (entry_count == 0) {
        int16_t px = half16(add16(p1.x, p2.x));
        int16_t py = half16(add16(p1.y, p2.y));
        out.line(ctx.indent(), "\\put(", px, ",", neg16(py), "){\\makebox(0,0){");
        copy_text(ctx, text_length);
        out.put("}}%\n");
    } else {
        int16_t w, px, py;
        if (direction == 1) {
            w = sub16(p2.y, p1.y);
            px = half16(sub16(add16(p1.x, p2.x), w));
            py = centre.y;
        } else {
            w = sub16(p2.x, p1.x);
            px = p1.x;
            py = half16(add16(p1.y, p2.y));
        }
        out.line(ctx.indent(), "\\put(", px, ",", neg16(py), "){%\n");
        if (m) {
            auto points = static_cast<int64_t>(w / 1000.0 * 72.27);
            out.line(ctx.indent(), "\\DRHcomp{\\DRHi}{", Unsigned16{as_u16(points)}, "}%\n");
            out.line(ctx.indent(), "\\begin{minipage}{\\the\\DRHi pt}%\n");
        } else {
            out.line(ctx.indent(), "\\begin{minipage}{", Fixed{w / 1000.0, 3}, "in}%\n");
        }
        copy_text(ctx, text_length);
        out.line("\n", ctx.indent(), "\\end{minipage}}%\n");
    }

    if (turned) {
        if (m) {
            write_centre(ctx, centre);
            out.line(ctx.indent(), "\\special{rt \\the\\DRHi\\space\\the\\DRHii\\space0}%\n");
        } else {
            out.line(ctx.indent(), "\\special{rt ", centre.x, " ", centre.y, " 0}%\n");
        }
    }
}

}  // namespace kestrode
