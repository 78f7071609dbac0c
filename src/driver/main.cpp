// kestrode: converts one Hanako version 1 drawing to TeX with tpic specials.
#include <csignal>
#include <unistd.h>
#include <string>
#include <vector>

#include "driver/locale.h"
#include "driver/run.h"
#include "text/sjis.h"

namespace {

#ifdef __EMSCRIPTEN__
// Inside WebAssembly every standard stream looks like a terminal; the host
// that runs it knows (wasm/host.js).
extern "C" int kestrode_host_isatty(int fd);
bool is_terminal(int fd) { return kestrode_host_isatty(fd) == 1; }
#else
bool is_terminal(int fd) { return ::isatty(fd) == 1; }
#endif

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe shows as a write error, which ends the run quietly with
    // status 1 (not death by the signal), the same in-process and in WebAssembly.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args(argv, argv + argc);
    kestrode::Writer out(1, kestrode::Writer::ErrorMode::fatal,
                         std::string(kestrode::sj<"標準出力">()));
    kestrode::Writer err(2, kestrode::Writer::ErrorMode::remember, "stderr");
    // Messages follow the terminal; the conversion itself never does.
    bool utf8 = kestrode::locale_is_utf8();
    if (utf8) err.transcode_from_sjis(true);
    kestrode::RunIo io{out, err, ""};
    io.utf8_messages = utf8;
    io.err_is_terminal = is_terminal(2);
    return kestrode::run(args, io);
}
