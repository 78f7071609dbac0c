// The one interface every output implements. The decoder walks the drawing
// and calls these in drawing order; a writer turns each call into its own
// language. A writer never sees the file, only the elements.
//
// Order: (the walk through measuring_writer(), when there is one), then
// begin_drawing, then (unless info_only) the elements, with
// begin_group / end_group around a group's children, then end_drawing.
// A fatal error ends the calls at any point; what was written stays.
#pragma once

#include <cstdint>

#include "elements/element.h"

namespace kestrode {

class DrawingWriter {
public:
    virtual ~DrawingWriter() = default;

    // Whether image bitmaps are decoded for this writer (not for tpic -t).
    virtual bool wants_bitmaps() const { return true; }
    // A writer whose document starts with the size of all it draws gets the
    // elements walked once through this one first, before begin_drawing.
    virtual DrawingWriter* measuring_writer() { return nullptr; }

    virtual void begin_drawing(const DrawingInfo& info) = 0;
    virtual void end_drawing() = 0;

    virtual void begin_group(const GroupElement& group) = 0;
    virtual void end_group() = 0;

    virtual void draw_path(const PathElement& path) = 0;
    virtual void draw_point(const PointElement& point) = 0;
    virtual void draw_arc(const ArcElement& arc) = 0;
    virtual void draw_fill(const FillElement& fill) = 0;
    virtual void draw_text(const TextElement& text) = 0;
    virtual void draw_image(const ImageElement& image) = 0;
    // A kind the format defines but no output draws (2, 3, 5, 7 to 9, 12 to 19, > 21).
    virtual void unsupported(int16_t kind) = 0;
};

}  // namespace kestrode
