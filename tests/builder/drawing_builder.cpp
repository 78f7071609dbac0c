/*
 * Turns drawing elements into the bytes of a drawing file. Free functions make single records, and
 * the builder appends them to one data block while a separate list collects directory entries.
 * Header, directory and data are joined only when the whole file is asked for. Positions handed
 * out are offsets within the data block, so they hold wherever the directory ends up. A placed
 * record stays out of the directory until it is listed, which is how children of groups and
 * outlines of fills are kept off the top level.
 */
#include "drawing_builder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace kestrode::build {

// Keeps the low 16 bits only, so a negative value is stored in two's complement: -2 becomes FE FF.
void put16(Bytes& b, int v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void set16(Bytes& b, std::size_t at, int v) {
    // A write past the end grows the buffer with zeros instead of failing.
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

void put_bytes(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

// The body starts at byte 4, so every fixed position used below counts these two words in.
Bytes record(int kind, const Bytes& body) {
    Bytes r;
    put16(r, 0);
    put16(r, kind);
    r.insert(r.end(), body.begin(), body.end());
    return r;
}

Bytes point(int kind, int packed, int16_t x, int16_t y) {
    Bytes b{static_cast<uint8_t>(kind), static_cast<uint8_t>(packed)};
    put16(b, x);
    put16(b, y);
    return record(0, b);
}

Bytes line(int kind, int packed, Vertex a, Vertex c) {
    Bytes b{static_cast<uint8_t>(kind), static_cast<uint8_t>(packed)};
    for (int v : {a.x, a.y, c.x, c.y}) put16(b, v);
    return record(1, b);
}

// The stored count is independent of the vertices written, so a record can claim more or fewer
// than it holds.
Bytes polyline_count(int kind, int packed, int count, const std::vector<Vertex>& vertices) {
    Bytes b{static_cast<uint8_t>(kind), static_cast<uint8_t>(packed)};
    put16(b, count);
    for (Vertex v : vertices) {
        put16(b, v.x);
        put16(b, v.y);
    }
    return record(6, b);
}

Bytes polyline(int kind, int packed, const std::vector<Vertex>& vertices) {
    return polyline_count(kind, packed, static_cast<int>(vertices.size()), vertices);
}

Bytes arc(int kind, int packed, Vertex centre, int16_t rx, int16_t ry, int16_t start,
          int16_t end, int16_t rotation) {
    Bytes b{static_cast<uint8_t>(kind), static_cast<uint8_t>(packed)};
    for (int v : {int{centre.x}, int{centre.y}, int{rx}, int{ry}, int{start}, int{end}, int{rotation}})
        put16(b, v);
    return record(4, b);
}

Bytes outline(const std::vector<Vertex>& vertices) { return polyline(0, attrs(0, 0), vertices); }

namespace {

// A record of `size` zero bytes with the box at +6 to +13, as texts and images hold it.
Bytes boxed_record(int kind, std::size_t size, Extent box) {
    Bytes r = record(kind);
    r.resize(size, 0);
    set16(r, 6, box.xmin);
    set16(r, 8, box.ymin);
    set16(r, 10, box.xmax);
    set16(r, 12, box.ymax);
    return r;
}

}  // namespace

Bytes text_with_length(Extent box, int direction, const std::string& bytes, int entry_count,
                       int stored_length) {
    Bytes r = boxed_record(20, 84, box);
    set16(r, 20, entry_count);
    set16(r, 22, stored_length);
    r[36] = static_cast<uint8_t>(direction);
    // The entry table is left as zeros, 8 bytes an entry, and the string follows it: with 2
    // entries it starts at byte 100.
    r.resize(84 + 8 * static_cast<std::size_t>(entry_count), 0);
    put_bytes(r, bytes);
    return r;
}

Bytes text(Extent box, int direction, const std::string& bytes, int entry_count) {
    return text_with_length(box, direction, bytes, entry_count, static_cast<int>(bytes.size()));
}

Bytes image(Extent box, int16_t width, int16_t rows, const Bytes& packed) {
    Bytes r = boxed_record(21, 40, box);
    set16(r, 26, width);
    set16(r, 28, rows);
    r.insert(r.end(), packed.begin(), packed.end());
    return r;
}

Bytes pack(const Bytes& stream) {
    // A run of n >= 2 equal bytes is b b (n - 2); after a run the previous
    // byte is forgotten, except after a count of 0, when it stays.
    Bytes out;
    int previous = -1;
    std::size_t i = 0;
    while (i < stream.size()) {
        uint8_t b = stream[i];
        std::size_t n = 1;
        while (i + n < stream.size() && stream[i + n] == b && n < 257) ++n;
        if (b == previous) {
            // b would read as a repeat: spend it as a run of at least one copy.
            out.push_back(b);
            std::size_t extra = n - 1 > 255 ? 255 : n - 1;
            out.push_back(static_cast<uint8_t>(extra));
            i += 1 + extra;
            previous = extra > 0 ? -1 : b;
            continue;
        }
        if (n == 1) {
            out.push_back(b);
            previous = b;
            i += 1;
            continue;
        }
        out.push_back(b);
        out.push_back(b);
        // The cap of 257 on n keeps this count within one byte. 300 equal bytes become b b 255,
        // then b b 41 for the 43 left over.
        out.push_back(static_cast<uint8_t>(n - 2));
        previous = n - 2 > 0 ? -1 : b;
        i += n;
    }
    return out;
}

// Two bytes a row and three rows turn 0 1 2 3 4 5 into 0 2 4 1 3 5. The input must hold
// bytes_per_row * rows bytes, as the index is not checked.
Bytes columns_of(const Bytes& row_major, int bytes_per_row, int rows) {
    Bytes out;
    for (int c = 0; c < bytes_per_row; ++c)
        for (int r = 0; r < rows; ++r) out.push_back(row_major[static_cast<std::size_t>(r * bytes_per_row + c)]);
    return out;
}

uint32_t DrawingBuilder::place(const Bytes& rec) {
    uint32_t at = next_offset();
    data_.insert(data_.end(), rec.begin(), rec.end());
    // References between records are stored as half the distance, so each record has to start at
    // an even offset.
    if (data_.size() % 2 != 0) data_.push_back(0);
    return at;
}

void DrawingBuilder::list(uint32_t offset, Extent extent) { entries_.push_back({offset, extent}); }

uint32_t DrawingBuilder::place_group(const std::vector<uint32_t>& children, std::optional<int> count) {
    uint32_t at = next_offset();
    Bytes r = record(11);
    r.resize(28, 0);
    set16(r, 6, count.value_or(static_cast<int>(children.size())));
    // The distance is signed and counted in words from the group's own start: a child at 0 and a
    // group at 20 give -10. Widening to 64 bits keeps a backward distance from wrapping. It must
    // fit 16 bits after halving.
    for (uint32_t child : children) put16(r, (static_cast<int64_t>(child) - at) / 2);
    return place(r);
}

uint32_t DrawingBuilder::place_fill(int shade, int packed, const std::vector<uint32_t>& outlines,
                                    std::optional<int> count) {
    uint32_t at = next_offset();
    Bytes r = record(10);
    r.resize(28, 0);
    set16(r, 6, count.value_or(static_cast<int>(outlines.size())));
    r[16] = static_cast<uint8_t>(shade);
    r[17] = static_cast<uint8_t>(packed);
    // Same signed word distances as in a group, measured from the start of the fill.
    for (uint32_t o : outlines) put16(r, (static_cast<int64_t>(o) - at) / 2);
    return place(r);
}

Bytes DrawingBuilder::bytes() const {
    int16_t count = element_count.value_or(static_cast<int16_t>(entries_.size()));
    // The extra byte leaves a zero behind the title. A title of 36 characters needs 513 bytes,
    // which is rounded up to 514.
    std::size_t header = 476 + title.size() + 1;
    header = header < 512 ? 512 : header + header % 2;
    int dir = directory_offset.value_or(static_cast<int>(header));
    // Read as unsigned, so an offset with bit 15 set, such as 0x9000, lies at 36864 and not before
    // the start.
    uint32_t directory = static_cast<uint16_t>(dir);
    Bytes f(header, 0);
    for (std::size_t i = 0; i < version_mark.size(); ++i) f[14 + i] = static_cast<uint8_t>(version_mark[i]);
    set16(f, 32, count);
    set16(f, 34, dir);
    set16(f, 64, unit);
    for (std::size_t i = 0; i < title.size(); ++i) f[476 + i] = static_cast<uint8_t>(title[i]);
    if (f.size() < directory) f.resize(directory, 0);
    Bytes dir_bytes;
    for (const auto& [offset, e] : entries_) {
        put16(dir_bytes, static_cast<int>(offset & 0xFFFF));
        put16(dir_bytes, static_cast<int>(offset >> 16));
        // The directory pairs the x values, then the y values, unlike the box inside a record.
        put16(dir_bytes, e.xmin);
        put16(dir_bytes, e.xmax);
        put16(dir_bytes, e.ymin);
        put16(dir_bytes, e.ymax);
    }
    auto overlay = [&f](std::size_t at, const Bytes& b) {
        if (f.size() < at + b.size()) f.resize(at + b.size(), 0);
        std::copy(b.begin(), b.end(), f.begin() + static_cast<std::ptrdiff_t>(at));
    };
    overlay(directory, dir_bytes);
    // Data follows the stored count, not the entries listed. With a count of -1 and the directory
    // at 512 it starts at 500 and overwrites what lies there, so it has to be laid down last.
    int64_t data_base = int64_t{directory} + 12 * int64_t{count};
    if (data_base < 0) data_base = 0;
    overlay(static_cast<std::size_t>(data_base), data_);
    return f;
}

void DrawingBuilder::write(const std::string& path) const {
    Bytes b = bytes();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    // A failed open also leaves the stream in a failed state, so this one check covers it.
    if (!out) throw std::runtime_error("cannot write " + path);
}

Bytes random_polylines(int count, int vertices) {
    DrawingBuilder d;
    d.title = "polylines";
    Random rng(1);
    std::vector<Vertex> v(static_cast<std::size_t>(vertices));
    for (int e = 0; e < count; ++e) {
        // Starts inverted, so that the first vertex sets all four limits.
        Extent x{32767, 32767, -32768, -32768};
        for (Vertex& p : v) {
            // Braces evaluate left to right, which fixes x as the first draw and keeps the output
            // repeatable.
            p = {static_cast<int16_t>(rng.range(-2000, 16000)), static_cast<int16_t>(rng.range(-2000, 16000))};
            x.xmin = std::min(x.xmin, p.x);
            x.ymin = std::min(x.ymin, p.y);
            x.xmax = std::max(x.xmax, p.x);
            x.ymax = std::max(x.ymax, p.y);
        }
        int kind = e % 10 < 7 ? 0 : e % 7;
        d.add(polyline(kind, attrs(e % 7, (e / 50) % 3), v), x);
    }
    return d.bytes();
}

}  // namespace kestrode::build
