// The TikZ output: one tikzpicture, drawn with PGF's system layer so that
// TeX stays fast on large drawings, and restylable through keys defined
// once at the top of the picture.
//
// Coordinates are written as the elements give them, milli-inches with y
// down; the picture's macros multiply them by \kestrodeunit (0.07227pt
// times \kestrodescale) and turn y up. Paths are
//   \KM x y \KL x y ... \KS        moveto, linetos, stroke
//   \KC x1 y1 x2 y2 x y            a cubic Bézier (arcs)
//   \KZ                            close the path
//   \KF                            fill instead of stroke
// in PGF's system layer, and a setting is written only when it changes:
// a pen and line kind pair as one macro (\Kcd: thick chain, see
// use_stroke), a colour or fill as a key of /kestrode/ (\KK{red}).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/context.h"
#include "elements/drawing_writer.h"
#include "text/charset.h"
#include "writers/common/geometry.h"
#include "writers/common/ink_bounds.h"
#include "writers/tikz/text_forms.h"

namespace kestrode {

class TikzWriter : public DrawingWriter {
public:
    explicit TikzWriter(Context& ctx);
    ~TikzWriter() override;

    // A page of its own (--standalone) holds the strokes and marks that
    // reach past the extent: PGF's quick paths leave its bounding box alone.
    DrawingWriter* measuring_writer() override { return ctx_.options.standalone ? &ink_ : nullptr; }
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

private:
    // Shift-JIS `sjis` in the output's encoding, for comments and names:
    // control characters become spaces, so that nothing leaves the line.
    void put_line_text(std::string_view sjis);
    // A file name the same way: as UTF-8 when it is valid UTF-8, else as
    // Shift-JIS.
    void put_file_name(std::string_view name);
    // scratch2_, UTF-8, with its control characters as spaces.
    void put_utf8_line();
    // "% " and a comment's label (Shift-JIS), then the colour's name.
    void comment(std::string_view label, uint16_t colour);
    void write_styles();
    // Settings written only when they change. The picture has no scope
    // around any path, so what was set stays set until the next change.
    void use_stroke(uint16_t pen, uint16_t kind);
    // Says on standard error when TeX of fixed memory may not hold the picture.
    void warn_if_too_large();
    void use_colour(uint16_t colour);
    void use_fill(uint16_t shade, uint16_t colour);
    void use_key(int& current, int wanted, std::string_view setting);  // "\\KK{key}"
    // \KM, a \KL for each further vertex of `v` (at least two), then `end`.
    void put_vertices(std::span<const Point> v, std::string_view end);
    // The name of the next image's files, without extension.
    std::string next_image_stem();

    Context& ctx_;
    Writer& out_;
    bool sjis_ = false;
    bool colours_ = false;
    std::unique_ptr<Cp932ToUtf8> to_utf8_;  // for UTF-8 output only
    int stroke_ = -1, colour_ = -1, fill_ = -1;  // -1: not set in this picture
    uint32_t strokes_defined_ = 0;
    // What TeX keeps of the picture: path literals, and nodes (texts, images).
    long tex_operations_ = 0, tex_nodes_ = 0;  // bit pen * 7 + kind: its \\KD written
    int images_ = 0;
    bool picture_open_ = false;
    std::string scratch_, scratch2_;
    TikzTextForms text_forms_;  // after to_utf8_, which it uses
    std::vector<geometry::Vec> curve_;
    geometry::InkBounds ink_{10};  // PGF's miter limit
};

std::unique_ptr<DrawingWriter> make_tikz_writer(Context& ctx);

}  // namespace kestrode
