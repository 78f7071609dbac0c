// Files that appear only complete. The bytes go to an unnamed file in the
// target's directory (O_TMPFILE), which is linked to its name once written;
// where the system has no unnamed files, to a hidden file of a random name,
// created exclusively, renamed onto its name once closed. Both are made
// with the usual mode, so the umask applies. A run that ends early leaves
// at most a ".kestrode-" file, never half of an output under its name.
#pragma once

#include <string>

namespace kestrode {

class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile() { discard(); }
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Creates the temporary file in `directory` (a prefix ending in "/", or
    // empty for the current directory); unnamed when `unnamed` and the
    // file system has them. False, with errno set, when it cannot be made.
    bool open(const std::string& directory, bool unnamed = false);

    // Whether unnamed files can be named here: linking one takes its path
    // under /proc. Asked once per run, not per file.
    static bool unnamed_files_available();
    int fd() const { return fd_; }

    // Closes the file and renames it to `path`, in the same directory.
    // False, with errno set, when the close or the rename fails; the
    // temporary file is gone either way. With `keep_foreign`, a file
    // already at `path` is replaced only when kestrode wrote it
    // (ownership.h); else the commit fails with refused() true. The
    // look happens only when something is there: a new name is taken
    // atomically by a link, which never replaces anything.
    bool commit(const std::string& path, bool keep_foreign = false);
    bool refused() const { return refused_; }
    // Closes and removes the temporary file, if any.
    void discard();

private:
    bool refuse(const std::string& path);

    int fd_ = -1;
    bool refused_ = false;
    std::string path_;       // the hidden name; empty while unnamed
    std::string directory_;  // of an unnamed file
};

}  // namespace kestrode
