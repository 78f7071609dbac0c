// The picture's frame: the six summary lines as TeX comments, with
// --standalone the document around the picture, and at the top of the
// picture the unit, the path macros and the styles.
//
// Restyling and scaling, without editing the figure:
//   \renewcommand\kestrodescale{0.5}   before \input: positions, radii,
//       text box widths and images scale; pens, dashes and texts keep
//       their size (the default is \providecommand'ed to 1).
//   \providecolor{kestrode red}{...}   colours are \providecolor'ed.
//   \pgfkeys{/kestrode/restyle/.style={/kestrode/thick/.code={...}}}
//       is applied after the picture's own keys, so it overrides them.
#include "elements/wrap.h"
#include "text/sjis.h"
#include "text/text_units.h"
#include "writers/common/geometry.h"
#include "writers/tikz/tikz_styles.h"
#include "writers/tikz/tikz_writer.h"

namespace kestrode {

TikzWriter::TikzWriter(Context& ctx)
    : ctx_(ctx), out_(ctx.out), sjis_(ctx.options.encoding == TextEncoding::sjis),
      colours_(ctx.options.colour), to_utf8_(sjis_ ? nullptr : std::make_unique<Cp932ToUtf8>()),
      text_forms_(ctx.options.plain_text, to_utf8_.get()) {}

TikzWriter::~TikzWriter() = default;

std::unique_ptr<DrawingWriter> make_tikz_writer(Context& ctx) { return std::make_unique<TikzWriter>(ctx); }

void TikzWriter::put_line_text(std::string_view sjis) {
    scratch2_.clear();
    if (sjis_) {
        // Whole characters only: a lead byte without its trail would take
        // the line's end with it.
        for (std::size_t i = 0; i < sjis.size(); ++i) {
            auto b = static_cast<unsigned char>(sjis[i]);
            if (is_sjis_lead(b) && i + 1 < sjis.size() && is_sjis_trail(static_cast<unsigned char>(sjis[i + 1]))) {
                scratch2_.append(sjis.substr(i++, 2));
            } else if (b >= 0x20 && b < 0x7F) {
                scratch2_.push_back(static_cast<char>(b));
            } else if (b >= 0xA1 && b <= 0xDF) {
                const unsigned joined = i + 1 < sjis.size() ? joined_kana(b, static_cast<unsigned char>(sjis[i + 1])) : 0;
                if (joined != 0) {
                    scratch2_.push_back(static_cast<char>(joined >> 8));
                    scratch2_.push_back(static_cast<char>(joined & 255));
                    ++i;
                } else {
                    scratch2_.append(widened_kana(b));
                }
            } else {
                scratch2_.push_back(' ');
            }
        }
    } else {
        to_utf8_->append(scratch2_, sjis);
        put_utf8_line();
        return;
    }
    out_.put(scratch2_);
}

void TikzWriter::put_utf8_line() {
    for (char& c : scratch2_)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    // LuaTeX stops at a U+FFFD even in a comment.
    for (std::size_t at; (at = scratch2_.find("\xEF\xBF\xBD")) != std::string::npos;) {
        scratch2_[at] = '?';  // not replace(): GCC 12 warns of an overlap there
        scratch2_.erase(at + 1, 2);
    }
    out_.put(scratch2_);
}

void TikzWriter::put_file_name(std::string_view name) {
    if (!is_utf8(name)) return put_line_text(name);
    if (sjis_) return put_line_text(utf8_to_cp932(name));
    scratch2_.assign(name);
    put_utf8_line();
}

void TikzWriter::comment(std::string_view label, uint16_t colour) {
    out_.put("% ");
    put_line_text(label);
    if (colour < 7) put_line_text(kColourNames[colour]);
    out_.put('\n');
}

void TikzWriter::begin_drawing(const DrawingInfo& info) {
    put_line_text(sj<"% 変換元ファイル : ">());
    put_file_name(info.base_name);
    out_.put('\n');
    put_line_text(sj<"%         見出し : ">());
    put_line_text(info.title);
    out_.put('\n');
    put_line_text(sj<"%     図形要素数 : ">());
    out_.line(Padded{info.element_count, 6}, "\n");
    put_line_text(sj<"%       図形領域 : (">());
    out_.line(Padded{info.low.x, 5}, ",", Padded{info.low.y, 5}, ") - (", Padded{info.high.x, 5}, ",",
              Padded{info.high.y, 5}, ") [milli-inch]\n");
    put_line_text(sj<"%         拡大率 : ">());
    out_.line(Padded{info.scale, 6}, "/1000\n");
    put_line_text(sj<"%       シフト量 : (">());
    out_.line(Padded{info.shift_x, 5}, ",", Padded{info.shift_y, 5}, ") [milli-inch]\n%\n");
    if (info.info_only) return;
    if (ctx_.options.standalone) {
        // pLaTeX needs the driver named for PGF; LuaLaTeX sets Japanese
        // with luatexja.
        out_.put(sjis_ ? "\\documentclass[dvipdfmx,border=2pt]{standalone}\n"
                       : "\\documentclass[border=2pt]{standalone}\n\\usepackage{luatexja}\n");
        out_.put("\\usepackage{tikz}\n\\begin{document}\n");
    }
    stroke_ = colour_ = fill_ = -1;
    strokes_defined_ = 0;
    tex_operations_ = tex_nodes_ = 0;
    out_.put(kPictureSetup);
    write_styles();
    // In a document the picture takes the drawing's extent, as tpic's does,
    // and what reaches past it overlaps the text around. A page of its own
    // grows to hold it all: the nodes (texts, images) count in the bounding
    // box by themselves, the strokes and marks as measured.
    if (ctx_.options.standalone) {
        long x0 = info.low.x, y0 = info.low.y, x1 = info.high.x, y1 = info.high.y;
        ink_.bounds().widen(x0, y0, x1, y1);
        out_.line("\\path (", x0, ",", y0, ") rectangle (", x1, ",", y1, ");%\n");
    } else {
        out_.line("\\path[use as bounding box] (", info.low.x, ",", info.low.y, ") rectangle (", info.high.x, ",",
                  info.high.y, ");%\n");
    }
    picture_open_ = true;
}

void TikzWriter::end_drawing() {
    if (!picture_open_) return;
    out_.put("\\end{tikzpicture}%\n");
    if (ctx_.options.standalone) out_.put("\\end{document}\n");
    picture_open_ = false;
    warn_if_too_large();
}

void TikzWriter::begin_group(const GroupElement& group) {
    if (!ctx_.options.comments) return;
    out_.put("% ");
    put_line_text(sj<"(11)部品(図形数">());
    out_.line(group.children, "):\n");
}

void TikzWriter::end_group() {}

void TikzWriter::unsupported(int16_t kind) {
    if (!ctx_.options.comments) return;
    out_.put("% ");
    put_line_text(sj<"図形番号(">());
    out_.line(Padded{kind, 2});
    put_line_text(sj<") => 未対応">());
    out_.put('\n');
}

}  // namespace kestrode
