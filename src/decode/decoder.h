// The decoder: the one reader of the drawing file. It holds the file's
// bytes, its header and directory, and what the walk needs to stay
// bounded on a broken file; it hands each element to a DrawingWriter.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "decode/damage.h"
#include "decode/header.h"
#include "decode/reader.h"
#include "elements/drawing_writer.h"

namespace kestrode {

class Context;

// The vertices of the element being read, kept from element to element so
// that reading a path allocates nothing once the longest has been met.
class PointBuffer {
public:
    void clear() { size_ = 0; }
    std::size_t size() const { return size_; }
    // Room for `n` more points at the end, counted in the size at once.
    Point* grow(std::size_t n) {
        if (capacity_ - size_ < n) reallocate(size_ + n);
        Point* p = data_.get() + size_;
        size_ += n;
        return p;
    }
    std::span<const Point> view() const { return {data_.get(), size_}; }

private:
    void reallocate(std::size_t needed);
    std::unique_ptr<Point[]> data_;
    std::size_t size_ = 0, capacity_ = 0;
};

class Decoder {
public:
    explicit Decoder(Context& run) : ctx(run) {}
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    Context& ctx;
    DrawingReader input;
    DrawingHeader header;
    ElementList top_level;
    // Group records on the current path of the walk (self-containment check).
    std::unordered_set<int64_t> open_groups;
    // Work left before a broken file is refused (visits, vertices, bytes).
    uint64_t work_left = 0;
    // Storage reused from element to element, so that none allocates.
    PointBuffer vertices;
    std::vector<std::size_t> starts;
    // What was found cut or outside the file so far.
    Damage damage;

    // Charges `units` of work; a drawing that needs more is refused.
    void spend(uint64_t units) {
        if (units > work_left) fail_work_limit();
        work_left -= units;
    }
    bool can_spend(uint64_t units) const { return units <= work_left; }
    [[noreturn]] static void fail_work_limit();
};

// Work allowed for one run: generous for any well-formed drawing (each
// record visited once), bounded for a broken one whose groups share children.
inline uint64_t work_allowance(int64_t file_size) {
    return (uint64_t{1} << 24) + 16 * uint64_t(file_size);
}

// The whole conversion of one drawing: open, read the header and the
// directory, then hand the summary and every element to `writer`. What
// was found damaged is left in dec.ctx.warnings, also when it throws.
void decode_drawing(Decoder& dec, const std::string& drawing_name, DrawingWriter& writer);

// The summary of an opened drawing: names, title, count, extent, scale, shift.
DrawingInfo drawing_info(const Decoder& dec);

}  // namespace kestrode
