// A grey page as pdftoppm -gray writes it (binary PGM), and the few
// measurements the typesetting tests make on it. Coordinates are pixels,
// x to the right and y downward from the page's top left corner.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestrode::e2e {

constexpr int kInk = 128;  // darker than this counts as drawn

struct Run {
    int first, last;  // inclusive pixel indices
    double centre() const { return (first + last + 1) / 2.0; }
    int length() const { return last - first + 1; }
};

struct Box {
    int x0, y0, x1, y1;  // inclusive
};

class Raster {
public:
    static Raster read_pgm(const std::string& path);  // throws on a malformed file

    int width() const { return width_; }
    int height() const { return height_; }
    int at(int x, int y) const;  // 255 outside the page

    // Runs of ink along a row or a column, within [from, to].
    std::vector<Run> row_runs(int y, int from, int to) const;
    std::vector<Run> column_runs(int x, int from, int to) const;
    // Bounding box of the ink inside `area`, if there is any.
    std::optional<Box> ink_box(Box area) const;
    bool any_ink(Box area) const { return ink_box(area).has_value(); }
    double mean(Box area) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<unsigned char> grey_;
};

}  // namespace kestrode::e2e
