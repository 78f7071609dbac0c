// TeX's memory. pTeX, upTeX, pdfTeX and XeTeX hold a figure in a main
// memory of fixed size, and one picture is one box until the page is
// shipped out. The largest figure the tightest of them holds (upLaTeX,
// measured by bench/tex_limits.cpp) is stated here in polylines of 100
// vertices and in one-line texts; a drawing's load is its share of
// each, added. Past one, the picture is not likely to fit, and the user
// hears so with the ways past: LuaLaTeX, or more memory through a texmf.cnf.
#include "text/sjis.h"
#include "writers/tikz/tikz_writer.h"

namespace kestrode {

namespace {

constexpr long kPolylines = 1187;  // of 100 vertices
constexpr long kTexts = 6670;      // one-line
// A polyline's literals: its 100 vertices, the stroke and a setting.
constexpr long kPolylineOperations = 102;

}  // namespace

void TikzWriter::warn_if_too_large() {
    double load = static_cast<double>(tex_operations_) / static_cast<double>(kPolylines * kPolylineOperations) +
                  static_cast<double>(tex_nodes_) / static_cast<double>(kTexts);
    if (load <= 1) return;
    // One line, headed like every other warning, so that scripts find it;
    // a batch (which sets output_stem) heads its drawing's lines itself.
    Writer& err = ctx_.err;
    if (ctx_.output_stem.empty()) {
        err.put_verbatim(ctx_.input_path);
        err.put_verbatim(": ");
    }
    err.put(sj<"警告: TikZ 出力は 1 つの図として大きく、upLaTeX などメモリーが固定の TeX では"
               "足りなくなるおそれがあります (収まるのは 100 頂点の連続直線でおよそ ">());
    err.line(kPolylines, sj<" 本、1 行の文字列でおよそ ">(), kTexts, sj<" 個まで)。">());
    err.put(sj<"LuaLaTeX で組むか、TEXMFCNF に指した texmf.cnf で extra_mem_top と extra_mem_bot を"
               "大きくして下さい (README の「Limits」)\n">());
}

}  // namespace kestrode
