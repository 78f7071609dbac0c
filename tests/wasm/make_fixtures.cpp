// Writes the drawings that the WebAssembly build is compared on with the
// native binary, into the directory given: texts with every kind of code
// that code page 932 tables disagree on (the NEC row 0x87, the IBM rows,
// the NEC-selected IBM rows 0xED-0xEE, the user-defined rows, the codes
// whose meaning differs between converters, bad pairs, a lone lead byte),
// broken drawings: cut short at many points and with bytes changed; and a
// drawing that needs more memory than a small wasm has.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "drawing_builder.h"

namespace {

using namespace kestrode::build;

bool write(const std::string& path, const Bytes& b) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(f);
}

// Every trail byte of the lead `lead`, one text.
std::string row(unsigned lead) {
    std::string s;
    for (unsigned t = 0x40; t <= 0xFC; ++t) {
        if (t == 0x7F) continue;
        s += static_cast<char>(lead);
        s += static_cast<char>(t);
    }
    return s;
}

Bytes codes() {
    DrawingBuilder d;
    d.title = "\x87\x40\x87\x90\xFA\x40\xED\x40 \x81\x5F\x81\x60\x81\x61\x81\x7C";
    int16_t y = 0;
    auto add = [&](const std::string& s) {
        d.add(text({0, y, 4000, static_cast<int16_t>(y + 90)}, 0, s), {0, y, 4000, static_cast<int16_t>(y + 90)});
        y = static_cast<int16_t>(y + 100);
    };
    for (unsigned lead : {0x81u, 0x87u, 0xEDu, 0xEEu, 0xF0u, 0xF9u, 0xFAu, 0xFBu, 0xFCu, 0x85u, 0xEBu}) add(row(lead));
    add("\x81\x5F\x81\x60\x81\x61\x81\x7C\x81\x91\x81\x92\x81\xCA \\ ~ |");  // differ between converters
    add("\xB1\xB2\xDE\xDF \xA1\xA5 \x80\xA0\xFD\xFE\xFF");                  // half width, singles without a character
    add("bad \x81\x20 pair \x87\x7F and a lone lead \x88");
    // Vertical writing takes another path through the SVG and TikZ texts.
    d.add(text({0, y, 300, 3000}, 1, row(0x87).substr(0, 40)), {0, y, 300, 3000});
    return d.bytes();
}

Bytes full() {
    DrawingBuilder d;
    d.title = "full";
    d.add(line(0, attrs(1, 1), {0, 0}, {500, 300}), {0, 0, 500, 300});
    d.add(polyline(2, attrs(2, 0), {{0, 0}, {100, 200}, {300, 50}}), {0, 0, 300, 200});
    d.add(arc(0, attrs(3, 2), {200, 200}, 100, 60, 0, 270, 0), {100, 140, 300, 260});
    uint32_t out = d.place(outline({{0, 0}, {200, 0}, {100, 150}}));
    d.list(d.place_fill(3, attrs(4, 0), {out}), {0, 0, 200, 150});
    d.add(text({0, 400, 600, 500}, 0, "A&B \x8A\xBF\x8E\x9A"), {0, 400, 600, 500});
    Bytes plane(8 * 16, 0x5A);
    Bytes stream = plane;
    stream.insert(stream.end(), 2 * plane.size(), 0);
    d.add(image({0, 0, 400, 200}, 64, 16, pack(stream)), {0, 0, 400, 200});
    return d.bytes();
}

