// What a drawing means on paper, for the outputs that draw it themselves
// (TikZ, SVG). Everything is in milli-inches with x to the right and y
// down, as the elements give it, and follows the tpic output, so that
// every output shows the same picture at the same place.
//
// Conventions:
// - A turn is in degrees, positive clockwise on the page (y points down).
// - Lines are drawn with butt caps and miter joins (limit 10, as PGF
//   sets it). A dot of a dotted or chain line is a
//   dash as long as the pen is wide (a square of ink), never a zero-length
//   dash with round caps, which some renderers leave out.
#pragma once

#include <cstdint>
#include <vector>

#include "elements/element.h"

namespace kestrode::geometry {

struct Vec {
    double x = 0, y = 0;
};

// `p` turned by `degrees` (clockwise on the page) about `centre`.
Vec turned(Vec p, Vec centre, double degrees);

// Pens 0 to 2 (細線 中太 太線); point marks use the thinnest, as tpic's
// circles do.
inline constexpr double kPenWidth[3] = {6, 12, 18};
inline constexpr double kMarkPen = 6;

// A line kind: a dash of `dash` (0: none) followed by `dots` dots spaced
// evenly in the rest of each `period`. The dotted kinds put one dot at the
// start of each period of tpic's dt spacing; the chains repeat tpic's da
// dash with its gap, the gap holding their dots.
struct LineKindShape {
    double dash;
    int dots;
    double period;
};
inline constexpr LineKindShape kLineKinds[7] = {
    {0, 0, 0},     // 実線: solid
    {0, 1, 30},    // 点線１
    {0, 1, 60},    // 点線２
    {40, 1, 80},   // 一点鎖線
    {60, 2, 120},  // 二点鎖線
    {0, 1, 80},    // ユーザー１
    {80, 0, 160},  // ユーザー２: dashed
};

// On and off lengths, alternating and starting with "on", for a line kind
// drawn with a pen of width `pen`; count 0 means solid.
struct DashPattern {
    int count = 0;
    double length[6] = {};
};
DashPattern dash_pattern(uint16_t kind, double pen);

// Colours as red, green, blue from 0 to 1.
struct Rgb {
    double r = 0, g = 0, b = 0;
};
// 青 赤 紫 緑 水 黄 黒白: the eight-colour palette of the program's screens.
inline constexpr Rgb kColours[7] = {
    {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 1, 0}, {0, 0, 0},
};
// A line's, point's or text's colour: black unless colours were asked for.
Rgb stroke_colour(uint16_t colour, bool use_colours);
// A fill: its colour mixed with white by tpic's shade level (kShadeGrey:
// 0 white, 1 full colour); without colours a grey of 1 - level.
Rgb fill_colour(uint16_t shade, uint16_t colour, bool use_colours);

// A point's mark, relative to the point, as large as tpic's circle of
// `radius`: ● ○ are that circle, ■ and the strokes of × fill its bounding
// square, ▲ △ are inscribed in it pointing up, ＋ spans its diameters.
// Filled marks are also outlined with kMarkPen, as tpic fills and strokes.
struct Mark {
    enum Shape { circle, polygon, strokes } shape = circle;
    bool filled = false;
    double radius = 0;
    int count = 0;  // polygon corners, or 2 * strokes
    Vec p[4];       // corners, or the two ends of each stroke
};
Mark point_mark(const PointElement& point);

// An arc as tpic's `ar` draws it: the points centre + turn(rx cos t, ry sin t)
// for t from `from` up to `to` (radians), turned by `turn` about the centre.
// For unequal radii the stored directions become ellipse parameters as
// tpic's converter makes them; `from` <= `to` < `from` + 2 pi. A full
// ellipse when start and end are the same direction, or when tpic's
// parameters span a whole turn.
struct ArcShape {
    Vec centre;
    double rx = 0, ry = 0;
    double turn = 0;  // degrees
    bool full = false;
    double from = 0, to = 0;
    Vec start, end;  // on the page, turned
};
ArcShape arc_shape(const ArcElement& arc);
Vec arc_point(const ArcShape& arc, double t);
// The arc as cubic Bézier curves of at most a quarter turn each: the start
// point, then three points per curve. A full ellipse ends where it starts.
void arc_beziers(const ArcShape& arc, std::vector<Vec>& out);

// Where tpic's output sets a text.
//  - one_line: the text's box (width and height + depth) is centred on `at`,
//    as \makebox(0,0) centres it.
//  - otherwise: a minipage of `width` whose reference point (the left end of
//    its baseline, which runs through its vertical centre less the math
//    axis height, a [c] minipage) is `at`.
// Then everything is turned by `turn` about `centre`; `turned_at` is `at`
// after the turn. For the vertical directions (1 and 2) `column_centre` is
// the middle of the box the turn gives (for a paragraph, ignoring the math
// axis): a vertical text set there, its columns `width` long (a paragraph)
// reads as the turned one does.
struct TextPlacement {
    bool one_line = true;
    bool vertical = false;
    Vec at, centre, turned_at, column_centre;
    double width = 0;
    double turn = 0;  // degrees
};
TextPlacement text_placement(const TextElement& text);

}  // namespace kestrode::geometry
