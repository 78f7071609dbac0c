/*
 * Carries one command line through to its exit status. run parses the arguments, then prints help
 * or the version, hands over to the batch run, or converts a single drawing through a decoder and
 * a writer that share one Context. Failures travel up as FatalError and end in run, which picks
 * status 1 and the text for the error stream. Warnings take another path: they gather in the
 * Context and are printed once the drawing ends, whether it succeeded or not.
 */
#include "driver/run.h"

#include <cstring>
#include <new>

#include "batch/batch.h"
#include "decode/decoder.h"
#include "driver/context.h"
#include "driver/fatal.h"
#include "text/sjis.h"
#include "writers/writers.h"

#ifndef KESTRODE_VERSION
// Must stay a string literal: it is joined to its neighbours by literal concatenation, even inside
// the template argument of sj.
#define KESTRODE_VERSION "0"
#endif

namespace kestrode {

// The message is cut in three so that the name inside it goes through put_name while the text
// around it goes through put. name_at_ + name_size_ must not pass the end of the message, or
// substr throws std::out_of_range, which run does not catch.
void FatalError::write_to(Writer& err) const {
    std::string_view m = message_;
    err.put(m.substr(0, name_at_));
    err.put_name(m.substr(name_at_, name_size_));
    err.put(m.substr(name_at_ + name_size_));
}

void fail_out_of_memory() { throw FatalError(std::string(sj<"! メモリーが足りません\n">()), true); }

void print_usage(Writer& err, const std::string& program_name, bool utf8) {
    if (utf8) err.put(sj<"kestrode " KESTRODE_VERSION ": 花子 Ver1 の図形 (.DRH) を tpic, TikZ, SVG に変換します\n">());
    err.put(sj<"\n 花子 Ver1 (.DRH 形式) => LaTeX + tpic 図形コンバータ\n">());
    err.put("                Ver 1.5 <Aug. 12 1993>\n\n");
    err.put(" Usage : ");
    err.put_name(program_name);  // as the shell gave it, never converted
    err.put(" [-option(s)] DRHfile\n");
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
    err.put(sj<"      --format=tpic|tikz|svg : 出力の形式 (tpic が既定)\n"
               "      --encoding=utf8|sjis   : TikZ 出力の文字コード (utf8 が既定)\n"
               "      --plain-text           : 文字列の TeX 特殊文字をそのまま印字する\n"
               "      --color                : 図形をその色で描く (TikZ, SVG)\n"
               "      --standalone           : 単独で組版できる文書にする (TikZ)\n"
               "      --output-dir=DIR       : 全ての DRHfile を DIR に変換する\n"
               "      --jobs=N               : --output-dir で同時に変換する数\n"
               "      --strict               : 壊れた図形にも終了状態 1 を返す\n"
               "      --force                : --output-dir の他のファイルも置き換える\n"
               "      --no-gallery           : --output-dir に HTML の一覧を書かない\n"
               "      --help                 : ヘルプ (標準出力へ)\n"
               "      --version              : 版の表示\n">());
}

void write_warnings(const Context& ctx) {
    for (const std::string& warning : ctx.warnings) {
        ctx.err.put_verbatim(ctx.input_path);
        ctx.err.line(": ", warning, "\n");
    }
}

void convert_drawing(Context& ctx, const std::string& drawing_name) {
    Decoder dec(ctx);
    std::unique_ptr<DrawingWriter> writer = make_writer(ctx);
    try {
        decode_drawing(dec, drawing_name, *writer);
    } catch (...) {
        write_warnings(ctx);  // before the message that ends the run
        // Rethrows the same exception, so run can still tell std::bad_alloc from FatalError.
        throw;
    }
    write_warnings(ctx);
}

int run(const std::vector<std::string>& args, RunIo& io) {
    // args may be empty, so args[0] is read only after the test.
    std::string program_name = program_name_of(args.empty() ? std::string() : args[0]);
    io.out.explain_errors(io.utf8_messages);
    int status = 0;
    try {
        try {
            // The first test below that holds decides: help goes before the version, and both go
            // before a batch run or a conversion.
            CommandLine cl = parse_command_line(args);
            if (cl.help && cl.help_on_stdout) {
                io.out.transcode_from_sjis(io.utf8_messages);
                print_usage(io.out, program_name, io.utf8_messages);
                io.out.flush();
                io.out.transcode_from_sjis(false);
            } else if (cl.help) {
                print_usage(io.err, program_name, io.utf8_messages);
            } else if (cl.version) {
                io.out.put("kestrode " KESTRODE_VERSION "\n");
            } else if (!cl.output_dir.empty()) {
                status = run_batch(cl, io);
            } else if (cl.options.format != OutputFormat::tpic && cl.drawing_names.size() > 1) {
                // Only tpic keeps the format's rule that the last name wins:
                // a TikZ or SVG file holds one drawing, and the rest would be lost.
                std::string m(sj<"! TikZ と SVG は一度に一つの図形を変換します(">());
                m += std::to_string(cl.drawing_names.size());
                m += sj<" 個の図形は --output-dir=DIR で変換します)\n">();
                throw FatalError(m, false);
            } else {
                Context ctx(io.out, io.err);
                // The settings go in before convert_drawing, which builds the decoder and the
                // writer from this context.
                ctx.options = cl.options;
                ctx.utf8_messages = io.utf8_messages;
                ctx.image_directory = io.image_directory;
                convert_drawing(ctx, cl.drawing_name);
                // write_warnings leaves the list in place, so it can still be tested here. With
                // --strict, one warning gives status 1 although the drawing was converted to its
                // end.
                if (cl.strict && !ctx.warnings.empty()) status = 1;
            }
            io.out.flush();
        } catch (const std::bad_alloc&) {
            // Thrown from the inner handler so that the outer try catches it; a FatalError handler
            // beside this one would not see it.
            fail_out_of_memory();  // any allocation of the run, not only the bitmaps
        }
    } catch (const FatalError& e) {
        status = 1;
        try {
            // Sends out what was converted before the failure, ahead of the message.
            io.out.flush();
        } catch (const FatalError&) {
            // standard output is lost; the first message stands
        }
        // A quiet error still gives status 1, just without text. Otherwise banner() decides about
        // the usage text outside UTF-8 and usage() within it, where other errors get a one-line
        // hint instead.
        if (!e.quiet()) {
            e.write_to(io.err);
            if (!io.utf8_messages) {
                if (e.banner()) print_usage(io.err, program_name, false);
            } else if (e.usage()) {
                print_usage(io.err, program_name, true);
            } else {
                io.err.put(sj<"使い方は kestrode --help で表示します\n">());
            }
        }
    }
    // Catches a failed output that reached here without an exception; a nonzero status, such as
    // one from run_batch, is kept.
    if (io.out.failed() && status == 0) status = 1;
    io.err.flush();
    return status;
}

}  // namespace kestrode
