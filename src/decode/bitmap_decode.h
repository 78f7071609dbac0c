// The packed bitmap of an image element.
//
// Three planes follow each other, each stored by byte columns: for each
// byte column c, for each row r, one byte of pixels 8c to 8c+7 of row r.
// The planes are OR-ed into one bitmap held in the same column order.
// Run-length code: a byte that differs from the previous byte stands for
// itself and becomes the previous byte; a byte equal to it is followed by a
// count n and stands for n + 1 further copies. After a used-up count above
// 0 the previous byte is forgotten; after a count of 0 it stays. Runs flow
// across columns and planes; past the end of the input every read is -1.
#pragma once

namespace kestrode {

class DrawingReader;
struct ImageBitmap;

void decode_bitmap(DrawingReader& in, ImageBitmap& bitmap);

}  // namespace kestrode
