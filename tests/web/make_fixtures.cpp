// Writes the drawings the page's browser tests and its benchmark give the
// page, made by the project's drawing builder:
//   make_web_fixtures archive DIR   a small archive in folders, with a
//                                   failing, an empty and a cut drawing
//   make_web_fixtures many DIR N    N small drawings in folders of 100
//   make_web_fixtures big FILE      4,000 polylines of 100 vertices
//   make_web_fixtures poly FILE     the benchmark's 32,767 polylines
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "drawing_builder.h"

using namespace kestrode::build;
namespace fs = std::filesystem;

namespace {

int16_t i16(int v) { return static_cast<int16_t>(v); }

void save(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// A frame, a diagonal in a colour of its own, a text and, with `picture`, a
// small image, so that TikZ and tpic write side files.
DrawingBuilder small(const std::string& title, int seed, bool picture) {
    DrawingBuilder d;
    d.title = title;
    int16_t s = i16(200 + 37 * (seed % 20));
    d.add(line(0, attrs(6, 1), {0, 0}, {s, 0}), {0, 0, s, 0});
    d.add(line(0, attrs(6, 1), {s, 0}, {s, s}), {s, 0, s, s});
    d.add(line(1, attrs(6, 0), {s, s}, {0, s}), {0, s, s, s});
    d.add(line(0, attrs(seed % 7, 2), {0, s}, {s, 0}), {0, 0, s, s});
    d.add(text({10, 10, 190, 60}, 0, "kestrode " + std::to_string(seed)), {10, 10, 190, 60});
    if (picture) {
        Bytes rows;
        for (int r = 0; r < 8; ++r) rows.push_back(r % 2 ? 0xAA : 0x55);
        Bytes planes = columns_of(rows, 1, 8);
        Bytes stream = planes;
        stream.resize(planes.size() * 3, 0);
        d.add(image({50, 80, 90, 120}, 8, 8, pack(stream)), {50, 80, 90, 120});
    }
    return d;
}

void archive(const fs::path& dir) {
    // 図一 and 写真 in Shift-JIS.
    save(dir / "A.DRH", small("\x90\x7D\x88\xEA", 1, false).bytes());
    save(dir / "1994" / "FIG.DRH", small("\x8E\xCA\x90\x5E", 2, true).bytes());
    save(dir / "1994" / "sub" / "lower.drh", small("lower case", 3, false).bytes());
    save(dir / "odd name #1 & 'q' %.DRH", small("odd", 4, false).bytes());
    save(dir / "\xE5\x9B\xB3\xE9\x9D\xA2" / "\xE6\x97\xA5\xE6\x9C\xAC.DRH", small("utf-8", 7, true).bytes());  // 図面/日本.DRH
    DrawingBuilder bad = small("bad", 5, false);
    bad.version_mark = "V02.00";
    save(dir / "BROKEN.DRH", bad.bytes());
    save(dir / "EMPTY.DRH", {});
    // The drawing's first bytes only: a copy of a prefix, not a resize, which
    // GCC's overflow warning misreads under the sanitizer build.
    Bytes whole = small("cut", 6, true).bytes();
    Bytes cut(whole.begin(), whole.end() - 40);
    save(dir / "CUT.DRH", cut);
    std::ofstream(dir / "notes.txt") << "not a drawing\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::string what = argc > 2 ? argv[1] : "";
    if (what == "archive" && argc == 3) {
        archive(argv[2]);
    } else if (what == "many" && argc == 4) {
        int n = std::atoi(argv[3]);
        for (int k = 0; k < n; ++k) {
            char name[64];
            std::snprintf(name, sizeof name, "F%03d/D%05d.DRH", k / 100, k);
            save(fs::path(argv[2]) / name, small("drawing " + std::to_string(k), k, k % 10 == 0).bytes());
        }
    } else if (what == "big" && argc == 3) {
        save(argv[2], random_polylines(4000, 100));
    } else if (what == "poly" && argc == 3) {
        save(argv[2], random_polylines(32767, 100));
    } else {
        std::fprintf(stderr, "usage: make_web_fixtures archive DIR | many DIR N | big FILE | poly FILE\n");
        return 2;
    }
    return 0;
}
