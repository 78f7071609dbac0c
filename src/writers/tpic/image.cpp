// Image record (kind 21), offsets from the record start:
//   +6 xmin, +8 ymin, +10 xmax, +12 ymax   the rectangle, drawing units
//   +26 pixel_width, +28 rows              the bitmap's size
//   +40                                    the packed bitmap
#include "image/image_element.h"

#include "driver/context.h"
#include "drawing/mapping.h"
#include "drawing/wrap.h"
#include "image/bitmap.h"
#include "text/sjis.h"

namespace kestrode {

void convert_image(Context& ctx) {
    DrawingReader& in = ctx.input;
    int64_t start = in.tell() - 4;
    in.seek(start + 6);
    Point p1, p2;
    p1.x = in.word();
    p1.y = in.word();
    p2.x = in.word();
    p2.y = in.word();
    in.seek(start + 26);
    int16_t width = in.word();
    int16_t rows = in.word();
    Writer& out = ctx.out;
    const ConverterOptions& o = ctx.options;

    if (o.comments) {
        ctx.comment_start();
        out.line(sj<"(21)イメージ(">(), width, "x", rows, ")\n");
    }
    if (o.plain_tpic) return;
    if (width < 0 || rows < 0) {
        ctx.err.line(sj<"! イメージの大きさが不正です(">(), width, "x", rows, ")\n");
        return;
    }

    std::string name;
    bool written = false;
    {
        // Charged before the allocation, so that a broken file is refused
        // without first reserving its bitmap. Half a unit a byte: the packed
        // form reaches 28 bitmap bytes a file byte, more than a file earns.
        ctx.spend(bitmap_size(width, rows) / 2);
        ImageBitmap bitmap(width, rows);
        in.seek(start + 40);
        decode_bitmap(in, bitmap);
        if (!next_image_file_name(ctx)) return;
        name = ctx.image_file_name;
        written = write_pbm_file(ctx, name, bitmap);
    }  // the bitmap is released here
    if (!written) return;

    map_point(ctx, p1);
    map_point(ctx, p2);
    int16_t w = sub16(p2.x, p1.x);
    int16_t h = sub16(p2.y, p1.y);
    out.line(ctx.indent(), "\\put(", p1.x, ",", neg16(p2.y), "){%\n");
    out.line(ctx.indent(), "\\makebox(", w, ",", h, ")[lt]{%\n");
    if (o.latex_scalable) {
        auto points = static_cast<int64_t>(w / 1000.0 * 72.27);
        out.line(ctx.indent(), "\\DRHcomp{\\DRHi}{", Unsigned16{as_u16(points)}, "}%\n");
        out.line(ctx.indent(), "\\special{pbmfile=", name, ",hsize=\\the\\DRHi pt}}}%\n");
    } else {
        out.line(ctx.indent(), "\\special{pbmfile=", name, ",hsize=", Fixed{w / 1000.0, 4},
                 "in}}}%\n");
    }
}

}  // namespace kestrode
