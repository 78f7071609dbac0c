// Writes the fuzzer's seed corpus into the directory given: well-formed
// drawings with every element kind, groups, fills, texts and images, and
// broken ones, each behind the target's 9-byte prefix (option flags, file
// name choice, -x -y -z values) in a few option sets.
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "drawing_builder.h"

namespace {

using namespace kestrode::build;

using Drawing = std::pair<std::string, Bytes>;

// Values for the target's byte 0. Bits 0 to 5 each add one flag; kShift makes it add both -x and
// -y from the words that follow, and kScale adds -z. Without those two bits the words are still
// present in the seed but are not read.
constexpr int kM = 1, kA = 2, kC = 4, kF = 8, kI = 16, kT = 32, kShift = 64, kScale = 128;

// Output byte: format in bits 0 and 1 (3: a batch in the format of bits 6
// and 7), then --color, --plain-text, --encoding=sjis, --standalone.
constexpr int kTikz = 1, kSvg = 2, kBatch = 3, kColor = 4, kPlain = 8, kSjis = 16, kStandalone = 32;

// Builds the nine bytes in the order the target reads them: two single bytes, three words, the
// output byte. The length must stay equal to the target's kPrefix, or the drawing would start at
// the wrong byte. The low four bits of name index kNames, so 0 is T.DRH and 5 is T.pbm.
Bytes prefix(int flags, int name, int16_t x = 0, int16_t y = 0, int16_t z = 1000, int output = 0) {
    Bytes p{static_cast<uint8_t>(flags), static_cast<uint8_t>(name)};
    put16(p, x);
    put16(p, y);
    put16(p, z);
    p.push_back(static_cast<uint8_t>(output));
    return p;
}

Bytes bitmap_record(int16_t width, int16_t rows) {
    // Rounds up to whole bytes: 13 pixels take (13 + 7) / 8 = 2 bytes, with three bits left over.
    int per_row = (width + 7) / 8;
    Bytes rowwise;
    // Neighbouring bytes differ both along a row and down a column: row 0 starts 0, 11 and row 1
    // starts 37, 48.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < per_row; ++c) rowwise.push_back(static_cast<uint8_t>((r * 37 + c * 11) & 0xFF));
    Bytes plane = columns_of(rowwise, per_row, rows);
    Bytes stream = plane;
    // Two all-zero runs of the same length follow the patterned one, and the three are packed as a
    // single stream.
    Bytes zeros(plane.size(), 0);
    stream.insert(stream.end(), zeros.begin(), zeros.end());
    stream.insert(stream.end(), zeros.begin(), zeros.end());
    return image({0, 0, 400, 200}, width, rows, pack(stream));
}

// Each block fills its own builder, so offsets from one drawing mean nothing in another. What
// place returns is an offset that a group, a fill or list can name, which is how one record comes
// to be reached several times. The names become the start of the seed file names and must stay
// distinct, or a later seed overwrites an earlier one.
std::vector<Drawing> drawings() {
    std::vector<Drawing> all;
    auto add = [&all](const std::string& name, const DrawingBuilder& b) { all.emplace_back(name, b.bytes()); };

    {
        DrawingBuilder b;
        add("empty", b);
    }
    {
        DrawingBuilder b;
        b.title = "\x90\x7d\x82\xcc\x8c\xa9\x8f\x6f\x82\xb5";  // a Shift-JIS title
        // Colours run through 0 to 6 and widths repeat 0, 1, 2; the last point lies at x = 600,
        // inside the box.
        for (int kind = 0; kind < 7; ++kind)
            b.add(point(kind, attrs(kind, kind % 3), static_cast<int16_t>(100 * kind), 50), {0, 0, 700, 100});
        add("points", b);
    }
    {
        DrawingBuilder b;
        for (int style = 0; style < 7; ++style)
            b.add(line(style, attrs(style % 7, style % 3), {10, static_cast<int16_t>(20 * style)},
                       {500, static_cast<int16_t>(20 * style + 5)}),
                  {10, 0, 500, 200});
        // The repeated vertex gives a segment of zero length.
        b.add(polyline(0, attrs(1, 1), {{0, 0}, {100, 0}, {100, 0}, {100, 100}, {0, 100}}));
        add("lines", b);
    }
    {
        DrawingBuilder b;
        b.add(arc(0, attrs(0, 0), {200, 200}, 100, 100, 0, 360, 0));
        b.add(arc(1, attrs(2, 1), {200, 200}, 150, 80, 30, 300, 45));
        b.add(arc(3, attrs(6, 2), {-20, 300}, 10, 90, -90, 90, -30));
        add("arcs", b);
    }
    {
        DrawingBuilder b;
        // The outlines are placed but not listed themselves, so only the fills lead to them, and
        // o2 belongs to both. o2 repeats its first vertex at the end while o1 leaves its shape
        // open.
        uint32_t o1 = b.place(outline({{0, 0}, {300, 0}, {300, 300}, {0, 300}}));
        uint32_t o2 = b.place(outline({{50, 50}, {100, 50}, {75, 100}, {50, 50}}));
        b.list(b.place_fill(3, attrs(1, 0), {o1, o2}), {0, 0, 300, 300});
        b.list(b.place_fill(17, attrs(6, 0), {o2}));
        add("fills", b);
    }
    {
        DrawingBuilder b;
        uint32_t p = b.place(point(0, attrs(0, 0), 10, 10));
        uint32_t l = b.place(line(0, attrs(1, 1), {0, 0}, {50, 50}));
        uint32_t t = b.place(text({0, 0, 200, 40}, 0, "in a group"));
        // Groups nested three deep, with p and l each reached along two paths. An empty group is
        // listed after them.
        uint32_t inner = b.place_group({p, l});
        uint32_t middle = b.place_group({inner, t, l});
        uint32_t outer = b.place_group({middle, p});
        b.list(outer, {0, 0, 200, 60});
        b.list(b.place_group({}));
        add("groups", b);
    }
    {
        DrawingBuilder b;
        b.add(text({0, 0, 400, 40}, 0, "Plain $x^2$ \\TeX"));
        // Mixes a CR LF line end, half-width kana and double-byte characters with the bytes 0x01
        // and 0x02, which check_svg_text does not accept in SVG output.
        b.add(text({0, 50, 400, 120}, 0, "two\r\nlines\x01\x02 and \xb1\xb2\xb3 kana \x88\x9f", 2));
        for (int direction = 1; direction < 8; ++direction)
            b.add(text({0, static_cast<int16_t>(100 + 30 * direction), 300, static_cast<int16_t>(130 + 30 * direction)},
                       direction, "\x8f\x63 text", direction % 2));
        b.add(text_with_length({0, 0, 100, 20}, 0, "cut", 0, 200));
        add("texts", b);
    }
    {
        DrawingBuilder b;
        b.add(bitmap_record(16, 4));
        b.add(bitmap_record(13, 7));
        add("images", b);
    }
    {
        DrawingBuilder b;
        uint32_t img = b.place(bitmap_record(8, 2));
        // One record listed eleven times, since check_files aborts when a run leaves more than
        // nine PBM images.
        for (int i = 0; i < 11; ++i) b.list(img);
        add("eleven_images", b);
    }
    {
        DrawingBuilder b;
        for (int kind : {2, 3, 5, 12, 19, 22, 0x7FFF, 0xFFFF}) b.add(record(kind, Bytes(24, 0)));
        add("unsupported", b);
    }
    // Broken files.
    {
        DrawingBuilder b;
        b.version_mark = "V02.00";
        b.add(point(0, attrs(0, 0), 1, 1));
        add("bad_version", b);
    }
    {
        DrawingBuilder b;
        b.unit = 0;
        b.add(point(0, attrs(0, 0), 1, 1));
        add("unit_zero", b);
    }
    {
        DrawingBuilder b;
        // This drawing and the next two each go one past the values used in the good drawings:
        // line style 7 after 0 to 6, colour 7 after 0 to 6, width 3 after 0 to 2.
        b.add(line(7, attrs(0, 0), {0, 0}, {1, 1}));
        add("bad_line_kind", b);
    }
    {
        DrawingBuilder b;
        b.add(point(0, attrs(7, 0), 0, 0));
        add("bad_colour", b);
    }
    {
        DrawingBuilder b;
        b.add(polyline(0, attrs(0, 3), {{0, 0}, {1, 1}}));
        add("bad_width", b);
    }
    {
        DrawingBuilder b;
        b.add(line(0, attrs(0, 0), {0, 0}, {1, 1}));
        b.add(polyline(0, attrs(0, 0), {{0, 0}, {10, 10}}));
        Bytes full = b.bytes();
        all.emplace_back("truncated_header", Bytes(full.begin(), full.begin() + 40));
        all.emplace_back("truncated_records", Bytes(full.begin(), full.end() - 7));
    }
    {
        DrawingBuilder b;
        // Must be read directly before place_group: it is the offset the group is about to get, so
        // both of its members name the group itself.
        uint32_t self = b.next_offset();
        b.list(b.place_group({self, self}));
        add("self_group", b);
    }
    {
        DrawingBuilder b;
        uint32_t p = b.place(point(0, attrs(0, 0), 5, 5));
        uint32_t first = b.next_offset();
        uint32_t second = first + 32;  // behind the first group's 28 bytes and two words
        b.place_group({p, second});
        // Closes the loop, first to second and back to first. It must be the next record placed,
        // and the 32 above holds only while the first group has two members.
        b.list(b.place_group({first, p}));
        add("indirect_self_group", b);
    }
    {
        // Shared sub-groups: each level lists the next one four times.
        DrawingBuilder b;
        uint32_t child = b.place(point(0, attrs(0, 0), 1, 1));
        // Seven records in all, yet following every path from the one listed group reaches the
        // point 4^6 = 4096 times.
        for (int level = 0; level < 6; ++level) child = b.place_group({child, child, child, child});
        b.list(child);
        add("shared_groups", b);
    }
    {
        DrawingBuilder b;
        b.add(polyline_count(0, attrs(0, 0), 65535, {{1, 1}, {2, 2}}));
        add("polyline_past_end", b);
    }
    {
        DrawingBuilder b;
        b.add(record(11, [] {
            Bytes body(24, 0);
            // Bytes 2 and 3 make the little-endian word 0x7FFF, 32767, in a body of only 24 bytes.
            body[2] = 0xFF;
            body[3] = 0x7F;
            return body;
        }()));
        add("group_past_end", b);
    }
    {
        DrawingBuilder b;
        uint32_t o = b.place(outline({{0, 0}, {5, 5}, {0, 5}}));
        b.list(b.place_fill(2, attrs(0, 0), {o}, 65535));
        add("fill_past_end", b);
    }
    {
        DrawingBuilder b;
        // At (32767 + 7) / 8 = 4096 bytes a row, one plane would need 134,213,632 bytes, against
        // three bytes of image data.
        b.add(image({0, 0, 10, 10}, 32767, 32767, {0xFF, 0xFF, 0xFF}));
        add("huge_image", b);
    }
    {
        DrawingBuilder b;
        b.add(image({0, 0, 10, 10}, -8, 3, {}));
        add("negative_image", b);
    }
    {
        DrawingBuilder b;
        Bytes t = text_with_length({0, 0, 100, 20}, 0, "ab", 0, 65535);
        set16(t, 20, 65535);  // entries far past the end, without writing them
        b.add(t);
        add("text_past_end", b);
    }
    {
        DrawingBuilder b;
        b.add(point(0, attrs(0, 0), 1, 1));
        Bytes f = b.bytes();
        set16(f, 32, 32767);  // a directory far longer than the file
        all.emplace_back("count_past_end", f);
    }
    {
        DrawingBuilder b;
        b.element_count = -5;
        b.directory_offset = -2;
        b.add(point(0, attrs(0, 0), 1, 1));
        add("negative_count", b);
    }
    {
        // Many directory entries naming one heavy polyline.
        DrawingBuilder b;
        std::vector<Vertex> v;
        for (int i = 0; i < 500; ++i) v.push_back({static_cast<int16_t>(i), static_cast<int16_t>(i * 3)});
        uint32_t heavy = b.place(polyline(0, attrs(0, 0), v));
        // 300 entries times 500 vertices make 150,000 vertices to convert from a small file.
        for (int i = 0; i < 300; ++i) b.list(heavy);
        add("shared_heavy_record", b);
    }
    {
        DrawingBuilder b;
        // The first offset is 16 below 2^31, so adding a record's size passes the signed 32-bit
        // range; the second reads as -16 when taken as signed.
        b.list_raw(0x7FFFFFF0u, {});
        b.list_raw(0xFFFFFFF0u, {});
        b.add(point(0, attrs(0, 0), 1, 1));
        add("wild_offsets", b);
    }
    return all;
}

}  // namespace

