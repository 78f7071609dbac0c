// An image element's bitmap as a file another program reads: PNG for the
// TikZ and SVG outputs, EPS for dvips, which reads no PNG.
//
// Both show the picture of the P4 file of the tpic output: pixel_width
// pixels by rows rows, the top row first, a bitmap bit of 1 white and 0
// black. Neither format has a picture of no pixels, so a bitmap with no
// width or no rows gives an empty string, and the caller draws no image.
#pragma once

#include <string>
#include <string_view>

namespace kestrode {

struct ImageBitmap;
class Writer;

// A 1-bit greyscale PNG with exactly the pixels of the bitmap, compressed
// for speed first, size second; empty for a bitmap of no pixels. A failed
// allocation fails the run with the out-of-memory message.
std::string encode_png(const ImageBitmap& bitmap);
// The same file written into `out` as it is made, so that no copy of the
// whole file is held: as it is, or in base64 (as base64() gives it) for a
// data: URL. A FatalError that `out` throws passes on once libpng is done.
void write_png(const ImageBitmap& bitmap, Writer& out);
void write_png_base64(const ImageBitmap& bitmap, Writer& out);

// An EPS file of the bitmap whose bounding box is 0 0 pixel_width rows:
// one point a pixel, scaled by whoever includes it. Empty for a bitmap of
// no pixels.
std::string encode_eps(const ImageBitmap& bitmap);
// The same file written into `out` as it is made.
void write_eps(const ImageBitmap& bitmap, Writer& out);

// RFC 4648 base64 with padding and no line breaks (for data: URLs).
std::string base64(std::string_view bytes);

}  // namespace kestrode
