#include <gtest/gtest.h>

#include "driver/fatal.h"
#include "driver/options.h"
#include "text/sjis.h"

using kestrode::CommandLine;
using kestrode::FatalError;
using kestrode::parse_command_line;
using kestrode::sj;

namespace {

CommandLine parse(std::vector<std::string> args) {
    args.insert(args.begin(), "kestrode");
    return parse_command_line(args);
}

std::string failure(std::vector<std::string> args, bool* banner = nullptr) {
    try {
        parse(std::move(args));
    } catch (const FatalError& e) {
        if (banner) *banner = e.banner();
        return e.message();
    }
    return "no failure";
}

}  // namespace

TEST(Options, ValuesAndFlags) {
    struct Case {
        std::vector<std::string> args;
        int x, y, z;
    } cases[] = {
        {{"-x250", "a"}, 250, 0, 1000},
        {{"-X100", "-Y-20", "a"}, 100, -20, 1000},
        {{"-Z500", "a"}, 0, 0, 500},
        {{"-x \t +42", "a"}, 42, 0, 1000},     // blanks, then one sign
        {{"-x", "a"}, 0, 0, 1000},             // no digits
        {{"-xabc", "a"}, 0, 0, 1000},
        {{"-x12abc", "a"}, 12, 0, 1000},       // digits up to the first non-digit
        {{"-x+-5", "a"}, 0, 0, 1000},          // only one sign
        {{"-z0", "a"}, 0, 0, 0},               // never refused
        {{"-z-500", "a"}, 0, 0, -500},
        {{"-x1", "-x2", "a"}, 2, 0, 1000},     // the last value wins
        {{"-x65536", "a"}, 0, 0, 1000},        // low 16 bits of the 32-bit number
        {{"-x32768", "a"}, -32768, 0, 1000},
        {{"-x70000", "a"}, 4464, 0, 1000},
        {{"-x4294967297", "a"}, 1, 0, 1000},   // 32-bit wrap before the 16-bit cut
    };
    for (const Case& c : cases) {
        CommandLine cl = parse(c.args);
        EXPECT_EQ(cl.options.shift_x, c.x) << c.args[0];
        EXPECT_EQ(cl.options.shift_y, c.y) << c.args[0];
        EXPECT_EQ(cl.options.scale, c.z) << c.args[0];
    }
    CommandLine cl = parse({"-M", "-a", "-cf", "-I", "-T", "d"});
    EXPECT_TRUE(cl.options.latex_scalable);
    EXPECT_TRUE(cl.options.no_text);
    EXPECT_TRUE(cl.options.comments);
    EXPECT_FALSE(cl.options.no_fill);  // -cf is -c only
    EXPECT_TRUE(cl.options.info_only);
    EXPECT_TRUE(cl.options.plain_tpic);
}

TEST(Options, DrawingName) {
    EXPECT_EQ(parse({"first", "-c", "second"}).drawing_name, "second");
    // -x takes no separate value: 250 is a name, replaced by the last one.
    CommandLine cl = parse({"-x", "250", "FIG"});
    EXPECT_EQ(cl.options.shift_x, 0);
    EXPECT_EQ(cl.drawing_name, "FIG");
    // The last name being empty counts as no name.
    EXPECT_EQ(failure({"FIG", ""}), sj<"! DRHfile を指定して下さい\n">());
}

TEST(Options, HelpEndsTheScan) {
    for (const char* h : {"-h", "-H", "-?", "-help"}) EXPECT_TRUE(parse({h}).help) << h;
    EXPECT_TRUE(parse({"-h", "-q"}).help);  // later arguments are not looked at
    bool banner = false;
    EXPECT_EQ(failure({"-q", "-h"}, &banner), sj<"! オプションが不正です => -q\n">());
    EXPECT_TRUE(banner);
}

TEST(Options, InvalidOptionsShowTheWholeArgument) {
    for (std::string bad : {"-", "-q", "-query", "-1", "-!x"}) {
        bool banner = false;
        EXPECT_EQ(failure({bad, "FIG"}, &banner),
                  std::string(sj<"! オプションが不正です => ">()) + bad + "\n");
        EXPECT_TRUE(banner);
    }
    bool banner = false;
    EXPECT_EQ(failure({}, &banner), sj<"! DRHfile を指定して下さい\n">());
    EXPECT_TRUE(banner);
}

TEST(Options, ProgramName) {
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"kestrode", "kestrode"},
        {"C:\\TOOLS\\FIGCONV.EXE", "FIGCONV"},
        {"/usr/local/bin/kestrode", "kestrode"},
        {"./build/kestrode.exe", "kestrode"},
        {"a.b\\c.d.e", "c"},   // from the last separator to the first dot after it
        {"dir/", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_command_line({c.path, "-h"}).program_name, c.name) << c.path;
}

TEST(Options, LongOptions) {
    using kestrode::OutputFormat;
    using kestrode::TextEncoding;
    CommandLine cl = parse({"--format=tikz", "--encoding=sjis", "--plain-text", "--color", "--standalone",
                            "--jobs", "3", "--output-dir=out", "A", "B"});
    EXPECT_EQ(cl.options.format, OutputFormat::tikz);
    EXPECT_EQ(cl.options.encoding, TextEncoding::sjis);
    EXPECT_TRUE(cl.options.plain_text && cl.options.colour && cl.options.standalone);
    EXPECT_EQ(cl.jobs, 3);
    EXPECT_EQ(cl.output_dir, "out");
    EXPECT_EQ(cl.drawing_names, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(cl.drawing_name, "B");  // the last name wins outside --output-dir

    EXPECT_EQ(parse({"--format", "svg", "F"}).options.format, OutputFormat::svg);
    EXPECT_EQ(parse({"--form=svg", "F"}).options.format, OutputFormat::svg);  // an unambiguous prefix
    EXPECT_EQ(parse({"--encoding=utf8", "F"}).options.encoding, TextEncoding::utf8);
    // The letters keep their rules beside the long options.
    CommandLine both = parse({"--format=svg", "-X250", "-cf", "F"});
    EXPECT_EQ(both.options.shift_x, 250);
    EXPECT_TRUE(both.options.comments && !both.options.no_fill);
    // "--" ends the options: a name may then begin with "-".
    EXPECT_EQ(parse({"--", "-c"}).drawing_name, "-c");

    CommandLine help = parse({"--help", "--bogus"});
    EXPECT_TRUE(help.help && help.help_on_stdout);
    EXPECT_TRUE(parse({"--version"}).version);
}

TEST(Options, BadLongOptions) {
    for (std::string bad : {"--bogus", "--format=pdf", "--format=", "--encoding=latin1", "--jobs=0",
                            "--jobs=x", "--jobs=2x", "--color=yes", "--output-dir=", "--formats=svg", "--format"}) {
        bool banner = false;
        EXPECT_EQ(failure({"FIG", bad}, &banner), std::string(sj<"! オプションが不正です => ">()) + bad + "\n")
            << bad;
        EXPECT_TRUE(banner);
    }
}
