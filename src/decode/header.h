// The drawing file's header and its element directory.
//
// Header fields (little-endian, other bytes skipped by absolute seeks):
//   offset 14   6 bytes     version mark, must read "V01.00"
//   offset 32   16-bit      element_count, entries in the directory
//   offset 34   16-bit      directory_offset
//   offset 64   16-bit      unit, divisor of the coordinate mapping
//   offset 476  to a NUL    title, Shift-JIS
// The directory holds element_count entries of 12 bytes from directory_offset:
//   +0 32-bit record offset (low word first) counted from data_base, the
//   offset just behind the directory; +4 xmin, +6 xmax, +8 ymin, +10 ymax.
// Every record begins with a word that is not read and the 16-bit kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrode {

class Decoder;

struct DrawingHeader {
    int16_t element_count = 0;
    int16_t directory_offset = 0;
    int16_t unit = 0;
    std::string title;      // at most kTitleLimit bytes
    int32_t data_base = 0;  // directory start + 12 * element_count
};

// The title's buffer holds 94 bytes with its NUL.
inline constexpr std::size_t kTitleLimit = 93;

struct ElementEntry {
    int32_t record_offset = 0;  // absolute file offset
    int16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

using ElementList = std::vector<ElementEntry>;

// Composes the input path (a name without "." gets ".DRH", or ".drh" when
// only that exists), reads the file, sets the run's input_path and
// base_name. Fatal when it cannot.
void open_drawing(Decoder& dec, const std::string& drawing_name);
// The part of a path behind its last "\" or "/".
std::string base_name_of(const std::string& path);
// Checks the version mark and fills dec.header.
void read_header(Decoder& dec);
// Fills dec.top_level from the directory.
void read_directory(Decoder& dec);

}  // namespace kestrode
