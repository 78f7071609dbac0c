// Texts as TikZ nodes in the boxes the tpic output uses: a one-line text
// centred as \makebox(0,0) centres it, a paragraph in a minipage of the
// box's width at its baseline's left end, both turned by the direction
// about the stored box's centre. Vertical texts go through \KV and \KW,
// which choose vertical writing or the turn when TeX runs.
//
// The characters: normalised Shift-JIS, then with --plain-text TeX's
// special characters escaped, then UTF-8 through iconv or Shift-JIS with
// every byte that begins no character replaced (U+FFFD, written as \KR,
// or 〓); a control run is a
// paragraph break. Each text ends with "%" and a line end, so that a
// trailing backslash cannot take the closing brace.
#include "text/escape.h"
#include "text/sjis.h"
#include "text/text_units.h"
#include "writers/common/geometry.h"
#include "writers/tikz/tikz_styles.h"
#include "writers/tikz/tikz_writer.h"

namespace kestrode {

namespace {

constexpr std::string_view direction_names[8] = {
    sj<"横文書">(),     sj<"縦文書">(),     sj<"縦１行">(),     sj<"横１行(右)">(),
    sj<"横１行(左)">(), sj<"横１行(下)">(), sj<"横１行(上)">(), sj<"不明">(),
};

constexpr std::string_view kMissing = sj<"〓">();
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// Shift-JIS that pTeX reads as it was meant: whole characters, '\n', and
// printable single bytes; anything else becomes 〓 or, for a control
// byte or DEL, nothing.
void append_valid_sjis(std::string& out, std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto b = static_cast<unsigned char>(s[i]);
        if (is_sjis_lead(b)) {
            if (i + 1 < s.size() && is_sjis_trail(static_cast<unsigned char>(s[i + 1])))
                out.append(s.substr(i, 2));
            else
                out.append(kMissing);
            ++i;  // the trail belongs to the lead, valid or not
        } else if (b == '\n' || (b >= 0x20 && b < 0x7F)) {
            out.push_back(static_cast<char>(b));
        } else if (b >= 0x80) {
            out.append(kMissing);
        }
    }
}

}  // namespace

void TikzWriter::append_text(std::string& out, const TextBytes& bytes) {
    scratch2_.clear();
    decode_text(bytes, scratch2_);
    std::string& sjis = scratch_;
    sjis.clear();
    if (ctx_.options.plain_text)
        append_tex_escaped(sjis, scratch2_, true);
    else
        sjis.swap(scratch2_);
    if (sjis_) {  // for UTF-8, iconv replaces what is not code page 932
        append_valid_sjis(out, sjis);
        return;
    }
    scratch2_.clear();
    to_utf8_->append(scratch2_, sjis);
    // LuaTeX stops at a U+FFFD in its input, taking it for a broken sequence.
    std::size_t from = 0;
    for (std::size_t at; (at = scratch2_.find(kReplacement, from)) != std::string::npos; from = at + kReplacement.size()) {
        out.append(scratch2_, from, at - from);
        out.append("\\KR{}");
    }
    out.append(scratch2_, from);
}

void TikzWriter::draw_text(const TextElement& text) {
    std::size_t direction = text.direction < 8 ? text.direction : 7;
    if (ctx_.options.comments) {
        out_.put("% ");
        put_line_text(sj<"(20)文字列(">());
        put_line_text(direction_names[direction]);
        if (direction == 7) out_.line(":", text.direction_byte);
        out_.put(")\n");
    }
    if (text.omitted) return;
    geometry::TextPlacement place = geometry::text_placement(text);
    std::string body;
    append_text(body, text.bytes);

    auto number = [](double v) { return Fixed{v, 2}; };
    if (place.vertical) {
        out_.line(place.one_line ? "\\KV{" : "\\KW{", number(place.turned_at.x), "}{", number(place.turned_at.y), "}{",
                  number(place.column_centre.x), "}{", number(place.column_centre.y), "}{", number(place.width),
                  "}{}{");
    } else {
        out_.line("\\node[kestrode text,", place.one_line ? "anchor=center" : "anchor=base west");
        if (place.turn != 0) out_.line(",rotate=", static_cast<int>(-place.turn));
        out_.line("] at (", number(place.turned_at.x), ",", number(place.turned_at.y), ") {");
        if (!place.one_line) out_.line("\\begin{minipage}{", number(place.width), "\\kestrodeunit}");
    }
    // Control runs as paragraph breaks.
    std::size_t from = 0;
    for (std::size_t nl; (nl = body.find('\n', from)) != std::string::npos; from = nl + 1) {
        out_.put(std::string_view(body).substr(from, nl - from));
        out_.put("%\n\n");
    }
    out_.put(std::string_view(body).substr(from));
    out_.put("%\n");
    if (place.vertical)
        out_.put("}%\n");
    else
        out_.put(place.one_line ? "};\n" : "\\end{minipage}};\n");
}

}  // namespace kestrode
