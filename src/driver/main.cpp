// kestrode: converts one Hanako version 1 drawing to TeX with tpic specials.
#include <csignal>
#include <string>
#include <vector>

#include "driver/run.h"
#include "text/sjis.h"

int main(int argc, char** argv) {
    // A closed pipe shows as a write error with a message, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args(argv, argv + argc);
    kestrode::Writer out(1, kestrode::Writer::ErrorMode::fatal,
                         std::string(kestrode::sj<"標準出力">()));
    kestrode::Writer err(2, kestrode::Writer::ErrorMode::remember, "stderr");
    kestrode::RunIo io{out, err, ""};
    return kestrode::run(args, io);
}
