#include "decode/attributes.h"

#include <string>

#include "decode/decoder.h"
#include "driver/fatal.h"
#include "text/sjis.h"

namespace kestrode {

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

ElementAttributes read_attributes(Decoder& dec, std::string_view kind_label,
                                  std::string_view width_label) {
    int kind = dec.input.byte();
    int packed = dec.input.byte();
    ElementAttributes a;
    a.kind = static_cast<uint16_t>(kind);
    a.colour = decode_colour(packed);
    a.width = decode_width(packed);
    if (a.kind >= 7) fail_invalid_value(kind_label, static_cast<int16_t>(a.kind));
    if (a.colour >= 7) fail_invalid_value(sj<"色">(), static_cast<int16_t>(a.colour));
    if (a.width >= 3) fail_invalid_value(width_label, static_cast<int16_t>(a.width));
    return a;
}

}  // namespace kestrode
