// The table of outputs: one entry per format, each a small writer of its own.
#include "writers/writers.h"

#include "driver/context.h"
#include "writers/svg/svg_writer.h"
#include "writers/tikz/tikz_writer.h"
#include "writers/tpic/tpic_writer.h"

namespace kestrode {

namespace {

std::unique_ptr<DrawingWriter> make_tpic_writer(Context& ctx) { return std::make_unique<TpicWriter>(ctx); }

struct Output {
    OutputFormat format;
    std::unique_ptr<DrawingWriter> (*make)(Context&);
};

constexpr Output outputs[] = {
    {OutputFormat::tpic, make_tpic_writer},
    {OutputFormat::svg, make_svg_writer},
    {OutputFormat::tikz, make_tikz_writer},
};

}  // namespace

std::unique_ptr<DrawingWriter> make_writer(Context& ctx) {
    for (const Output& o : outputs)
        if (o.format == ctx.options.format) return o.make(ctx);
    return make_tpic_writer(ctx);
}

}  // namespace kestrode
