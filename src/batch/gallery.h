// The gallery of an SVG batch run: DIR/index.html, one page of plain HTML
// and CSS (no script) in UTF-8 that shows every drawing as a thumbnail.
//
// The page: a header with the directory's name and the number of drawings,
// then a grid of fixed cells 240 px wide and 250 px high, in command-line
// order. A converted drawing's cell is
//   <div class="cell"><a class="thumb" href="STEM.svg"><img src="STEM.svg"
//   loading="lazy" alt="TITLE"/></a><div class="caption">...</div></div>
// with the thumbnail scaled into 240 x 180 px and the caption giving the
// drawing's name as given on the command line (linking to the SVG), its
// title and its element count. A drawing that failed keeps its place as a
// cell of class "failed" with its name and no link or image, so that the
// grid shows what is missing. Only elements every HTML parser knows, and
// void ones closed, so that the page also reads as XML. A closing line counts the drawings and the
// failures. Texts are UTF-8 and escaped; a file name that is not UTF-8 is
// read as Shift-JIS. Hrefs are percent-encoded byte by byte.
//
// Rows go out in order as soon as every earlier drawing is done: only the
// drawings finished ahead of a slower earlier one wait in memory. Workers
// make their rows themselves and hand them over a few at a time, when the
// page's lock is free, so that they seldom wait for one another.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "batch/staged_file.h"
#include "driver/output.h"
#include "text/charset.h"

namespace kestrode {

class Gallery {
public:
    struct Entry {
        bool ok = false;
        std::string drawing_name;  // as given
        std::string file;          // the SVG's name in the directory
        std::string title;         // Shift-JIS
        int element_count = 0;
    };

    // `directory`: the output directory as a prefix ending in "/" (the
    // page goes to directory + "index.html"); `heading`: its name as given.
    Gallery(std::string directory, const std::string& heading, std::size_t drawings);
    ~Gallery();

    // False, with errno set, when the page cannot be created.
    bool open();
    // The cell of one drawing, made with the caller's own converter.
    static std::string row(const Entry& entry, Cp932ToUtf8& utf8);
    struct Row {
        std::size_t index;  // from 0, each once, in any order and from any thread
        bool ok;
        std::string html;
    };
    // Takes `rows` if the page is free now, or at once when `wait`; true
    // when taken (`rows` is then empty).
    bool add(std::vector<Row>& rows, bool wait);
    // Closes the page and puts it in place. False when it could not be written.
    bool finish();

    // HTML-escaped UTF-8 form of a name or title.
    static std::string text(std::string_view bytes, bool sjis, Cp932ToUtf8& utf8);
    static std::string href(std::string_view file);

private:
    void write_row(bool ok, const std::string& row);

    std::string directory_;
    std::string heading_;
    std::size_t drawings_;
    std::mutex mutex_;
    StagedFile file_;
    std::unique_ptr<Writer> out_;
    std::map<std::size_t, std::pair<bool, std::string>> waiting_;
    std::size_t next_ = 0;
    std::size_t failed_ = 0;
};

}  // namespace kestrode
