#include "batch/staged_file.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

namespace kestrode {

bool StagedFile::open(const std::string& directory) {
    discard();
    // A random name per file: no counter shared between threads or runs,
    // and O_EXCL settles any meeting of two names.
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::string path = directory + ".kestrode-";
        uint64_t bits = 0;
        if (::getrandom(&bits, sizeof bits, 0) != sizeof bits) {
            timespec now {};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            bits = uint64_t(now.tv_nsec) * 0x9E3779B97F4A7C15u + uint64_t(::gettid()) * 31 + unsigned(attempt);
        }
        for (int i = 0; i < 10; ++i, bits /= 36) path += kDigits[bits % 36];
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

bool StagedFile::commit(const std::string& path) {
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    bool ok = ::close(fd_) == 0;
    fd_ = -1;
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
