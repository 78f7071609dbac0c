// Graphic records, offsets from the record start:
//
// Point (kind 0): +4 point kind, +5 packed colour/size, +6 x, +8 y.
// Straight line (kind 1): +4 line kind, +5 packed colour/width, +6 x1,
//   +8 y1, +10 x2, +12 y2.
// Arc (kind 4): +4 line kind, +5 packed colour/width, +6 centre x, +8
//   centre y, +10 radius x, +12 radius y, +14 start, +16 end, +18 turn,
//   angles in whole degrees. Read in order without a seek.
// Polyline (kind 6): +4, +5 as a line, +6 unsigned vertex count n, +8 n
//   vertices of x then y.
// Fill (kind 10): +6 unsigned outline count n, +16 shade code, +17 packed
//   byte whose high nibble is colour + 1, +28 n signed words; word * 2 is
//   the offset of an outline record from the fill's start. An outline holds
//   an unsigned vertex count at +6 and its vertices from +8.
#include "decode/attributes.h"
#include "decode/decoder.h"
#include "decode/mapping.h"
#include "decode/records.h"
#include "text/sjis.h"

namespace kestrode {

namespace {

constexpr int16_t point_radii[3] = {2, 4, 6};

// Reads `count` vertices at the stream position into dec.vertices, mapped.
// Charged before anything is reserved; false when the work allowance does
// not reach.
bool read_vertices(Decoder& dec, uint16_t count) {
    if (!dec.can_spend(16 * uint64_t{count})) return false;
    dec.spend(16 * uint64_t{count});
    DrawingReader& in = dec.input;
    const CoordinateMap map(dec);
    Point* p = dec.vertices.grow(count);
    if (in.has(4 * int64_t{count})) {
        // All inside the file: the words straight from its bytes.
        const unsigned char* b = in.data() + in.tell();
        for (uint32_t i = 0; i < count; ++i, ++p, b += 4)
            *p = map.map(DrawingReader::word_at(b), DrawingReader::word_at(b + 2));
        in.seek(in.tell() + 4 * int64_t{count});
        return true;
    }
    for (uint32_t i = 0; i < count; ++i, ++p) {
        int16_t x = in.word();
        *p = map.map(x, in.word());
    }
    return true;
}

// Hands a path on, cut when its vertices could not be read.
void finish_path(Decoder& dec, DrawingWriter& writer, PathElement& e, uint16_t count) {
    dec.vertices.clear();
    if (!read_vertices(dec, count)) {
        e.cut = true;
        writer.draw_path(e);
        dec.fail_work_limit();
    }
    e.vertices = dec.vertices.view();
    writer.draw_path(e);
}

// Codes from 11 on cycle through 2 to 10.
uint16_t reduce_shade(uint16_t s) {
    return s < 11 ? s : static_cast<uint16_t>((static_cast<uint16_t>(s - 2u) % 9u) + 2u);
}

}  // namespace

void read_point(Decoder& dec, DrawingWriter& writer) {
    PointElement e;
    e.attributes = read_attributes(dec, sj<"点種">(), sj<"点サイズ">());
    e.centre.x = dec.input.word();
    e.centre.y = dec.input.word();
    map_point(dec, e.centre);
    // No factor 2 and no shift, unlike a mapped coordinate.
    int32_t product = wrap32(int64_t{point_radii[e.attributes.width]} * dec.ctx.options.scale);
    e.radius = wrap16(div32(product, dec.header.unit));
    writer.draw_point(e);
}

void read_line(Decoder& dec, DrawingWriter& writer) {
    PathElement e;
    e.record_kind = 1;
    e.attributes = read_attributes(dec, sj<"線種">(), sj<"線幅">());
    DrawingReader& in = dec.input;
    if (in.has(8) && dec.can_spend(32)) [[likely]] {
        // The commonest element, its two vertices straight from the file.
        dec.spend(32);
        const unsigned char* b = in.data() + in.tell();
        const CoordinateMap map(dec);
        const Point v[2] = {map.map(DrawingReader::word_at(b), DrawingReader::word_at(b + 2)),
                            map.map(DrawingReader::word_at(b + 4), DrawingReader::word_at(b + 6))};
        in.seek(in.tell() + 8);
        e.vertices = v;
        writer.draw_path(e);
        return;
    }
    finish_path(dec, writer, e, 2);
}

void read_polyline(Decoder& dec, DrawingWriter& writer) {
    PathElement e;
    e.record_kind = 6;
    e.attributes = read_attributes(dec, sj<"線種">(), sj<"線幅">());
    finish_path(dec, writer, e, dec.input.uword());
}

void read_arc(Decoder& dec, DrawingWriter& writer) {
    ArcElement e;
    e.attributes = read_attributes(dec, sj<"線種">(), sj<"線幅">());
    DrawingReader& in = dec.input;
    e.centre.x = in.word();
    e.centre.y = in.word();
    map_point(dec, e.centre);
    e.rx = scale_length(dec, in.word());
    e.ry = scale_length(dec, in.word());
    e.start = in.word();
    e.end = in.word();
    e.turn = in.word();
    writer.draw_arc(e);
}

void read_fill(Decoder& dec, DrawingWriter& writer) {
    DrawingReader& in = dec.input;
    int64_t start = in.tell() - 4;
    in.seek(start + 6);
    uint16_t outlines = in.uword();
    in.seek(start + 16);
    int shade_byte = in.byte();
    int packed = in.byte();
    FillElement e;
    e.colour = decode_colour(packed);
    // A code of -1 (past the end) is 0xFFFF as unsigned.
    e.shade = reduce_shade(static_cast<uint16_t>(shade_byte));
    if (e.colour >= 7) fail_invalid_value(sj<"色">(), static_cast<int16_t>(e.colour));
    dec.vertices.clear();
    dec.starts.clear();
    if (dec.ctx.options.no_fill) {
        e.omitted = true;
        writer.draw_fill(e);
        return;
    }
    bool whole = dec.can_spend(16 * uint64_t{outlines});
    if (whole) dec.spend(16 * uint64_t{outlines});
    for (uint32_t k = 0; whole && k < outlines; ++k) {
        in.seek(start + 28 + 2 * int64_t{k});
        int16_t w = in.word();
        in.seek(wrap32(start + 2 * int64_t{w} + 6));
        uint16_t vertices = in.uword();
        dec.starts.push_back(dec.vertices.size());
        whole = read_vertices(dec, vertices);
    }
    e.vertices = dec.vertices.view();
    e.starts = dec.starts;
    e.cut = !whole;
    writer.draw_fill(e);
    if (e.cut) dec.fail_work_limit();
}

}  // namespace kestrode
