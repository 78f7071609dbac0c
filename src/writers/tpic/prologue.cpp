// The six summary lines that open every output, and with -m the picture.
#include "text/sjis.h"
#include "writers/tpic/tpic_writer.h"

namespace kestrode {

void TpicWriter::begin_drawing(const DrawingInfo& info) {
    // Images are named from the drawing's name; a batch run gives each
    // drawing a stem of its own so that no two drawings share image names.
    naming_.name = std::string(info.base_name);
    if (!ctx_.output_stem.empty()) {
        std::size_t dot = naming_.name.find('.');
        naming_.name = ctx_.output_stem + (dot == std::string::npos ? "" : naming_.name.substr(dot));
    }
    out_.line(sj<"% 変換元ファイル : ">(), info.base_name, "\n");
    out_.line(sj<"%         見出し : ">(), info.title, "\n");
    out_.line(sj<"%     図形要素数 : ">(), Padded{info.element_count, 6}, "\n");
    out_.line(sj<"%       図形領域 : (">(), Padded{info.low.x, 5}, ",", Padded{info.low.y, 5},
              ") - (", Padded{info.high.x, 5}, ",", Padded{info.high.y, 5}, ") [milli-inch]\n");
    out_.line(sj<"%         拡大率 : ">(), Padded{info.scale, 6}, "/1000\n");
    out_.line(sj<"%       シフト量 : (">(), Padded{info.shift_x, 5}, ",", Padded{info.shift_y, 5},
              ") [milli-inch]\n%\n");
    if (ctx_.options.latex_scalable)
        out_.line("\\begin{picture}(", info.high.x, ",", info.high.y, ")(0,-", info.high.y, ")%\n");
}

void TpicWriter::end_drawing() {
    if (ctx_.options.latex_scalable) out_.put("\\end{picture}%\n");
}

}  // namespace kestrode