// Pairs every drawing with every option set, 30 times 12, or 360 seeds. The directory must already
// exist, because opening a stream does not create it; seeds of the same name are replaced. Returns
// 2 for a wrong argument count and 1 when a write is seen to fail, leaving the seeds written so
// far.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_corpus DIRECTORY\n");
        return 2;
    }
    const std::string dir = argv[1];
    // In the batch sets the format goes into bits 6 and 7, so 2 << 6 asks for SVG, 1 << 6 for TikZ
    // and 3 << 6 for the walked folder tree.
    const std::vector<std::pair<std::string, Bytes>> option_sets = {
        {"plain", prefix(0, 0)},
        {"c", prefix(kC, 1)},
        {"mc", prefix(kM | kC | kShift | kScale, 2, 100, -50, 1500)},
        {"aft", prefix(kA | kF | kT, 5)},
        {"i", prefix(kI | kM, 8)},
        {"tikz", prefix(kC, 0, 0, 0, 1000, kTikz | kColor)},
        {"tikz-sjis", prefix(0, 1, 0, 0, 1000, kTikz | kPlain | kSjis | kStandalone)},
        {"svg", prefix(kC, 0, 0, 0, 1000, kSvg | kColor)},
        {"svg-af", prefix(kA | kF, 2, 0, 0, 1000, kSvg)},
        {"batch-svg", prefix(0, 0, 0, 0, 1000, kBatch | (2 << 6))},
        {"batch-tikz", prefix(kC, 1, 0, 0, 1000, kBatch | (1 << 6))},
        {"batch-walked", prefix(0, 1, 0, 0, 1000, kBatch | (3 << 6))},
    };
    int written = 0;
    for (const auto& [name, drawing] : drawings()) {
        for (const auto& [options, head] : option_sets) {
            Bytes seed = head;
            seed.insert(seed.end(), drawing.begin(), drawing.end());
            std::ofstream out(dir + "/" + name + "-" + options, std::ios::binary);
            out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
            if (!out) {
                std::fprintf(stderr, "make_corpus: cannot write into %s\n", dir.c_str());
                return 1;
            }
            ++written;
        }
    }
    std::printf("make_corpus: %d seeds in %s\n", written, dir.c_str());
    return 0;
}
