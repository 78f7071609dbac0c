// The tpic output: LaTeX with tpic specials, byte for byte as the format's
// own converter wrote it. Everything that is tpic's own lives here: the pen
// cache, the -m register lines, rt, the comment lines, PBM naming and the
// nine-image limit.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "driver/context.h"
#include "elements/drawing_writer.h"
#include "elements/names.h"
#include "elements/wrap.h"
#include "writers/tpic/pbm.h"

namespace kestrode {

extern const std::string_view line_style_specials[7];
extern const int16_t pen_widths[3];

class TpicWriter : public DrawingWriter {
public:
    explicit TpicWriter(Context& ctx) : ctx_(ctx), out_(ctx.out) {}

    bool wants_bitmaps() const override { return !ctx_.options.plain_tpic; }
    void begin_drawing(const DrawingInfo& info) override;
    void end_drawing() override;
    void begin_group(const GroupElement& group) override;
    void end_group() override;
    void draw_path(const PathElement& path) override;
    void draw_point(const PointElement& point) override;
    void draw_arc(const ArcElement& arc) override;
    void draw_fill(const FillElement& fill) override;
    void draw_text(const TextElement& text) override;
    void draw_image(const ImageElement& image) override;
    void unsupported(int16_t kind) override;

    // The IndentPrefix: one TAB per level, at most ten.
    std::string_view indent() const {
        constexpr std::string_view tabs = "\t\t\t\t\t\t\t\t\t\t";
        return tabs.substr(0, depth_ < 0 ? 0 : depth_ > 10 ? 10 : static_cast<std::size_t>(depth_));
    }

private:
    // A comment line's start: "% " and the IndentPrefix.
    void comment_start() {
        out_.put("% ");
        out_.put(indent());
    }
    // Writes a pn special when the width differs from the last one written.
    void set_pen(uint16_t width);
    // One vertex: a pa special, or with -m its \DRHcomp line and the pa that reads it.
    void emit_vertex(int16_t x, int16_t y);
    // Writes the vertices, dropping one equal to the one just written;
    // `close` adds the first once more when the last differs from it.
    void emit_path(std::span<const Point> vertices, bool close);
    void write_centre(Point c);
    // Streams a text's bytes, as Shift-JIS.
    void copy_text(const TextBytes& bytes);
    void copy_plain_text(const TextBytes& bytes);

    Context& ctx_;
    Writer& out_;
    int depth_ = 1;  // top-level elements have one TAB
    // Pen width of the last pn special; -1 before the first.
    int16_t last_pen_width_ = -1;
    PbmNaming naming_;
    // A text's characters and their escaped form, reused from text to text.
    std::string characters_, escaped_;
};

}  // namespace kestrode
