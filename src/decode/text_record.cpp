// Text record (kind 20), offsets from the record start:
//   +6 xmin, +8 ymin, +10 xmax, +12 ymax   the box, drawing units
//   +20 entry_count (unsigned)             8-byte entries at +84; 0: one line
//   +22 text_length (unsigned)             text bytes behind the entries
//   +36 direction (byte)                   0 to 6
// The text starts at +84 + 8 * entry_count, the product formed in 16 bits.
#include "decode/decoder.h"
#include "decode/mapping.h"
#include "decode/records.h"

namespace kestrode {

void read_text(Decoder& dec, DrawingWriter& writer) {
    DrawingReader& in = dec.input;
    int64_t start = in.tell() - 4;
    in.seek(start + 6);
    int16_t xmin = in.word(), ymin = in.word(), xmax = in.word(), ymax = in.word();
    in.seek(start + 20);
    uint16_t entry_count = in.uword();
    uint16_t text_length = in.uword();
    in.seek(start + 36);
    TextElement e;
    e.direction_byte = in.byte();
    e.direction = e.direction_byte >= 0 && e.direction_byte <= 6
                      ? static_cast<uint16_t>(e.direction_byte)
                      : static_cast<uint16_t>(kUnknownDirection);
    e.one_line = entry_count == 0;

    e.low = {xmin, ymin};
    e.high = {xmax, ymax};
    e.centre = {half16(add16(xmin, xmax)), half16(add16(ymin, ymax))};
    // The stored box is trimmed before it is mapped: direction 1 loses 8 on
    // the right and 16 at the bottom, every other direction 16 on the right.
    e.trimmed_low = e.low;
    if (e.direction == kVertical)
        e.trimmed_high = {sub16(xmax, 8), sub16(ymax, 16)};
    else
        e.trimmed_high = {sub16(xmax, 16), ymax};
    map_point(dec, e.low);
    map_point(dec, e.high);
    map_point(dec, e.centre);
    map_point(dec, e.trimmed_low);
    map_point(dec, e.trimmed_high);

    if (dec.ctx.options.no_text) {
        e.omitted = true;
    } else if (!dec.can_spend(text_length)) {
        e.cut = true;
        writer.draw_text(e);
        dec.fail_work_limit();
    } else {
        dec.spend(text_length);
        e.bytes.file = in.data();
        e.bytes.file_size = in.size();
        e.bytes.start = wrap32(start + 84 + wrap16(8 * int64_t{entry_count}));
        e.bytes.length = text_length;
        // The writer reads the bytes itself: whether they run out is told here.
        if (text_length > 0 && (e.bytes.start < 0 || e.bytes.start > in.size() - text_length)) in.mark_overrun();
    }
    writer.draw_text(e);
}

}  // namespace kestrode
