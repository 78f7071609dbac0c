// The drawing file, read whole into memory and read like a stream with
// absolute seeks.
//
// Every number of the format is little-endian. The end-of-file rule lives in
// one place: a byte outside the file reads as -1, and so does a 16-bit word
// that cannot be read whole. A seek to a negative offset (a broken offset in
// the file) leaves the reader outside the file, where every read gives -1.
//
// A read outside the file is remembered (overran()), so that the decoder
// can tell a damaged drawing apart; only the reads that fail pay for it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace kestrode {

class DrawingReader {
public:
    DrawingReader() = default;
    explicit DrawingReader(const std::vector<unsigned char>& bytes) : DrawingReader(bytes.size()) {
        if (!bytes.empty()) std::memcpy(storage(), bytes.data(), bytes.size());
    }
    // Room for a file of `size` bytes, not filled in: the caller reads the
    // file into storage(), so that no time goes into clearing it first.
    explicit DrawingReader(std::size_t size) : bytes_(allocate(size)), size_(size) {}
    unsigned char* storage() { return bytes_.get(); }
    // Keeps only the first `size` bytes (a file that shrank while read).
    void truncate(std::size_t size) { size_ = size < size_ ? size : size_; }

    void seek(int64_t offset) { position_ = offset; }
    int64_t tell() const { return position_; }
    int64_t size() const { return static_cast<int64_t>(size_); }
    // The whole file, for readers that scan many bytes at once.
    const unsigned char* data() const { return bytes_.get(); }

    // 0 to 255, or -1 outside the file.
    int byte() {
        int b = byte_at(position_);
        ++position_;
        return b;
    }
    // Whether the next `n` bytes all lie inside the file.
    bool has(int64_t n) const {
        return static_cast<uint64_t>(position_) <= size_ &&
               size_ - static_cast<uint64_t>(position_) >= static_cast<uint64_t>(n);
    }
    // Whether a read fell outside the file since the last clear_overrun().
    bool overran() const { return overran_; }
    void clear_overrun() { overran_ = false; }
    // For readers that take bytes from data() and find the file too short.
    void mark_overrun() { overran_ = true; }

    // Undoes the last byte() (the text copier's push-back).
    void unread() { --position_; }

    // Signed 16-bit word, low byte first; -1 unless both bytes are inside.
    int16_t word() {
        if (has(2)) {  // the common case: one check for both bytes
            const unsigned char* p = bytes_.get() + position_;
            position_ += 2;
            return word_at(p);
        }
        int lo = byte_at(position_);
        int hi = byte_at(position_ + 1);
        position_ += 2;
        if (lo < 0 || hi < 0) return -1;
        return static_cast<int16_t>(static_cast<uint16_t>(lo | hi << 8));
    }
    uint16_t uword() { return static_cast<uint16_t>(word()); }
    // The signed word at `p`, low byte first, for readers that take bytes
    // from data() after checking has().
    static int16_t word_at(const unsigned char* p) {
        return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
    }

private:
    int byte_at(int64_t offset) {
        if (offset < 0 || offset >= size()) [[unlikely]] {
            overran_ = true;
            return -1;
        }
        return bytes_[static_cast<std::size_t>(offset)];
    }

    struct Free {
        void operator()(unsigned char* p) const { std::free(p); }
    };
    // Large files go into huge pages where the system has them: reading them
    // then costs far fewer page faults.
    static unsigned char* allocate(std::size_t size);
    std::unique_ptr<unsigned char[], Free> bytes_;
    std::size_t size_ = 0;
    int64_t position_ = 0;
    bool overran_ = false;
};

}  // namespace kestrode
