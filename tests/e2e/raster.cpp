/*
 * Builds pages from RGB samples and measures the ink on them. The measurements read pixels through
 * at() and rgb_at(), which answer white beyond the page, so an area may hang over an edge without
 * a check by the caller. Ink is decided on the grey value alone, also where colours are then
 * averaged. Areas and ranges include both ends, and one whose end lies before its start holds no
 * pixels.
 */
#include "raster.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <stdexcept>

namespace kestrode::e2e {

void PrintTo(const Rgb& c, std::ostream* os) { *os << "rgb(" << c.r << "," << c.g << "," << c.b << ")"; }

int distance(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

Raster Raster::from_rgb(int width, int height, std::vector<unsigned char> rgb) {
    std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The exact size check is what keeps the index 3 * i + 2 below within the samples.
    if (width < 0 || height < 0 || rgb.size() != 3 * n) throw std::runtime_error("RGB samples do not fill the page");
    Raster r;
    r.width_ = width;
    r.height_ = height;
    r.grey_.resize(n);
    // Yellow (255, 255, 0) becomes 0 and counts as ink, while (90, 90, 90) stays 90.
    for (std::size_t i = 0; i < n; ++i) r.grey_[i] = std::min({rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]});
    // The move comes after the grey loop, which still reads the samples.
    r.rgb_ = std::move(rgb);
    return r;
}

int Raster::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 255;
    return grey_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

Rgb Raster::rgb_at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    // A grey page has no colour samples to index, so its grey value serves for all three channels.
    if (!colour()) return {grey_[i], grey_[i], grey_[i]};
    return {rgb_[3 * i], rgb_[3 * i + 1], rgb_[3 * i + 2]};
}

namespace {

// Extends the last run while ink pixels adjoin, and starts a new one after a gap. With ink at 11,
// 12 and 14 in the range 10 to 14, the result is {11, 12} and {14, 14}.
template <typename Pixel>
std::vector<Run> runs(int from, int to, Pixel pixel) {
    std::vector<Run> out;
    for (int i = from; i <= to; ++i) {
        if (pixel(i) >= kInk) continue;
        if (!out.empty() && out.back().last == i - 1)
            out.back().last = i;
        else
            out.push_back({i, i});
    }
    return out;
}

}  // namespace

std::vector<Run> Raster::row_runs(int y, int from, int to) const {
    return runs(from, to, [&](int x) { return at(x, y); });
}

std::vector<Run> Raster::column_runs(int x, int from, int to) const {
    return runs(from, to, [&](int y) { return at(x, y); });
}

std::optional<Box> Raster::ink_box(Box a) const {
    std::optional<Box> box;
    for (int y = a.y0; y <= a.y1; ++y)
        for (int x = a.x0; x <= a.x1; ++x) {
            if (at(x, y) >= kInk) continue;
            if (!box) {
                // The first ink pixel makes a box of one pixel; later ones can only widen it.
                box = Box{x, y, x, y};
                continue;
            }
            box->x0 = std::min(box->x0, x);
            box->x1 = std::max(box->x1, x);
            box->y0 = std::min(box->y0, y);
            box->y1 = std::max(box->y1, y);
        }
    return box;
}

double Raster::mean(Box a) const {
    double sum = 0;
    long n = 0;
    for (int y = a.y0; y <= a.y1; ++y)
        for (int x = a.x0; x <= a.x1; ++x, ++n) sum += at(x, y);
    // Pixels off the page count in n as white and lighten the mean. An area without pixels is
    // white too, which avoids a division by zero.
    return n ? sum / static_cast<double>(n) : 255.0;
}

long Raster::ink_count(Box a) const {
    long n = 0;
    for (int y = a.y0; y <= a.y1; ++y)
        for (int x = a.x0; x <= a.x1; ++x) n += at(x, y) < kInk;
    return n;
}

std::optional<Rgb> Raster::mean_ink(Box a) const {
    double r = 0, g = 0, b = 0;
    long n = 0;
    for (int y = a.y0; y <= a.y1; ++y)
        for (int x = a.x0; x <= a.x1; ++x) {
            if (at(x, y) >= kInk) continue;
            Rgb c = rgb_at(x, y);
            r += c.r, g += c.g, b += c.b, ++n;
        }
    if (!n) return std::nullopt;
    // Adding 0.5 before the cast rounds to nearest, as the values are not negative: a mean of 10.5
    // becomes 11.
    auto round = [n](double v) { return static_cast<int>(v / static_cast<double>(n) + 0.5); };
    return Rgb{round(r), round(g), round(b)};
}

Raster Raster::crop(Box a) const {
    int x0 = std::max(a.x0, 0), y0 = std::max(a.y0, 0);
    int x1 = std::min(a.x1, width_ - 1), y1 = std::min(a.y1, height_ - 1);
    // On a page 100 wide, x from 90 to 120 is cut to 90 to 99, so w is 10. An area from 150 to 160
    // would give -50 and becomes 0.
    int w = std::max(x1 - x0 + 1, 0), h = std::max(y1 - y0 + 1, 0);
    Raster r;
    r.width_ = w;
    r.height_ = h;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            r.grey_.push_back(static_cast<unsigned char>(at(x, y)));
            // Leaving rgb_ empty keeps the crop of a grey page grey, since colour() looks only at
            // that vector.
            if (!colour()) continue;
            Rgb c = rgb_at(x, y);
            r.rgb_.insert(r.rgb_.end(), {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                                         static_cast<unsigned char>(c.b)});
        }
    return r;
}

}  // namespace kestrode::e2e
