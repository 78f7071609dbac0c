// The command line: options anywhere, values inside the option argument.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrode {

enum class OutputFormat { tpic, tikz, svg };
enum class TextEncoding { utf8, sjis };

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
    OutputFormat format = OutputFormat::tpic;  // --format
    TextEncoding encoding = TextEncoding::utf8;  // --encoding (TikZ)
    bool plain_text = false;  // --plain-text: TeX's special characters escaped
    bool colour = false;      // --color: elements in their colours (TikZ, SVG)
    bool standalone = false;  // --standalone: a whole document (TikZ)
};

struct CommandLine {
    ConverterOptions options;
    std::string drawing_name;                // the last name given
    std::vector<std::string> drawing_names;  // every name given, in order
    std::string program_name;
    std::string output_dir;  // --output-dir: convert every name into it
    int jobs = 0;            // --jobs; 0: one per core
    bool help = false;     // -h, -? or --help: banner, status 0
    bool help_on_stdout = false;  // --help: the banner goes to standard output
    bool version = false;  // --version
    bool strict = false;   // --strict: a damaged drawing gives status 1
    bool force = false;    // --force: outputs replace files kestrode did not write
    bool gallery = true;   // --no-gallery: no HTML pages with --output-dir
};

// The bare program name: behind the last "\" or "/", up to the first ".".
std::string program_name_of(const std::string& path);

// Scans args[1..]; args[0] is the program's own path. Throws FatalError for
// an invalid option or a missing drawing name.
CommandLine parse_command_line(const std::vector<std::string>& args);

}  // namespace kestrode
