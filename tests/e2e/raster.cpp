#include "raster.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kestrode::e2e {

namespace {

// Reads one header number of a PGM, skipping blanks and comments.
int header_number(const std::string& s, std::size_t& i) {
    for (;;) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (i < s.size() && s[i] == '#') {
            while (i < s.size() && s[i] != '\n') ++i;
            continue;
        }
        break;
    }
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i])))
        throw std::runtime_error("PGM header: number expected");
    int v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) v = v * 10 + (s[i++] - '0');
    return v;
}

}  // namespace

Raster Raster::read_pgm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::string s{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (s.size() < 2 || s[0] != 'P' || s[1] != '5') throw std::runtime_error(path + " is not a binary PGM");
    std::size_t i = 2;
    Raster r;
    r.width_ = header_number(s, i);
    r.height_ = header_number(s, i);
    if (header_number(s, i) != 255) throw std::runtime_error(path + ": 8-bit PGM expected");
    ++i;  // the single blank after the maximum
    std::size_t n = static_cast<std::size_t>(r.width_) * static_cast<std::size_t>(r.height_);
    if (s.size() - i < n) throw std::runtime_error(path + ": pixel data cut short");
    r.grey_.assign(s.begin() + static_cast<std::ptrdiff_t>(i), s.begin() + static_cast<std::ptrdiff_t>(i + n));
    return r;
}

int Raster::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 255;
    return grey_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

namespace {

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
    return n ? sum / static_cast<double>(n) : 255.0;
}

}  // namespace kestrode::e2e
