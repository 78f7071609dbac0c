// Typesets converted figures the way users do: pLaTeX on the Shift-JIS text,
// or upLaTeX on its UTF-8 form, then dvipdfmx or dvips with ps2pdf, then
// pdftoppm -gray. The page is laid out so that the picture's origin lands
// at a known pixel: kMarginPx from the top left corner, at kDpi.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "raster.h"

namespace kestrode::e2e {

constexpr double kDpi = 200;
constexpr double kMarginIn = 0.25;
constexpr double kMarginPx = kMarginIn * kDpi;

// Page position, in pixels, of a picture coordinate in milli-inches.
constexpr double px(double mil) { return kMarginPx + mil * kDpi / 1000.0; }

enum class Engine { platex, uplatex };
enum class Driver { dvipdfmx, dvips };

struct Pipeline {
    Engine engine;
    Driver driver;
    std::string name() const;  // for test names
};

const std::vector<Pipeline>& all_pipelines();
void PrintTo(const Pipeline& p, std::ostream* os);  // names it in test output

struct Page {
    bool scalable = false;  // converted with -m: the text brings its own picture
    double unit = 1;        // \unitlength in milli-inches
    double width_in = 3, height_in = 3;
};

// What the DVI driver said, sorted: warnings about the two dviout-family
// specials, and everything else.
struct DriverNotes {
    int rt = 0;
    int pbmfile = 0;
    std::vector<std::string> other;
};

struct Typeset {
    std::string step;  // the step that failed, empty when all ran
    int status = 0;    // its exit status
    std::string output;  // what the failing step wrote, or the TeX log
    std::vector<std::string> tex_errors;  // lines of the TeX log that begin with "!"
    DriverNotes notes;
    std::optional<Raster> page;
};

// Typesets `figure` (the converter's Shift-JIS output, a file in `dir`).
Typeset typeset(const std::string& dir, const std::string& figure, const Page& page,
                const Pipeline& pipeline);

// Exposed for their own tests.
DriverNotes dvipdfmx_notes(const std::string& output);
DriverNotes dvips_notes(const std::string& output);

}  // namespace kestrode::e2e
