#include "drawing/mapping.h"

#include "driver/context.h"
#include "drawing/wrap.h"
#include "text/sjis.h"

namespace kestrode {

void write_prologue(Context& ctx) {
    // An empty directory has no entry to start from: its extent is the
    // drawing's origin, mapped like any corner.
    Point low, high;
    if (!ctx.top_level.empty()) {
        const ElementEntry& first = ctx.top_level.front();
        low = {first.xmin, first.ymin};
        high = {first.xmax, first.ymax};
        for (const ElementEntry& e : ctx.top_level) {
            if (e.xmin < low.x) low.x = e.xmin;
            if (e.ymin < low.y) low.y = e.ymin;
            if (e.xmax > high.x) high.x = e.xmax;
            if (e.ymax > high.y) high.y = e.ymax;
        }
    }
    map_point(ctx, low);
    map_point(ctx, high);

    Writer& out = ctx.out;
    const ConverterOptions& o = ctx.options;
    out.line(sj<"% 変換元ファイル : ">(), ctx.base_name, "\n");
    out.line(sj<"%         見出し : ">(), ctx.header.title, "\n");
    out.line(sj<"%     図形要素数 : ">(), Padded{ctx.header.element_count, 6}, "\n");
    out.line(sj<"%       図形領域 : (">(), Padded{low.x, 5}, ",", Padded{low.y, 5}, ") - (",
             Padded{high.x, 5}, ",", Padded{high.y, 5}, ") [milli-inch]\n");
    out.line(sj<"%         拡大率 : ">(), Padded{o.scale, 6}, "/1000\n");
    out.line(sj<"%       シフト量 : (">(), Padded{o.shift_x, 5}, ",", Padded{o.shift_y, 5},
             ") [milli-inch]\n%\n");
    if (o.latex_scalable)
        out.line("\\begin{picture}(", high.x, ",", high.y, ")(0,-", high.y, ")%\n");
}

void write_epilogue(Context& ctx) {
    if (ctx.options.latex_scalable) ctx.out.put("\\end{picture}%\n");
}

}  // namespace kestrode
