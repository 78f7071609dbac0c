// Writes the bundled example drawing, made by the project's drawing builder:
// every element kind, a group, a fill, texts and an image, and a strip of
// what only the TikZ and SVG outputs draw as meant: the seven point marks
// in their colours, chain lines, a turned ellipse and a vertical text.
#include <cstdio>
#include <string>

#include "drawing_builder.h"

using namespace kestrode::build;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_example OUTPUT.DRH\n");
        return 2;
    }
    DrawingBuilder d;
    d.unit = 1000;  // one unit is 2 milli-inches
    d.title = "\x83\x54\x83\x93\x83\x76\x83\x8B\x90\x7D";  // サンプル図 in Shift-JIS
    // A frame of four lines, solid and dashed.
    d.add(line(0, attrs(6, 1), {0, 0}, {1000, 0}), {0, 0, 1000, 0});
    d.add(line(0, attrs(6, 1), {1000, 0}, {1000, 1000}), {1000, 0, 1000, 1000});
    d.add(line(6, attrs(6, 0), {1000, 1000}, {0, 1000}), {0, 1000, 1000, 1000});
    d.add(line(1, attrs(6, 0), {0, 1000}, {0, 0}), {0, 0, 0, 1000});
    // A zigzag polyline and a shaded triangle.
    d.add(polyline(0, attrs(1, 2), {{80, 600}, {180, 450}, {280, 600}, {380, 450}}), {80, 450, 380, 600});
    uint32_t tri = d.place(outline({{550, 600}, {900, 600}, {725, 380}}));
    d.list(d.place_fill(6, attrs(3, 0), {tri}), {550, 380, 900, 600});
    // A group with a circle, an ellipse and three points.
    uint32_t circle = d.place(arc(0, attrs(0, 0), {200, 200}, 120, 120, 0, 360, 0));
    uint32_t ellipse = d.place(arc(0, attrs(0, 1), {480, 200}, 130, 70, 0, 270, 0));
    uint32_t p1 = d.place(point(0, attrs(1, 1), 650, 60));
    uint32_t p2 = d.place(point(4, attrs(1, 2), 700, 60));
    uint32_t p3 = d.place(point(3, attrs(1, 0), 750, 60));
    d.list(d.place_group({circle, ellipse, p1, p2, p3}), {80, 60, 750, 320});
    // Texts: one line, and a paragraph with Japanese and half-width kana.
    d.add(text({620, 110, 960, 170}, 0, "kestrode"), {620, 110, 960, 170});
    d.add(text({640, 230, 960, 330}, 0,
               "\x90\x7D\x8C\x60\x82\xC6\x95\xB6\x8E\x9A\x97\xF1 \xB6\xC5", 1),
          {640, 230, 960, 330});
    // The seven point marks, large, each in a colour of its own.
    for (int k = 0; k < 7; ++k) {
        int16_t x = static_cast<int16_t>(80 + 55 * k);
        d.add(point(k, attrs(k, 2), x, 780), {x, 780, x, 780});
    }
    // Chain lines: one dot, then two dots between the dashes.
    d.add(line(3, attrs(1, 1), {80, 860}, {470, 860}), {80, 860, 470, 860});
    d.add(line(4, attrs(0, 1), {80, 930}, {470, 930}), {80, 930, 470, 930});
    // An ellipse turned by 30 degrees, and a vertical line of text.
    d.add(arc(0, attrs(2, 1), {650, 860}, 110, 50, 0, 360, 30), {540, 760, 760, 960});
    d.add(text({840, 740, 920, 980}, 2, "\x8F\x63\x8F\x91\x82\xAB"), {840, 740, 920, 980});
    // A small checkered image.
    Bytes rows;
    for (int r = 0; r < 16; ++r) {
        uint8_t v = (r / 4) % 2 ? 0xF0 : 0x0F;
        rows.push_back(v);
        rows.push_back(v);
    }
    Bytes planes = columns_of(rows, 2, 16);
    Bytes zero(planes.size(), 0);
    Bytes stream = planes;
    stream.insert(stream.end(), zero.begin(), zero.end());
    stream.insert(stream.end(), zero.begin(), zero.end());
    d.add(image({420, 400, 500, 480}, 16, 16, pack(stream)), {420, 400, 500, 480});
    d.write(argv[1]);
    return 0;
}
