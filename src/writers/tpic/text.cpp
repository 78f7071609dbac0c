// Texts: a \makebox for one line, a minipage of the box's width for a
// paragraph, placed with \put and turned with rt about the box's centre.
#include "elements/names.h"
#include "text/sjis.h"
#include "writers/tpic/tpic_writer.h"

namespace kestrode {

void TpicWriter::draw_text(const TextElement& text) {
    const ConverterOptions& o = ctx_.options;
    if (o.comments) {
        comment_start();
        out_.line(sj<"(20)文字列(">(), kDirectionNames[text.direction]);
        if (text.direction == kUnknownDirection) out_.line(":", text.direction_byte);
        out_.put(")\n");
    }
    // Leaves before the first rt is written, so no turn is left open.
    if (text.omitted || text.cut) return;

    Point centre = text.centre;
    // Degrees to radians: 90 gives 1.570796.
    double angle = kDirectionTurn[text.direction] * 3.141592 / 180.0;
    bool turned = angle != 0.0 && !o.plain_tpic;
    bool m = o.latex_scalable;

    if (turned) {
        if (m) {
            write_centre(centre);
            out_.line(indent(), "\\special{rt \\the\\DRHi\\space\\the\\DRHii\\space", Fixed{angle, 4},
                      "}%\n");
        } else {
            out_.line(indent(), "\\special{rt ", centre.x, " ", centre.y, " ", Fixed{angle, 4}, "}%\n");
        }
    }

    Point p1 = text.trimmed_low, p2 = text.trimmed_high;
    if (text.one_line) {
        // The empty makebox centres the line on the middle of the trimmed box. Its y is negated
        // because \put counts upwards: a box from y 100 to 300 is put at -200.
        int16_t px = half16(add16(p1.x, p2.x));
        int16_t py = half16(add16(p1.y, p2.y));
        out_.line(indent(), "\\put(", px, ",", neg16(py), "){\\makebox(0,0){");
        copy_text(text.bytes);
        out_.put("}}%\n");
    } else {
        int16_t w, px, py;
        // The turn makes the box's height the line width, so the minipage is laid out unturned
        // with its middle on the box's. For x 100 to 300 and y 0 to 1000, w is 1000 and px is (400
        // - 1000) / 2 = -300, so it spans -300 to 700 around 200.
        if (text.direction == kVertical) {
            w = sub16(p2.y, p1.y);
            px = half16(sub16(add16(p1.x, p2.x), w));
            py = centre.y;
        } else {
            w = sub16(p2.x, p1.x);
            px = p1.x;
            py = half16(add16(p1.y, p2.y));
        }
        out_.line(indent(), "\\put(", px, ",", neg16(py), "){%\n");
        if (m) {
            // Milli-inches to whole points, the fraction dropped: 1000 gives 72.
            auto points = static_cast<int64_t>(w / 1000.0 * 72.27);
            out_.line(indent(), "\\DRHcomp{\\DRHi}{", Unsigned16{as_u16(points)}, "}%\n");
            out_.line(indent(), "\\begin{minipage}{\\the\\DRHi pt}%\n");
        } else {
            out_.line(indent(), "\\begin{minipage}{", Fixed{w / 1000.0, 3}, "in}%\n");
        }
        copy_text(text.bytes);
        // The last brace closes the one opened by \put.
        out_.line("\n", indent(), "\\end{minipage}}%\n");
    }

    if (turned) {
        if (m) {
            // The centre is loaded again because the paragraph branch has put the minipage width
            // in \DRHi.
            write_centre(centre);
            out_.line(indent(), "\\special{rt \\the\\DRHi\\space\\the\\DRHii\\space0}%\n");
        } else {
            out_.line(indent(), "\\special{rt ", centre.x, " ", centre.y, " 0}%\n");
        }
    }
}

}  // namespace kestrode
