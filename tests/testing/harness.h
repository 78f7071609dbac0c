// Runs conversions for the tests: in-process through run(), or as the
// built binary in a scratch directory, capturing every byte.
#pragma once

#include <string>
#include <vector>

#include "decode/decoder.h"
#include "driver/context.h"
#include "drawing_builder.h"

namespace kestrode::testing {

struct RunResult {
    std::string out;
    std::string err;
    int status = -1;
};

// A run context of its own, writing into strings, for tests of one reader
// or converter step.
struct LoneContext {
    std::string out_text, err_text;
    Writer out{&out_text}, err{&err_text};
    Context ctx{out, err};
    Decoder dec{ctx};
};

// A fresh directory that is removed with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const build::Bytes& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    std::vector<std::string> list() const;  // sorted names

private:
    std::string path_;
};

// Converts `drawing`, saved as `name` in `dir`, in-process; image files land in `dir`.
RunResult convert(const ScratchDir& dir, const build::Bytes& drawing,
                  const std::vector<std::string>& options, const std::string& name = "T.DRH");
// Same, in a scratch directory of its own.
RunResult convert(const build::Bytes& drawing, const std::vector<std::string>& options = {});

// Runs the built kestrode binary with `args` in `cwd`; stdout may be redirected
// to a file (for example /dev/full) instead of being captured.
RunResult run_binary(const std::vector<std::string>& args, const std::string& cwd,
                     const std::string& stdout_path = "");
// Same, with the child's environment changed after the LC_ALL=ja_JP.SJIS
// (the legacy messages) that every run gets: "NAME=value" sets a variable, a bare "NAME" removes it.
RunResult run_binary(const std::vector<std::string>& args, const std::string& cwd,
                     const std::string& stdout_path, const std::vector<std::string>& environment);

// The six summary lines as the program writes them (Shift-JIS).
std::string summary(const std::string& base, const std::string& title, int count, int x0, int y0,
                    int x1, int y1, int scale = 1000, int sx = 0, int sy = 0);

// The warning lines of a run's standard error ("NAME: 警告: TEXT"), as
// "警告: TEXT" each, taken out of `err`, which keeps the other lines.
std::vector<std::string> take_warnings(std::string& err);
// The warnings as the decoder words them.
std::string cut_warning(int elements);
std::string outside_warning(int elements);
std::string directory_warning(int entries, int whole);
std::string header_warning(int file_size);

// The usage banner for a program name.
std::string banner(const std::string& program = "kestrode");

}  // namespace kestrode::testing
