#include "batch/staged_file.h"

#include "batch/ownership.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

namespace kestrode {

namespace {

// A hidden name of ten random characters in `directory`.
std::string random_name(const std::string& directory, int attempt) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    uint64_t bits = 0;
    if (::getentropy(&bits, sizeof bits) != 0) {
        timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        bits = uint64_t(now.tv_nsec) * 0x9E3779B97F4A7C15u + uint64_t(::gettid()) * 31 + unsigned(attempt);
    }
    std::string path = directory + ".kestrode-";
    for (int i = 0; i < 10; ++i, bits /= 36) path += kDigits[bits % 36];
    return path;
}

std::string fd_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

bool StagedFile::unnamed_files_available() { return ::access("/proc/self/fd", X_OK) == 0; }

bool StagedFile::open(const std::string& directory, bool unnamed) {
    discard();
    // An unnamed file where the system has them: it never shows in the
    // directory, and naming it later changes the directory once instead of
    // twice, which matters when many workers fill one directory.
    if (unnamed) {
        int fd = ::open(directory.empty() ? "." : directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            directory_ = directory;
            return true;
        }
    }
    // A random name per file: no counter shared between threads or runs,
    // and O_EXCL settles any meeting of two names.
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::string path = random_name(directory, attempt);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            path_ = std::move(path);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

// Whether the file at `path` must stay; if so, the staged file goes.
bool StagedFile::refuse(const std::string& path) {
    if (look_at_output(path) != OutputSlot::foreign) return false;
    discard();
    refused_ = true;
    errno = EEXIST;
    return true;
}

bool StagedFile::commit(const std::string& path, bool keep_foreign) {
    refused_ = false;
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    if (path_.empty()) {
        // Unnamed: linked straight to its name when that is free, else under
        // a hidden name and renamed over the old file.
        bool ok = ::linkat(AT_FDCWD, fd_path(fd_).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
        if (!ok && errno == EEXIST && keep_foreign && refuse(path)) return false;
        if (!ok && errno == EEXIST) {
            for (int attempt = 0; attempt < 64 && path_.empty(); ++attempt) {
                std::string hidden = random_name(directory_, attempt);
                if (::linkat(AT_FDCWD, fd_path(fd_).c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0)
                    path_ = std::move(hidden);
                else if (errno != EEXIST)
                    break;
            }
            if (path_.empty()) {
                int saved = errno;
                discard();
                errno = saved;
                return false;
            }
        } else {
            int saved = errno;
            bool closed = ::close(fd_) == 0;
            fd_ = -1;
            if (ok && !closed) {
                saved = errno;
                ::unlink(path.c_str());
                ok = false;
            }
            errno = saved;
            return ok;
        }
    }
    bool ok = ::close(fd_) == 0;
    fd_ = -1;
    if (ok && keep_foreign) {
        // A link takes a free name without replacing anything.
        if (::link(path_.c_str(), path.c_str()) == 0) {
            ::unlink(path_.c_str());
            path_.clear();
            return true;
        }
        // Taken, or a file system without links: the name is looked at.
        if (refuse(path)) return false;
    }
    if (ok) ok = ::rename(path_.c_str(), path.c_str()) == 0;
    if (ok) {
        path_.clear();
        return true;
    }
    int saved = errno;
    ::unlink(path_.c_str());
    path_.clear();
    errno = saved;
    return false;
}

void StagedFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!path_.empty()) ::unlink(path_.c_str());
    path_.clear();
}

}  // namespace kestrode
