// Fills: each outline a closed path, shaded and not stroked (sh, pa, ip).
#include "text/sjis.h"
#include "writers/tpic/tpic_writer.h"

namespace kestrode {

namespace {

constexpr std::string_view shade_levels[11] = {
    "1.0", "0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9",
};

}  // namespace

void TpicWriter::draw_fill(const FillElement& fill) {
    if (ctx_.options.comments) {
        comment_start();
        out_.line(sj<"(10)塗りつぶし:">(), kColourNames[fill.colour], "\n");
    }
    if (fill.omitted) return;
    for (std::size_t k = 0; k < fill.outline_count(); ++k) {
        out_.line(indent(), "\\special{sh ", shade_levels[fill.shade], "}%\n");
        if (fill.cut && k + 1 == fill.outline_count()) return;
        emit_path(fill.outline(k), true);
        out_.line(indent(), "\\special{ip}%\n");
    }
}

}  // namespace kestrode
