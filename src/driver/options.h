// The command line: options anywhere, values inside the option argument.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrode {

struct ConverterOptions {
    int16_t shift_x = 0;   // -x, milli-inches added to mapped x
    int16_t shift_y = 0;   // -y, milli-inches added to mapped y
    int16_t scale = 1000;  // -z, thousandths
    bool no_text = false;         // -a
    bool comments = false;        // -c
    bool no_fill = false;         // -f
    bool info_only = false;       // -i
    bool latex_scalable = false;  // -m
    bool plain_tpic = false;      // -t
};

struct CommandLine {
    ConverterOptions options;
    std::string drawing_name;
    std::string program_name;
    bool help = false;  // -h or -? was met: banner, status 0
};

// The bare program name: behind the last "\" or "/", up to the first ".".
std::string program_name_of(const std::string& path);

// Scans args[1..]; args[0] is the program's own path. Throws FatalError for
// an invalid option or a missing drawing name.
CommandLine parse_command_line(const std::vector<std::string>& args);

}  // namespace kestrode
