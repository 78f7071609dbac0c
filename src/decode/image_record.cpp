// Image record (kind 21), offsets from the record start:
//   +6 xmin, +8 ymin, +10 xmax, +12 ymax   the rectangle, drawing units
//   +26 pixel_width, +28 rows              the bitmap's size
//   +40                                    the packed bitmap
#include "decode/bitmap_decode.h"
#include "decode/decoder.h"
#include "decode/mapping.h"
#include "decode/records.h"
#include "image/bitmap.h"
#include "text/sjis.h"

namespace kestrode {

void read_image(Decoder& dec, DrawingWriter& writer) {
    DrawingReader& in = dec.input;
    int64_t start = in.tell() - 4;
    in.seek(start + 6);
    ImageElement e;
    e.low.x = in.word();
    e.low.y = in.word();
    e.high.x = in.word();
    e.high.y = in.word();
    in.seek(start + 26);
    e.width = in.word();
    e.rows = in.word();
    map_point(dec, e.low);
    map_point(dec, e.high);

    if (!writer.wants_bitmaps()) {
        writer.draw_image(e);
        return;
    }
    if (e.width < 0 || e.rows < 0) {
        dec.ctx.err.line(sj<"! イメージの大きさが不正です(">(), e.width, "x", e.rows, ")\n");
        writer.draw_image(e);
        return;
    }
    // Charged before the allocation, so that a broken file is refused
    // without first reserving its bitmap. Half a unit a byte: the packed
    // form reaches 28 bitmap bytes a file byte, more than a file earns.
    if (!dec.can_spend(bitmap_size(e.width, e.rows) / 2)) {
        e.cut = true;
        writer.draw_image(e);
        dec.fail_work_limit();
    }
    dec.spend(bitmap_size(e.width, e.rows) / 2);
    ImageBitmap bitmap(e.width, e.rows);  // released when the element is done
    in.seek(start + 40);
    decode_bitmap(in, bitmap);
    e.bitmap = &bitmap;
    writer.draw_image(e);
}

}  // namespace kestrode
