// The readers of the element records. Each is entered with the input at
// its record's +4, just behind the kind word, reads and checks the record,
// and hands one element to the writer.
#pragma once

namespace kestrode {

class Decoder;
class DrawingWriter;

void read_point(Decoder& dec, DrawingWriter& writer);     // kind 0
void read_line(Decoder& dec, DrawingWriter& writer);      // kind 1
void read_arc(Decoder& dec, DrawingWriter& writer);       // kind 4
void read_polyline(Decoder& dec, DrawingWriter& writer);  // kind 6
void read_fill(Decoder& dec, DrawingWriter& writer);      // kind 10
void read_text(Decoder& dec, DrawingWriter& writer);      // kind 20
void read_image(Decoder& dec, DrawingWriter& writer);     // kind 21

}  // namespace kestrode
