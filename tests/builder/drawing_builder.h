// Builds drawing files in code for the tests, the example and the benchmark:
// the header, the directory, records of every kind at chosen offsets, and
// the run-length packing of bitmaps. Broken files are made from its bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrode::build {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, int v);                   // little-endian word
void set16(Bytes& b, std::size_t at, int v);   // overwrite a word
void put_bytes(Bytes& b, const std::string& s);

struct Extent {
    int16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};
struct Vertex {
    int16_t x, y;
};

// Records of each kind, starting with the unread word and the kind.
Bytes record(int kind, const Bytes& body = {});
Bytes point(int kind, int packed, int16_t x, int16_t y);
Bytes line(int kind, int packed, Vertex a, Vertex b);
Bytes polyline(int kind, int packed, const std::vector<Vertex>& vertices);
// `count` overrides the stored vertex count.
Bytes polyline_count(int kind, int packed, int count, const std::vector<Vertex>& vertices);
Bytes arc(int kind, int packed, Vertex centre, int16_t rx, int16_t ry, int16_t start,
          int16_t end, int16_t rotation);
Bytes outline(const std::vector<Vertex>& vertices);  // what a fill refers to
Bytes text(Extent box, int direction, const std::string& bytes, int entry_count = 0);
// `stored_length` overrides text_length (for texts cut by the end of file).
Bytes text_with_length(Extent box, int direction, const std::string& bytes, int entry_count,
                       int stored_length);
Bytes image(Extent box, int16_t width, int16_t rows, const Bytes& packed);

// Run-length packing of three planes, each stored by byte columns.
Bytes pack(const Bytes& stream);
// Plane bytes for a bitmap given row by row (bytes_per_row bytes a row).
Bytes columns_of(const Bytes& row_major, int bytes_per_row, int rows);

class DrawingBuilder {
public:
    std::string version_mark = "V01.00";
    int16_t unit = 1000;
    std::string title;
    std::optional<int16_t> element_count;     // default: the entries listed
    std::optional<int16_t> directory_offset;  // default: 512

    // Where the next placed record will start, counted from data_base.
    uint32_t next_offset() const { return static_cast<uint32_t>(data_.size()); }
    // Appends a record (padded to an even length); returns its offset.
    uint32_t place(const Bytes& record);
    // Lists a placed record in the top-level directory.
    void list(uint32_t offset, Extent extent = {});
    uint32_t add(const Bytes& record, Extent extent = {}) {
        uint32_t at = place(record);
        list(at, extent);
        return at;
    }
    // A group record referring to already placed (or later) records.
    uint32_t place_group(const std::vector<uint32_t>& children, std::optional<int> count = {});
    // A fill record referring to outline records.
    uint32_t place_fill(int shade, int packed, const std::vector<uint32_t>& outlines,
                        std::optional<int> count = {});
    // A raw directory entry: stored offset and extent, as on file.
    void list_raw(uint32_t stored_offset, Extent extent) { entries_.push_back({stored_offset, extent}); }

    Bytes bytes() const;
    void write(const std::string& path) const;

private:
    std::vector<std::pair<uint32_t, Extent>> entries_;
    Bytes data_;
};

// Packed attribute byte: colour and width (or size) from 0.
constexpr int attrs(int colour, int width) { return (colour + 1) << 4 | (width + 1); }

// Fixed-seed numbers, so that every run builds the same drawings.
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed) {}
    uint32_t next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    int range(int low, int high) { return low + static_cast<int>(next() % uint32_t(high - low + 1)); }

private:
    uint32_t state_;
};

// `count` polylines of `vertices` random vertices each, of mixed kinds,
// colours and widths, the same every time: the benchmark's drawing.
Bytes random_polylines(int count, int vertices);

}  // namespace kestrode::build
