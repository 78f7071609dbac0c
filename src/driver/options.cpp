// Letters keep the format's own rules: one per argument, either case, the
// value inside the argument, read like atoi. Long options are GNU style:
// "--name=value" or "--name value", a name may be shortened while it stays
// unambiguous, and "--" alone ends the options.
#include "driver/options.h"

#include <charconv>
#include <string_view>

#include "driver/fatal.h"
#include "elements/wrap.h"
#include "text/sjis.h"

namespace kestrode {

namespace {

// Blanks, one sign, digits; no digits gives 0. Computed in 32 bits and kept
// as its low 16 bits, like the format's own numbers.
int16_t option_value(const std::string& arg) {
    // Index 2 is behind the dash and the letter: "-x-50" is read from "-50", and a bare "-x"
    // leaves nothing to read and gives 0.
    std::size_t i = 2;
    while (i < arg.size() && (arg[i] == ' ' || arg[i] == '\t')) ++i;
    bool negative = false;
    if (i < arg.size() && (arg[i] == '+' || arg[i] == '-')) negative = arg[i++] == '-';
    // Unsigned, so that a long run of digits wraps instead of overflowing a signed type: "-z70000"
    // ends as 70000 - 65536 = 4464. The loop stops at the first non-digit, so "12ab" gives 12.
    uint32_t value = 0;
    for (; i < arg.size() && arg[i] >= '0' && arg[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(arg[i] - '0');
    if (negative) value = 0u - value;
    return wrap16(value);
}

// The argument goes in as the name part of the error, which keeps its bytes as typed while the
// text around it may be converted.
[[noreturn]] void fail_option(const std::string& arg) {
    throw FatalError(std::string(sj<"! オプションが不正です => ">()), arg, "\n", true).as_usage();
}

enum class Long { format, encoding, plain_text, color, standalone, output_dir, jobs, help, version, strict, force, no_gallery };

struct LongOption {
    std::string_view name;
    Long id;
    bool takes_value;
};

// No name here begins another, so an exact match is never preceded by an ambiguous one. A new
// entry also needs its case in apply_long.
constexpr LongOption long_options[] = {
    {"format", Long::format, true},         {"encoding", Long::encoding, true},
    {"plain-text", Long::plain_text, false}, {"color", Long::color, false},
    {"standalone", Long::standalone, false}, {"output-dir", Long::output_dir, true},
    {"jobs", Long::jobs, true},             {"help", Long::help, false},
    {"version", Long::version, false},
    {"strict", Long::strict, false},         {"force", Long::force, false},
    {"no-gallery", Long::no_gallery, false},
};

// The option a name stands for: itself, or the one option it begins.
const LongOption* find_long(std::string_view name) {
    const LongOption* found = nullptr;
    for (const LongOption& o : long_options) {
        if (o.name == name) return &o;
        // "form" finds only format, while "for" begins both format and force and so gives null. An
        // empty name, as in "--=x", matches nothing.
        if (!name.empty() && o.name.substr(0, name.size()) == name) {
            if (found != nullptr) return nullptr;  // ambiguous
            found = &o;
        }
    }
    return found;
}

// Applies one long option; `k` moves past a value given as the next argument.
void apply_long(CommandLine& cl, const std::vector<std::string>& args, std::size_t& k) {
    // Bound before `k` moves, so a bad value in the next argument is still reported under the
    // option's own argument.
    const std::string& arg = args[k];
    std::string_view body = std::string_view(arg).substr(2);
    std::size_t eq = body.find('=');
    // Without a "=", eq is npos and substr takes the whole body as the name.
    const LongOption* o = find_long(body.substr(0, eq));
    if (o == nullptr) fail_option(arg);
    std::string value;
    if (o->takes_value) {
        if (eq != std::string_view::npos) {
            value = std::string(body.substr(eq + 1));
        } else {
            // The next argument is taken whatever it looks like: "--output-dir -x" makes "-x" the
            // directory.
            if (k + 1 >= args.size()) fail_option(arg);
            value = args[++k];
        }
    } else if (eq != std::string_view::npos) {
        // A flag refuses a value, even an empty one: "--force=" fails.
        fail_option(arg);
    }
    ConverterOptions& opt = cl.options;
    switch (o->id) {
        case Long::format:
            if (value == "tpic") opt.format = OutputFormat::tpic;
            else if (value == "tikz") opt.format = OutputFormat::tikz;
            else if (value == "svg") opt.format = OutputFormat::svg;
            else fail_option(arg);
            break;
        case Long::encoding:
            if (value == "utf8" || value == "utf-8") opt.encoding = TextEncoding::utf8;
            else if (value == "sjis" || value == "shift-jis") opt.encoding = TextEncoding::sjis;
            else fail_option(arg);
            break;
        case Long::plain_text: opt.plain_text = true; break;
        case Long::color: opt.colour = true; break;
        case Long::standalone: opt.standalone = true; break;
        case Long::output_dir:
            // Refused here so that output_dir is empty only when the option was not given.
            if (value.empty()) fail_option(arg);
            cl.output_dir = value;
            break;
        case Long::jobs: {
            int n = 0;
            auto r = std::from_chars(value.data(), value.data() + value.size(), n);
            // The whole value must be a number: "4x" stops before the end, an empty value or "+4"
            // does not parse, and one too large for int sets ec. 0 is refused too; it stays the
            // default that means one per core.
            if (r.ec != std::errc() || r.ptr != value.data() + value.size() || n < 1 || n > 1024)
                fail_option(arg);
            cl.jobs = n;
            break;
        }
        case Long::help:
            cl.help = true;
            cl.help_on_stdout = true;
            break;
        case Long::version: cl.version = true; break;
        case Long::strict: cl.strict = true; break;
        case Long::force: cl.force = true; break;
        case Long::no_gallery: cl.gallery = false; break;
    }
}

}  // namespace

std::string program_name_of(const std::string& path) {
    std::size_t start = path.find_last_of("\\/");
    start = start == std::string::npos ? 0 : start + 1;
    // The search starts behind the separator, so a dot in a directory does not cut the name:
    // "/opt/a.b/kestrode.exe" gives "kestrode".
    std::size_t end = path.find('.', start);
    return path.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// One pass from left to right: a repeated option overwrites its earlier value, and the first bad
// argument throws.
CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine cl;
    cl.program_name = program_name_of(args.empty() ? std::string() : args[0]);
    bool options_done = false;
    for (std::size_t k = 1; k < args.size(); ++k) {
        const std::string& arg = args[k];
        // The empty test comes before arg[0] is read; an empty argument counts as a name.
        if (options_done || arg.empty() || arg[0] != '-') {
            cl.drawing_name = arg;
            cl.drawing_names.push_back(arg);
            continue;
        }
        if (arg.size() >= 2 && arg[1] == '-') {
            if (arg.size() == 2) {
                options_done = true;
                continue;
            }
            // May advance `k` onto a separate value, which the loop's own step then passes.
            apply_long(cl, args, k);
            // Returns before the check for a drawing name, and later arguments are not looked at,
            // so errors in them go unreported.
            if (cl.help || cl.version) return cl;
            continue;
        }
        // Setting bit 0x20 folds case: 'X' (0x58) becomes 'x' (0x78). A lone "-" gives '\0' and
        // ends in the default case.
        char letter = arg.size() > 1 ? static_cast<char>(arg[1] | 0x20) : '\0';
        ConverterOptions& o = cl.options;
        switch (letter) {
            case 'x': o.shift_x = option_value(arg); break;
            case 'y': o.shift_y = option_value(arg); break;
            case 'z': o.scale = option_value(arg); break;
            // For the flags anything behind the letter is ignored: "-ac" sets no_text alone.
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
            default: fail_option(arg);
        }
    }
    if (cl.drawing_name.empty())
        throw FatalError(std::string(sj<"! DRHfile を指定して下さい\n">()), true).as_usage();
    return cl;
}

}  // namespace kestrode
