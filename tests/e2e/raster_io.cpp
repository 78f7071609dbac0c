// Reading and writing pages: binary PGM and PPM as pdftoppm writes them,
// and PNG, which Chromium and rsvg-convert write, through libpng.
//
// PGM (P5) and PPM (P6): the magic, then width, height and the maximum
// sample value as decimal numbers separated by blanks, where '#' starts a
// comment running to the end of the line; one blank; then the samples row
// by row, one byte each (maximum 255), one per pixel in PGM and three (red,
// green, blue) in PPM.
#include <png.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "raster.h"

namespace kestrode::e2e {

namespace {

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
        throw std::runtime_error("PGM/PPM header: number expected");
    long v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && v < 1000000)
        v = v * 10 + (s[i++] - '0');
    return static_cast<int>(v);
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

Raster Raster::read_pgm(const std::string& path) {
    std::string s = slurp(path);
    if (s.size() < 2 || s[0] != 'P' || (s[1] != '5' && s[1] != '6'))
        throw std::runtime_error(path + " is not a binary PGM or PPM");
    int channels = s[1] == '5' ? 1 : 3;
    std::size_t i = 2;
    int width = header_number(s, i);
    int height = header_number(s, i);
    if (header_number(s, i) != 255) throw std::runtime_error(path + ": 8-bit samples expected");
    ++i;  // the single blank after the maximum
    std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * channels;
    if (s.size() < i || s.size() - i < n) throw std::runtime_error(path + ": pixel data cut short");
    auto first = s.begin() + static_cast<std::ptrdiff_t>(i);
    std::vector<unsigned char> samples(first, first + static_cast<std::ptrdiff_t>(n));
    if (channels == 3) return from_rgb(width, height, std::move(samples));
    Raster r;
    r.width_ = width;
    r.height_ = height;
    r.grey_ = std::move(samples);
    return r;
}

Raster Raster::read_png(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw std::runtime_error(path + ": " + image.message);
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> samples(PNG_IMAGE_SIZE(image));
    png_color white{255, 255, 255};
    if (!png_image_finish_read(&image, &white, samples.data(), 0, nullptr)) {
        std::string message = image.message;
        png_image_free(&image);
        throw std::runtime_error(path + ": " + message);
    }
    return from_rgb(static_cast<int>(image.width), static_cast<int>(image.height), std::move(samples));
}

Raster Raster::read(const std::string& path) {
    std::string head;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open " + path);
        head.resize(8);
        in.read(head.data(), 8);
        head.resize(static_cast<std::size_t>(in.gcount()));
    }
    if (head.size() >= 4 && head.compare(1, 3, "PNG") == 0) return read_png(path);
    return read_pgm(path);
}

void Raster::write_png(const std::string& path) const {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    image.format = colour() ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
    const auto& samples = colour() ? rgb_ : grey_;
    if (!png_image_write_to_file(&image, path.c_str(), 0, samples.data(), 0, nullptr))
        throw std::runtime_error(path + ": " + image.message);
}

}  // namespace kestrode::e2e
