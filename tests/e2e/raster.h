// A rendered page, grey or in colour, and the measurements the end-to-end
// tests make on it. Coordinates are pixels, x to the right and y downward
// from the page's top left corner.
//
// Every page has a grey value per pixel, and the geometric measurements
// (runs, ink boxes, means) use it. On a colour page it is the darkest of
// the three channels, so that any saturated colour counts as ink, yellow
// as much as black, while a grey pixel keeps its grey.
#pragma once

#include <iosfwd>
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

struct Rgb {
    int r = 255, g = 255, b = 255;
    bool operator==(const Rgb&) const = default;
};
void PrintTo(const Rgb& c, std::ostream* os);  // rgb(r,g,b) in test output

// The largest difference of one channel: 0 for equal colours, 255 for black against white.
int distance(Rgb a, Rgb b);

class Raster {
public:
    // Binary PGM (P5) or PPM (P6) of 8-bit samples, as pdftoppm writes them.
    static Raster read_pgm(const std::string& path);  // throws on a malformed file
    // PNG of any kind; transparency is composed onto white.
    static Raster read_png(const std::string& path);  // throws on a malformed file
    // Either of the above, told by the file's first bytes.
    static Raster read(const std::string& path);
    // From 8-bit RGB samples, row by row (for tests and for cropping).
    static Raster from_rgb(int width, int height, std::vector<unsigned char> rgb);

    int width() const { return width_; }
    int height() const { return height_; }
    bool colour() const { return !rgb_.empty(); }
    int at(int x, int y) const;      // grey, 255 outside the page
    Rgb rgb_at(int x, int y) const;  // white outside the page; grey pages give r = g = b

    // Runs of ink along a row or a column, within [from, to].
    std::vector<Run> row_runs(int y, int from, int to) const;
    std::vector<Run> column_runs(int x, int from, int to) const;
    // Bounding box of the ink inside `area`, if there is any.
    std::optional<Box> ink_box(Box area) const;
    bool any_ink(Box area) const { return ink_box(area).has_value(); }
    double mean(Box area) const;

    // The number of ink pixels inside `area`.
    long ink_count(Box area) const;
    // The mean colour of the ink pixels inside `area`, if there are any;
    // the antialiased rims of a shape count less than half and barely move it.
    std::optional<Rgb> mean_ink(Box area) const;
    // The part of the page inside `area`, clipped to the page.
    Raster crop(Box area) const;
    // Saves the page as PNG, to look at a failing test's picture.
    void write_png(const std::string& path) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<unsigned char> grey_;
    std::vector<unsigned char> rgb_;  // empty on a grey page
};

}  // namespace kestrode::e2e
