/*
 * Runs one program to its end and gathers what it wrote, with helpers to look programs up on PATH
 * and to keep a temporary directory. The parent prepares the argument and environment arrays,
 * forks, and then loops: it checks the clock, asks whether the child has exited, and drains both
 * pipes. Leaving the loop, it kills the process group first and reaps the child second, and that
 * order must stay. A failing tool is not an exception here: its status comes back in the result,
 * and describe() turns that into a message.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace kestrode::e2e {

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Steps backwards from one newline to the one before until the count is used up. For "a\nb\nc" and
// 2 lines it stops at the first newline and returns "b\nc"; a text with fewer newlines comes back
// whole.
std::string tail(const std::string& s, std::size_t lines) {
    std::size_t i = s.size();
    while (i > 0 && lines > 0) {
        i = s.rfind('\n', i - 1);
        if (i == std::string::npos) return s;
        --lines;
    }
    return s.substr(i + 1);
}

// The environment with `extra` applied: NAME=value sets NAME, a bare NAME removes it.
std::vector<std::string> environment(const std::vector<std::string>& extra) {
    // A bare NAME has no '=', so substr takes the whole entry. Whole names are compared, so an
    // override of PATH leaves a variable such as PATHEXT alone.
    auto name = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const std::string& x : extra) replaced = replaced || name(*e) == name(x);
        if (!replaced) env.push_back(*e);
    }
    for (const std::string& x : extra)
        if (x.find('=') != std::string::npos) env.push_back(x);
    return env;
}

// The pointers lead into the strings themselves, so the vector must outlive the result and stay
// unchanged. The closing null is how execve finds the end of the array.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace

std::string ToolResult::describe() const {
    std::string what = timed_out ? " was stopped after its time limit of "
                                 : " exited with status " + std::to_string(status) + " after ";
    std::string text = program + what + std::to_string(seconds) + " s";
    if (!out.empty()) text += "\n--- its output ends:\n" + tail(out, 30);
    if (!err.empty()) text += "\n--- its error output ends:\n" + tail(err, 30);
    return text;
}

ToolDir::ToolDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp", pattern = base + "/kestrode-tool-XXXXXX";
    // mkdtemp replaces the X's in place, so afterwards pattern holds the name of the directory it
    // made.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a directory in " + base);
    path_ = pattern;
}

ToolDir::~ToolDir() {
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::filesystem::remove_all(path_, ignored);
}

std::string find_program(const std::string& name) {
    auto runnable = [](const std::string& p) {
        struct stat st;
        // Directories usually carry the execute bit too, hence the test for a regular file.
        return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
    };
    if (name.find('/') != std::string::npos) return runnable(name) ? name : "";
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    // An empty entry means the current directory. The bound is <= so that a trailing one counts:
    // "/bin:" gives "/bin" at i = 0 and "." at i = 5.
    for (std::size_t i = 0; i <= dirs.size();) {
        std::size_t j = dirs.find(':', i);
        if (j == std::string::npos) j = dirs.size();
        std::string dir = j > i ? dirs.substr(i, j - i) : ".";
        if (runnable(dir + "/" + name)) return dir + "/" + name;
        i = j + 1;
    }
    return "";
}

ToolResult run_tool(const std::vector<std::string>& argv, const ToolOptions& options) {
    ToolResult result;
    if (argv.empty()) throw std::invalid_argument("run_tool: no program");
    // The lookup uses the test's own PATH; a PATH in options.env reaches only the child.
    result.program = find_program(argv[0]);
    if (result.program.empty())
        throw MissingTool(argv[0] + " is not installed (not on PATH); tools/setup.sh --tests installs what the tests need");
    // Everything the child needs is made before the fork.
    std::vector<std::string> args = argv, env = environment(options.env);
    std::vector<char*> arg_p = pointers(args), env_p = pointers(env);
    const char* cwd = options.cwd.empty() ? nullptr : options.cwd.c_str();
    int out_pipe[2], err_pipe[2];
    // Close-on-exec keeps the pipe ends out of the tool. The copies dup2 makes on 1 and 2 do not
    // inherit the flag, so those stay open.
    if (pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        close(out_pipe[0]), close(out_pipe[1]);
        throw std::runtime_error("pipe failed");
    }
    auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
        // _exit skips the exit handlers and the stdio buffers copied from the parent, which would
        // otherwise run or be flushed twice.
        if (in < 0 || dup2(in, 0) < 0 || dup2(out_pipe[1], 1) < 0 || dup2(err_pipe[1], 2) < 0) _exit(126);
        if (cwd && chdir(cwd) != 0) _exit(126);
        execve(result.program.c_str(), arg_p.data(), env_p.data());
        _exit(127);
    }
    // While the parent holds a write end, read never reports the end of the output.
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (pid < 0) {
        close(out_pipe[0]), close(err_pipe[0]);
        throw std::runtime_error("fork failed");
    }
    setpgid(pid, pid);  // also here, so that the group exists whichever runs first

    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_pipes = 2;
    // Seconds since start; -1 until the event has happened.
    double exited_at = -1, killed_at = -1;
    for (;;) {
        double now = since(start);
        if (killed_at < 0 && now > options.timeout_seconds) {
            result.timed_out = true;
            kill(-pid, SIGKILL);
            killed_at = now;
        }
        siginfo_t info{};
        // WNOWAIT leaves the child unreaped, so its pid cannot be reused before the final kill.
        // With WNOHANG a running child also gives 0, but si_pid stays 0.
        if (exited_at < 0 && waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid)
            exited_at = now;
        // The pipes close when the last process holding them ends; helpers
        // that outlive the tool get a second before the group is killed.
        if (exited_at >= 0 && (open_pipes == 0 || now - exited_at > 1)) break;
        // Gives up on pipes still open two seconds after the kill, as when a process that left the
        // group holds them.
        if (killed_at >= 0 && now - killed_at > 2) break;
        // The short wait lets the loop return to the clock and the exit check while the tool is
        // silent. With both pipes closed, poll is merely a 5 ms sleep, since it skips negative
        // descriptors.
        if (poll(fds, 2, open_pipes ? 50 : 5) > 0)
            for (int i = 0; i < 2; ++i) {
                // A hang-up may arrive with data still unread, so it leads to a read as well; only
                // a read of 0 bytes marks the end.
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buf[65536];
                ssize_t n = read(fds[i].fd, buf, sizeof buf);
                if (n > 0) {
                    sinks[i]->append(buf, static_cast<std::size_t>(n));
                } else if (n == 0 || errno != EINTR) {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    --open_pipes;
                }
            }
    }
    // The tool is at least a zombie here, so its group id is still ours to kill.
    kill(-pid, SIGKILL);
    for (pollfd& f : fds)
        if (f.fd >= 0) close(f.fd);
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    result.seconds = since(start);
    // A tool killed at the time limit by SIGKILL, signal 9, gets 137.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
    return result;
}

}  // namespace kestrode::e2e
