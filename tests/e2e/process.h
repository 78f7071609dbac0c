// Runs the real tools for the end-to-end tests: the argument vector as
// given, never through a shell, in a chosen directory with extra
// environment, standard input from /dev/null, standard output and error
// captured, under a time limit. The tool runs in a process group of its
// own, and whatever is left of that group when the run ends (a browser's
// helpers, or the whole group on a timeout) is killed.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace kestrode::e2e {

struct ToolOptions {
    std::string cwd;               // empty: the test's own directory
    std::vector<std::string> env;  // NAME=value sets NAME for the tool, a bare NAME unsets it
    double timeout_seconds = 60;
};

struct ToolResult {
    std::string program;  // the path that ran
    int status = -1;      // the exit status, or 128 + the signal that ended it
    bool timed_out = false;
    std::string out, err;
    double seconds = 0;
    bool ok() const { return status == 0 && !timed_out; }
    // "NAME exited with status S after T s" and the end of what it wrote.
    std::string describe() const;
};

// Thrown when a tool the tests need is not installed.
class MissingTool : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A directory of its own for a tool's files, removed with everything in it.
class ToolDir {
public:
    ToolDir();  // under TMPDIR, or /tmp
    ~ToolDir();
    ToolDir(const ToolDir&) = delete;
    ToolDir& operator=(const ToolDir&) = delete;
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The program's path: `name` itself when it holds a '/', else the first
// executable of that name on PATH; empty when there is none.
std::string find_program(const std::string& name);

// Runs argv[0] (looked up with find_program) with the rest as arguments.
// Throws MissingTool when argv[0] is not found.
ToolResult run_tool(const std::vector<std::string>& argv, const ToolOptions& options = {});

}  // namespace kestrode::e2e