// Drawings that the decoder has a rule for, each of its own.
std::vector<std::pair<std::string, Bytes>> damaged() {
    std::vector<std::pair<std::string, Bytes>> all;
    auto one_line = [](DrawingBuilder& d) { d.add(line(0, attrs(0, 0), {0, 0}, {100, 100}), {0, 0, 100, 100}); };
    {
        DrawingBuilder d;  // a unit of 0
        d.unit = 0;
        one_line(d);
        all.emplace_back("UNIT0.DRH", d.bytes());
    }
    {
        DrawingBuilder d;  // no elements, and a count that is negative
        d.element_count = -3;
        all.emplace_back("NOELEMENTS.DRH", d.bytes());
    }
    {
        DrawingBuilder d;  // a group that contains itself
        uint32_t child = d.place(line(0, attrs(0, 0), {0, 0}, {50, 50}));
        uint32_t self = d.next_offset();
        d.list(d.place_group({self, child}), {0, 0, 50, 50});
        all.emplace_back("CYCLE.DRH", d.bytes());
    }
    {
        DrawingBuilder d;  // thirty groups deep
        uint32_t inner = d.place(line(0, attrs(0, 0), {0, 0}, {50, 50}));
        for (int i = 0; i < 30; ++i) inner = d.place_group({inner});
        d.list(inner, {0, 0, 50, 50});
        all.emplace_back("DEEP.DRH", d.bytes());
    }
    {
        DrawingBuilder d;  // images of a negative size and of a size beyond the file
        d.add(image({0, 0, 100, 100}, -8, 8, pack(Bytes(8, 0))), {0, 0, 100, 100});
        d.add(image({0, 0, 100, 100}, 32000, 32000, pack(Bytes(64, 0))), {0, 0, 100, 100});
        all.emplace_back("IMAGESIZE.DRH", d.bytes());
    }
    {
        DrawingBuilder d;  // a long title, a text turned the wrong way, a lead byte at a text's end
        d.title = std::string(60, 'T') + std::string(20, '\x82') + "\xA0\x82\xA2\x82";
        d.add(text({0, 0, 300, 100}, 9, "turned?"), {0, 0, 300, 100});
        d.add(text({0, 200, 300, 300}, 0, "end \x82"), {0, 200, 300, 300});
        all.emplace_back("TEXTS.DRH", d.bytes());
    }
    {
        DrawingBuilder d;  // a directory beyond 32 KB and a record offset before the file
        d.directory_offset = static_cast<int16_t>(40000);
        one_line(d);
        d.list_raw(0xFFFFFFF0u, {0, 0, 10, 10});
        all.emplace_back("OFFSETS.DRH", d.bytes());
    }
    return all;
}

// An image of 16,000 x 16,000 dots: about 100 MB in memory, a little file.
Bytes big_image() {
    DrawingBuilder d;
    d.title = "big";
    Bytes stream(std::size_t{16000} / 8 * 16000 * 3, 0);
    d.add(image({0, 0, 4000, 4000}, 16000, 16000, pack(stream)), {0, 0, 4000, 4000});
    return d.bytes();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fixtures DIR\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    bool ok = write(dir + "CODES.DRH", codes());
    const Bytes whole = full();
    ok = ok && write(dir + "FULL.DRH", whole);
    ok = ok && write(dir + "BIG.DRH", big_image());
    for (const auto& [name, bytes] : damaged()) ok = ok && write(dir + "RULE" + name, bytes);
    // Cut short: inside the header, at its end, inside each record.
    std::vector<std::size_t> cuts{0, 1, 6, 7, 16, 32, 64};
    for (std::size_t at = 96; at < whole.size(); at += whole.size() / 12) cuts.push_back(at);
    cuts.push_back(whole.size() - 1);
    for (std::size_t n : cuts) {
        if (n >= whole.size()) continue;
        ok = ok && write(dir + "CUT" + std::to_string(n) + ".DRH", Bytes(whole.begin(), whole.begin() + static_cast<long>(n)));
    }
    // A changed byte: the version mark, counts, offsets, a record's kind.
    for (std::size_t at : {0ul, 5ul, 20ul, 40ul, 60ul, 100ul, 140ul, 200ul, 260ul}) {
        if (at >= whole.size()) continue;
        for (uint8_t v : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x7F}}) {
            Bytes b = whole;
            b[at] = v;
            char name[32];
            std::snprintf(name, sizeof name, "SET%zu_%02X.DRH", at, v);
            ok = ok && write(dir + name, b);
        }
    }
    if (!ok) {
        std::fprintf(stderr, "make_fixtures: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
