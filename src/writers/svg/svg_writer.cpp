// The SVG document: the XML declaration, the <svg> element sized in inches
// with a viewBox in milli-inches (y downward, as in the drawing) that holds
// the figure's extent and all that is drawn (svg_bounds.h), the title, the
// summary as the document's <desc>, the style sheet, then the elements,
// groups as nested <g>.
//
// With -i the document ends after the summary: a picture of the extent
// with nothing drawn. A drawing that a fatal error cuts short still ends
// with its open groups and the <svg> closed, so the file is always XML.
#include "writers/svg/svg_writer.h"

#include <algorithm>

#include "driver/context.h"
#include "driver/fatal.h"
#include "text/escape.h"
#include "writers/svg/svg_document.h"

namespace kestrode {

namespace svg {

namespace {

// Room around the extent, kept though pens and marks are now measured, so
// that a drawing whose ink stays inside keeps the picture it always had.
constexpr long kMargin = 20;

void put_inches(Writer& out, long mils) { out.put(Fixed{static_cast<double>(mils) / 1000.0, 3}); }

}  // namespace

SvgWriter::SvgWriter(Context& ctx) : ctx_(ctx), out_(ctx.out), comments_(ctx.options.comments) {}

SvgWriter::~SvgWriter() {
    if (!open_) return;
    try {
        while (open_groups_ > 0) end_group();
        out_.put("</svg>\n");
    } catch (...) {
        // The output is failing already; the run reports that error.
    }
}

void SvgWriter::put_escaped(std::string_view utf8) {
    escaped_.clear();
    append_xml_escaped(escaped_, utf8);
    out_.put(escaped_);
}

void SvgWriter::put_sjis(std::string_view sjis) {
    utf8_.clear();
    charset_.append(utf8_, sjis);
    put_escaped(utf8_);
}

void SvgWriter::close(std::string_view tag) {
    if (!comments_) {
        out_.put("/>\n");
        return;
    }
    out_.put("><desc>");
    put_escaped(comment_);
    out_.line("</desc></", tag, ">\n");
}

void SvgWriter::begin_drawing(const DrawingInfo& info) {
    long x0 = long{info.low.x} - kMargin, y0 = long{info.low.y} - kMargin;
    long x1 = std::max(x0, long{info.high.x} + kMargin), y1 = std::max(y0, long{info.high.y} + kMargin);
    if (!info.info_only) measure_.bounds().widen(x0, y0, x1, y1);
    const long w = x1 - x0, h = y1 - y0;
    Writer& out = out_;
    out.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
            " version=\"1.1\" width=\"");
    put_inches(out, w);
    out.put("in\" height=\"");
    put_inches(out, h);
    out.line("in\" viewBox=\"", x0, " ", y0, " ", w, " ", h, "\">\n");
    open_ = true;
    if (!info.title.empty()) {
        out.put("<title>");
        put_sjis(info.title);
        out.put("</title>\n");
    }
    // The summary the tpic output prints as comment lines.
    out.put("<desc>変換元ファイル : ");
    utf8_.clear();
    append_file_name(utf8_, info.base_name, charset_);
    put_escaped(utf8_);
    out.put("\n見出し : ");
    put_sjis(info.title);
    out.line("\n図形要素数 : ", info.element_count, "\n図形領域 : (", info.low.x, ",", info.low.y,
             ") - (", info.high.x, ",", info.high.y, ") [milli-inch]\n拡大率 : ", info.scale,
             "/1000\nシフト量 : (", info.shift_x, ",", info.shift_y, ") [milli-inch]</desc>\n");
    if (info.info_only) {
        out.put("</svg>\n");
        open_ = false;
        return;
    }
    write_style();
}

void SvgWriter::end_drawing() {
    while (open_groups_ > 0) end_group();
    out_.put("</svg>\n");
    open_ = false;
}

void SvgWriter::begin_group(const GroupElement& group) {
    ++open_groups_;
    if (!comments_) {
        out_.put("<g>\n");
        return;
    }
    out_.line("<g><desc>(11)部品(図形数", group.children, "):</desc>\n");
}

void SvgWriter::end_group() {
    if (open_groups_ == 0) return;
    --open_groups_;
    out_.put("</g>\n");
}

void SvgWriter::unsupported(int16_t kind) {
    if (comments_) out_.line("<!-- 図形番号(", Padded{kind, 2}, ") => 未対応 -->\n");
}

}  // namespace svg

std::unique_ptr<DrawingWriter> make_svg_writer(Context& ctx) { return std::make_unique<svg::SvgWriter>(ctx); }

}  // namespace kestrode
