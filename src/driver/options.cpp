#include "driver/options.h"

#include "driver/fatal.h"
#include "drawing/wrap.h"
#include "text/sjis.h"

namespace kestrode {

namespace {

// Blanks, one sign, digits; no digits gives 0. Computed in 32 bits and kept
// as its low 16 bits, like the format's own numbers.
int16_t option_value(const std::string& arg) {
    std::size_t i = 2;
    while (i < arg.size() && (arg[i] == ' ' || arg[i] == '\t')) ++i;
    bool negative = false;
    if (i < arg.size() && (arg[i] == '+' || arg[i] == '-')) negative = arg[i++] == '-';
    uint32_t value = 0;
    for (; i < arg.size() && arg[i] >= '0' && arg[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(arg[i] - '0');
    if (negative) value = 0u - value;
    return wrap16(value);
}

}  // namespace

std::string program_name_of(const std::string& path) {
    std::size_t start = path.find_last_of("\\/");
    start = start == std::string::npos ? 0 : start + 1;
    std::size_t end = path.find('.', start);
    return path.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine cl;
    cl.program_name = program_name_of(args.empty() ? std::string() : args[0]);
    for (std::size_t k = 1; k < args.size(); ++k) {
        const std::string& arg = args[k];
        if (arg.empty() || arg[0] != '-') {
            cl.drawing_name = arg;
            continue;
        }
        char letter = arg.size() > 1 ? static_cast<char>(arg[1] | 0x20) : '\0';
        ConverterOptions& o = cl.options;
        switch (letter) {
            case 'x': o.shift_x = option_value(arg); break;
            case 'y': o.shift_y = option_value(arg); break;
            case 'z': o.scale = option_value(arg); break;
            case 'm': o.latex_scalable = true; break;
            case 'a': o.no_text = true; break;
            case 'c': o.comments = true; break;
            case 'f': o.no_fill = true; break;
            case 'i': o.info_only = true; break;
            case 't': o.plain_tpic = true; break;
            case 'h':
            case '?':  // '?' | 0x20 is '?' itself
                cl.help = true;
                return cl;
            default: {
                std::string message(sj<"! オプションが不正です => ">());
                message += arg;
                message += '\n';
                throw FatalError(message, true);
            }
        }
    }
    if (cl.drawing_name.empty()) throw FatalError(std::string(sj<"! DRHfile を指定して下さい\n">()), true);
    return cl;
}

}  // namespace kestrode
