#include "convert/attributes.h"

#include <string>

#include "driver/context.h"
#include "driver/fatal.h"
#include "drawing/wrap.h"
#include "text/sjis.h"

namespace kestrode {

const std::string_view line_style_specials[7] = {
    "fp", "dt 0.03", "dt 0.06", "da 0.04", "da 0.06", "dt 0.08", "da 0.08",
};

const int16_t pen_widths[3] = {6, 12, 18};

const std::string_view width_names[3] = {sj<"細線">(), sj<"中太">(), sj<"太線">()};

const std::string_view colour_names[7] = {
    sj<"青">(), sj<"赤">(), sj<"紫">(), sj<"緑">(), sj<"水">(), sj<"黄">(), sj<"黒白">(),
};

uint16_t decode_colour(int packed) {
    return static_cast<uint16_t>((static_cast<uint16_t>(static_cast<uint16_t>(packed) >> 4) - 1u) & 15u);
}

uint16_t decode_width(int packed) {
    return static_cast<uint16_t>((static_cast<uint16_t>(packed) - 1u) & 15u);
}

void fail_invalid_value(std::string_view label, int16_t value) {
    std::string message(sj<"! ">());
    message += label;
    message += sj<" に関して不正な値が指定されました(">();
    message += std::to_string(value);
    message += ")\n";
    throw FatalError(message, false);
}

ElementAttributes read_attributes(Context& ctx, std::string_view kind_label,
                                  std::string_view width_label) {
    int kind = ctx.input.byte();
    int packed = ctx.input.byte();
    ElementAttributes a;
    a.kind = static_cast<uint16_t>(kind);
    a.colour = decode_colour(packed);
    a.width = decode_width(packed);
    if (a.kind >= 7) fail_invalid_value(kind_label, static_cast<int16_t>(a.kind));
    if (a.colour >= 7) fail_invalid_value(sj<"色">(), static_cast<int16_t>(a.colour));
    if (a.width >= 3) fail_invalid_value(width_label, static_cast<int16_t>(a.width));
    return a;
}

void set_pen(Context& ctx, uint16_t width) {
    int16_t w = pen_widths[width];
    if (w == ctx.last_pen_width) return;
    ctx.out.line(ctx.indent(), "\\special{pn ", w, "}%");
    if (ctx.options.comments)
        ctx.out.line(" ", width_names[width], "\n");
    else
        ctx.out.put('\n');
    ctx.last_pen_width = w;
}

}  // namespace kestrode
