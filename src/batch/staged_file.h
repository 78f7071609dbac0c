// Files that appear only complete. The bytes go to a hidden file of a
// random name in the target's directory, created exclusively with the
// usual mode (so the umask applies), and the file is renamed onto its
// name once closed. A run that ends early leaves at most a ".kestrode-"
// file, never half of an output under its real name.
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
    // empty for the current directory). False, with errno set, when it
    // cannot be made.
    bool open(const std::string& directory);
    int fd() const { return fd_; }
    const std::string& temporary_path() const { return path_; }

    // Closes the file and renames it to `path`, in the same directory.
    // False, with errno set, when the close or the rename fails; the
    // temporary file is gone either way.
    bool commit(const std::string& path);
    // Closes and removes the temporary file, if any.
    void discard();

private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace kestrode
