/*
 * Turns the names given to a batch run into one flat list of drawings to open. collect_inputs
 * passes files on as they are and hands folders to a Walker, which goes down the tree depth first
 * with a stack of its own instead of recursion. One Walker serves the whole run, because its
 * record of folders is what stops link loops and repeats between names. Unreadable folders are
 * reported and counted, and the walk goes on.
 */
#include "batch/inputs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "batch/ownership.h"
#include "driver/fatal.h"
#include "text/sjis.h"

namespace kestrode {

namespace {

struct Entry {
    std::string name;
    // Can be DT_UNKNOWN on file systems that do not report types; walk() then asks stat().
    unsigned char type;  // d_type
};

struct Level {
    std::string path;    // as shown, without a trailing "/" ("/" stays)
    std::string folder;  // below the output directory
    std::vector<Entry> entries;
    // The entry to look at next, so that the walk resumes here once a folder below is done.
    std::size_t next = 0;
};

std::string joined(const std::string& dir, const std::string& name) {
    return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

class Walker {
public:
    Walker(BatchInputs& out, Writer& err) : out_(out), err_(err) {}

    // False when `root` was walked before in this run (and so not again).
    bool walk(const std::string& root) {
        std::string path = root;
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        std::vector<Level> stack;
        Level top;
        repeated_ = false;
        // An unreadable root gives true: fail() has counted it, which keeps collect_inputs from
        // reporting a lack of drawings as well.
        if (!read_folder(path, top)) return !repeated_;
        top.path = path;
        stack.push_back(std::move(top));
        while (!stack.empty()) {
            Level& level = stack.back();
            if (level.next >= level.entries.size()) {
                stack.pop_back();
                continue;
            }
            const Entry& e = level.entries[level.next++];
            std::string full = joined(level.path, e.name);
            bool folder = e.type == DT_DIR;
            if (e.type == DT_LNK || e.type == DT_UNKNOWN) {
                struct stat st {};
                // A link that leads nowhere is taken when it is named like
                // a drawing: its open then fails with its reason.
                folder = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            }
            if (!folder) {
                if (has_drawing_extension(e.name)) out_.drawings.push_back({full, level.folder, true});
                continue;
            }
            Level below;
            if (!read_folder(full, below)) continue;
            below.path = std::move(full);
            // Built before the push, which can reallocate the stack and leave `level` and `e`
            // dangling. The entry "a" in "1994/" gives "1994/a/".
            below.folder = level.folder + e.name + "/";
            stack.push_back(std::move(below));  // `level` is not used after this
        }
        return true;
    }

private:
    // Reads the entries of the folder at `path`, sorted, or reports why not.
    bool read_folder(const std::string& path, Level& level) {
        int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            int error = errno;
            if (fd >= 0) ::close(fd);
            fail(path, error);
            return false;
        }
        // Recorded before the entries are read, so a folder whose reading then fails is not tried
        // again. The device is part of the key because inode numbers repeat between file systems.
        auto [seen, fresh] = walked_.insert({{uint64_t(st.st_dev), uint64_t(st.st_ino)}, path});
        if (!fresh) {
            ::close(fd);
            repeated_ = true;
            note(path, seen->second);
            return false;
        }
        DIR* dir = ::fdopendir(fd);
        if (dir == nullptr) {
            int error = errno;
            ::close(fd);
            fail(path, error);
            return false;
        }
        errno = 0;
        while (dirent* d = ::readdir(dir)) {
            // The test also drops "." and "..", which would lead the walk back to the folder
            // itself or up.
            if (d->d_name[0] != '.') level.entries.push_back({d->d_name, d->d_type});
            // readdir() returns null both at the end and on an error, and errno alone tells them
            // apart, so it must be zero before each call.
            errno = 0;
        }
        int error = errno;
        ::closedir(dir);
        if (error != 0) {
            fail(path, error);
            return false;
        }
        std::sort(level.entries.begin(), level.entries.end(),
                  [](const Entry& a, const Entry& b) { return a.name < b.name; });
        return true;
    }

    void fail(const std::string& path, int error) {
        err_.put_name(path);
        err_.put(sj<": ! フォルダが読めません(">());
        err_.put(reason_of(error));
        err_.put(")\n");
        ++out_.failed;
    }

    void note(const std::string& path, const std::string& first) {
        err_.put_name(path);
        err_.put(sj<": フォルダ ">());
        err_.put_name(first);
        err_.put(sj<" と同じフォルダなので辿りません\n">());
    }

    BatchInputs& out_;
    Writer& err_;
    // Every folder walked in the run, by device and inode, with its path.
    std::map<std::pair<uint64_t, uint64_t>, std::string> walked_;
    bool repeated_ = false;  // the folder last read had been walked before
};

}  // namespace

bool has_drawing_extension(const std::string& name) {
    if (name.size() < 4) return false;
    const char* end = name.data() + name.size() - 4;
    // Setting bit 0x20 turns "D" (0x44) into "d" (0x64), so ".DRH" and ".Drh" match too.
    return end[0] == '.' && (end[1] | 0x20) == 'd' && (end[2] | 0x20) == 'r' && (end[3] | 0x20) == 'h';
}

BatchInputs collect_inputs(std::vector<std::string>& names, Writer& err) {
    BatchInputs inputs;
    inputs.drawings.reserve(names.size());
    Walker walker(inputs, err);
    for (std::string& name : names) {
        struct stat st {};
        if (::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            const std::size_t before = inputs.drawings.size(), failed = inputs.failed;
            // Silent for a repeated folder or when a folder in it could not be read, since a line
            // about that is out already.
            if (walker.walk(name) && inputs.drawings.size() == before && inputs.failed == failed) {
                err.put_name(name);
                err.put(sj<": 図形のファイル (.drh) がありません\n">());
            }
        } else {
            // A name that stat() cannot find goes this way too, so its error comes up when the
            // drawing is opened.
            inputs.drawings.push_back({std::move(name), std::string(), false});
        }
    }
    names.clear();
    return inputs;
}

}  // namespace kestrode
