// Fills (kind 10): +6 unsigned outline count n, +16 shade code, +17 packed
// byte whose high nibble is colour + 1, +28 n signed words; word * 2 is the
// offset of an outline record from the fill's start. An outline holds an
// unsigned vertex count at +6 and its vertices from +8, as a polyline does.
#include "convert/attributes.h"
#include "convert/converters.h"
#include "driver/context.h"
#include "drawing/wrap.h"
#include "text/sjis.h"

namespace kestrode {

namespace {

constexpr std::string_view shade_levels[11] = {
    "1.0", "0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9",
};

// Codes from 11 on cycle through 2 to 10.
uint16_t reduce_shade(uint16_t s) {
    return s < 11 ? s : static_cast<uint16_t>((static_cast<uint16_t>(s - 2u) % 9u) + 2u);
}

}  // namespace

void convert_fill(Context& ctx) {
    DrawingReader& in = ctx.input;
    int64_t start = in.tell() - 4;
    in.seek(start + 6);
    uint16_t outlines = in.uword();
    in.seek(start + 16);
    int shade_byte = in.byte();
    int packed = in.byte();
    uint16_t colour = decode_colour(packed);
    // A code of -1 (past the end) is 0xFFFF as unsigned.
    uint16_t shade = reduce_shade(static_cast<uint16_t>(shade_byte));
    if (colour >= 7) fail_invalid_value(sj<"色">(), static_cast<int16_t>(colour));

    Writer& out = ctx.out;
    if (ctx.options.comments) {
        ctx.comment_start();
        out.line(sj<"(10)塗りつぶし:">(), colour_names[colour], "\n");
    }
    if (ctx.options.no_fill) return;
    ctx.spend(16 * uint64_t{outlines});  // two lines even for an empty outline
    for (uint32_t k = 0; k < outlines; ++k) {
        in.seek(start + 28 + 2 * int64_t{k});
        int16_t w = in.word();
        in.seek(wrap32(start + 2 * int64_t{w} + 6));
        uint16_t vertices = in.uword();
        out.line(ctx.indent(), "\\special{sh ", shade_levels[shade], "}%\n");
        emit_path(ctx, vertices, true);
        out.line(ctx.indent(), "\\special{ip}%\n");
    }
}

}  // namespace kestrode
