// The characters of a text: Shift-JIS in, Shift-JIS out, byte by byte.
// Control runs become one paragraph break, half-width katakana are widened,
// two-byte characters pass whole; nothing is escaped for TeX, so markup
// typed into a drawing takes effect.
#include "driver/context.h"
#include "text/sjis.h"
#include "text/text_element.h"

namespace kestrode {

namespace {

// Full-width forms of the half-width katakana 0xA0 to 0xDF (0xA0, which has
// no character of its own, gives the ideographic space).
constexpr std::string_view halfwidth_kana_table = sj<
    "　。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソ"
    "タチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜">();
static_assert(halfwidth_kana_table.size() == 128);

bool is_control(int c) { return c < 0x20; }  // -1, the end of the file, too

}  // namespace

void copy_text(Context& ctx, uint16_t length) {
    DrawingReader& in = ctx.input;
    Writer& out = ctx.out;
    ctx.spend(length);
    int32_t left = length;
    while (left > 0) {
        int c = in.byte();
        --left;
        if (is_control(c)) {
            while (left > 0) {
                int next = in.byte();
                if (!is_control(next)) {
                    in.unread();
                    break;
                }
                --left;
            }
            out.put("%\n\n");
        } else if (c >= 0xA0 && c <= 0xDF) {
            out.put(halfwidth_kana_table.substr(static_cast<std::size_t>(c - 0xA0) * 2, 2));
        } else if (c >= 0x81 && c <= 0xFC) {
            // The trail byte is never classed. A lead byte whose trail lies past
            // the end of the file is dropped: alone it would swallow the "}"
            // that closes the box.
            int trail = in.byte();
            if (trail >= 0) {
                out.put(static_cast<char>(c));
                out.put(static_cast<char>(trail));
            }
            --left;
        } else {
            out.put(static_cast<char>(c));
        }
    }
}

}  // namespace kestrode
