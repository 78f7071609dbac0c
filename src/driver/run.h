// One whole conversion run, from the command line to the exit status, so
// that tests and the fuzzer can run it in-process.
#pragma once

#include <string>
#include <vector>

#include "driver/output.h"

namespace kestrode {

struct RunIo {
    Writer& out;
    Writer& err;
    std::string image_directory;  // prefix for image files; empty: current directory
    // The locale is UTF-8: text meant for the user on standard output (the
    // usage banner) is converted there too. err converts already.
    bool utf8_messages = false;
    // err is a terminal: a batch run shows its progress line there.
    bool err_is_terminal = false;
};

// Returns the exit status: 0 after a complete conversion, -i or -h; 1 after
// a fatal error or when standard output could not be written.
int run(const std::vector<std::string>& args, RunIo& io);

// The usage banner; for a UTF-8 terminal it opens with a line naming
// kestrode, its version and its outputs.
void print_usage(Writer& err, const std::string& program_name, bool utf8 = false);

class Context;
// One drawing through the decoder and the writer of ctx.options.format.
// Throws FatalError; what was written stays written.
void convert_drawing(Context& ctx, const std::string& drawing_name);

}  // namespace kestrode
