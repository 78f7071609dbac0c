// What a damaged drawing lacks. A drawing is damaged when its conversion
// reads past the end of the file, or when its directory or records point
// outside it; it still converts by the format's rules (every byte outside
// reads as -1), and the decoder counts what it met:
//   - the header cut: the file ends before the title's NUL;
//   - the directory cut: it holds fewer whole entries than element_count;
//   - elements outside: a record that starts outside the file (or is
//     reached through a group's child entry that lies outside it);
//   - elements cut: a record that starts inside but whose reading runs
//     past the end (a text's bytes, a bitmap, vertices, a group's list).
// The counts become one warning line each, "警告: ..." (Shift-JIS,
// without the drawing's name), in the run's context.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrode {

class Decoder;

struct Damage {
    bool header_cut = false;
    int64_t file_size = 0;
    // Entries named by the header and whole entries the file holds.
    uint32_t directory_entries = 0, directory_whole = 0;
    uint64_t outside = 0, cut = 0;

    bool any() const { return header_cut || directory_whole < directory_entries || outside > 0 || cut > 0; }
};

// The warning lines of `damage`, in the order above.
std::vector<std::string> damage_warnings(const Damage& damage);

}  // namespace kestrode
