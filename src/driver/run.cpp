#include "driver/run.h"

#include <cstring>
#include <new>

#include "convert/dispatch.h"
#include "driver/context.h"
#include "driver/fatal.h"
#include "drawing/mapping.h"
#include "text/sjis.h"

namespace kestrode {

void fail_out_of_memory() { throw FatalError(std::string(sj<"! メモリーが足りません\n">()), true); }

void print_usage(Writer& err, const std::string& program_name) {
    err.put(sj<"\n 花子 Ver1 (.DRH 形式) => LaTeX + tpic 図形コンバータ\n">());
    err.put("                Ver 1.5 <Aug. 12 1993>\n\n");
    err.line(" Usage : ", program_name, " [-option(s)] DRHfile\n");
    err.put(sj<"      -xnnn : 図形を X 方向に nnn [milli-inch] シフト\n"
               "      -ynnn : 図形を Y 方向に nnn [milli-inch] シフト\n"
               "      -znnn : 図形を nnn/1000 倍に拡大/縮小\n"
               "      -m    : 図形をLaTeX で拡大/縮小出来るように作成する\n"
               "      -a    : 文字列を書かない\n"
               "      -c    : コメント付加\n"
               "      -f    : 塗りつぶしを行わない\n"
               "      -i    : 図形情報の表示のみ\n"
               "      -t    : dviout/dviprt 独自の機能を使わない\n"
               "      -h -? : ヘルプ\n">());
}

namespace {

// Work allowed for one run: generous for any well-formed drawing (each
// record visited once), bounded for a broken one whose groups share children.
uint64_t work_allowance(int64_t file_size) { return (uint64_t{1} << 24) + 16 * uint64_t(file_size); }

void convert(Context& ctx, const CommandLine& cl) {
    open_drawing(ctx, cl.drawing_name);
    read_header(ctx);
    read_directory(ctx);
    write_prologue(ctx);
    if (ctx.options.info_only) return;
    ctx.depth = 0;
    ctx.image_file_name = ctx.base_name;
    ctx.work_left = work_allowance(ctx.input.size());
    convert_elements(ctx, ctx.top_level, ctx.header.element_count);
    write_epilogue(ctx);
}

}  // namespace

int run(const std::vector<std::string>& args, RunIo& io) {
    std::string program_name = program_name_of(args.empty() ? std::string() : args[0]);
    int status = 0;
    try {
        try {
            CommandLine cl = parse_command_line(args);
            if (cl.help) {
                print_usage(io.err, program_name);
            } else {
                Context ctx(io.out, io.err);
                ctx.options = cl.options;
                ctx.image_directory = io.image_directory;
                convert(ctx, cl);
            }
            io.out.flush();
        } catch (const std::bad_alloc&) {
            fail_out_of_memory();  // any allocation of the run, not only the bitmaps
        }
    } catch (const FatalError& e) {
        status = 1;
        try {
            io.out.flush();
        } catch (const FatalError&) {
            // standard output is lost; the first message stands
        }
        io.err.put(e.message());
        if (e.banner()) print_usage(io.err, program_name);
    }
    if (io.out.failed() && status == 0) status = 1;
    io.err.flush();
    return status;
}

}  // namespace kestrode
