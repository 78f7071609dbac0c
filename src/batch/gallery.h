// The gallery of a batch run: static pages of plain HTML and CSS in UTF-8
// in the output directory, which work from file:// without a server.
//
// Drawings are cut into pages in command-line order: a page holds the
// drawings of one folder (the directory part of their stems) that come one
// after another, at most kPageSize of them. An archive of one page gets it
// as index.html; a larger one gets page-1.html, page-2.html, ... and an
// index.html that lists them by folder. Each page links to the previous
// and the next one and to the index, and holds a viewer that shows its
// drawings one at a time (gallery_viewer.cpp).
//
// A cell shows a drawing's thumbnail (opening the viewer), its path in
// the archive (linking to the converted file), its title, its element
// count and its size; a failed drawing's cell shows its message instead
// of a picture, a damaged one is marked and shows its warning. A filter
// box, shown only with script, narrows the cells by name or title.
//
// Pages are laid out before anything is converted, from the folder of
// each drawing, so that a worker knows where its drawing's cell goes: its
// page and its number there. Workers make their cells themselves and put
// each on its page under the page's own lock; the worker that puts in a
// page's last cell writes the page. Memory holds only the pages not yet
// full, and a slow drawing holds back its own page, never the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "text/charset.h"

namespace kestrode {

class Gallery {
public:
    static constexpr std::size_t kPageSize = 200;
    // Cells past the first screens get their pictures by script as they
    // come near the window: headless Chromium loads every lazy image of a
    // page before it counts the page drawn. Without script they come from
    // a <noscript>.
    static constexpr std::size_t kEagerCells = 32;

    // What the gallery shows of one drawing. Texts are Shift-JIS where
    // the drawing or a message gave them, names are bytes as given.
    struct Entry {
        bool ok = false;
        std::string drawing_name;  // as given
        std::string archive_path;  // as shown: found in a folder, its path below the folder named
        std::string stem;          // its stem in the output directory, perhaps with folders
        std::string picture;       // the SVG to show, relative to the directory; empty: none
        std::vector<std::string> files;  // converted files, relative to the directory
        std::string title;
        int element_count = 0;
        bool summary = false;      // the summary fields below are known
        std::string base_name;
        int low_x = 0, low_y = 0, high_x = 0, high_y = 0;
        int scale = 1000, shift_x = 0, shift_y = 0;
        std::string message;       // of a failed drawing
        std::vector<std::string> warnings;
    };

    // `directory`: the output directory as a prefix ending in "/";
    // `output_dir`: as given, for the heading; `folder_of(i)`: the folder
    // of drawing i below the directory, "" or ending in "/".
    Gallery(std::string directory, const std::string& output_dir, std::size_t drawings,
            const std::function<std::string_view(std::size_t)>& folder_of);
    ~Gallery();

    // False, with errno set, when no page can be created in the directory.
    bool open();
    // --force: pages replace files of their names that kestrode did not write.
    void replace_foreign(bool force) { keep_foreign_ = !force; }
    // The cell of drawing `index`, made in `out` (whose room is kept from
    // one cell to the next). From any thread.
    void cell(std::size_t index, const Entry& entry, Cp932ToUtf8& utf8, std::string& out) const;
    // Puts drawing `index`'s cell on its page, and writes the page once
    // it is full. An empty cell stands for one that could not be made.
    // From any thread, once a drawing; offered again, a drawing keeps its
    // first cell unless that was empty.
    void add(std::size_t index, bool ok, bool damaged, std::string_view cell);
    // Writes the pages still missing a cell, with the cell saying so, and
    // the index. False when a page could not be written; failed_page()
    // names the first such page.
    bool finish();
    const std::string& failed_page() const { return failed_page_; }
    // Whether that page was left alone as a file kestrode did not write.
    bool failed_page_foreign() const { return failed_foreign_; }
    // Otherwise why it could not be written: an errno value.
    int failed_error() const { return failed_error_; }

    // The archive's name: the directory's last component, "." and ".."
    // resolved to the directory they stand for.
    static std::string heading_of(const std::string& output_dir);
    // HTML-escaped UTF-8 form of a name (`sjis` false: UTF-8 when it is
    // valid UTF-8) or of a Shift-JIS text.
    static std::string text(std::string_view bytes, bool sjis, Cp932ToUtf8& utf8);
    // A path relative to the pages, percent-encoded byte by byte but for
    // its "/" separators.
    static std::string href(std::string_view file);
    static void append_href(std::string& out, std::string_view file);

    // What the index shows of a page.
    struct Page {
        std::string folder;
        std::size_t first = 0;  // the folder's drawings before this page
        std::size_t cells = 0, failed = 0, damaged = 0;
    };

private:
    // Where a page's cell lies in the page's bytes, which come in the
    // order the cells do.
    struct Slot {
        std::uint32_t at = 0, size = 0;
        std::uint8_t state = 0;  // kEmpty, kStandIn, kMade
        bool ok = false, damaged = false;
    };
    static constexpr std::uint8_t kEmpty = 0, kStandIn = 1, kMade = 2;
    struct Open;  // a page being filled
    // Drawing `index`'s page and its number there.
    std::pair<std::size_t, std::size_t> locate(std::size_t index) const;
    static void put(Open& page, std::size_t number, bool ok, bool damaged, std::string_view cell);
    // A page that cannot be written is recorded, never thrown: the page
    // takes no more cells once full.
    void write_page(std::size_t page, const std::string& cells, const std::vector<Slot>& slots);
    void record_failure(const std::string& name, int failure);  // the first one
    // 0 when written, else errno, or -1 when a file of that name was left alone.
    int write(const std::string& name, const std::vector<std::string>& frame, const std::string& cells,
              const std::vector<Slot>& slots) const;
    std::string page_name(std::size_t page) const;

    std::string directory_;
    std::string heading_;  // escaped
    std::size_t drawings_;
    std::vector<Page> pages_;            // laid out at the start; their counts once written
    std::vector<std::size_t> starts_;    // each page's first drawing
    std::vector<std::string> labels_;    // each page's folder, escaped
    std::unique_ptr<Open[]> open_;
    std::mutex failure_mutex_;
    std::string failed_page_;
    bool failed_foreign_ = false;
    int failed_error_ = 0;
    bool unnamed_files_ = false;
    bool keep_foreign_ = true;
};

}  // namespace kestrode
