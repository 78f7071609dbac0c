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
// Workers make their cells themselves, outside any lock, and hand them
// over a few at a time. Cells are placed in order as soon as every
// earlier drawing is done, and a page is written once its last cell is
// placed: memory holds one page and the drawings finished ahead of a
// slower earlier one (with their workers, or past kHeldRows here), never
// the whole archive.
#pragma once

#include <cstddef>
#include <map>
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

    // One cell as a worker made it. The gallery puts in the cell's number
    // on its page and the thumbnail's link where image_at says.
    struct Row {
        std::size_t index = 0;  // from 0, each once, in any order and from any thread
        bool ok = false, damaged = false;
        std::string folder;
        // The cell's HTML: up to its number, its thumbnail from image_at,
        // the rest from tail_at.
        std::string cell;
        std::size_t image_at = 0, tail_at = 0;
        std::string picture;     // the thumbnail's link without script
        std::vector<Row>* home = nullptr;  // where it goes back once placed
    };
    // `spare`: room left by cells placed before, taken for this one's.
    static Row row(std::size_t index, const Entry& entry, Cp932ToUtf8& utf8,
                   std::vector<std::string>* spare = nullptr);

    // `directory`: the output directory as a prefix ending in "/";
    // `output_dir`: as given, for the heading.
    Gallery(std::string directory, const std::string& output_dir, std::size_t drawings);

    // False, with errno set, when no page can be created in the directory.
    bool open();
    // --force: pages replace files of their names that kestrode did not write.
    void replace_foreign(bool force) { keep_foreign_ = !force; }
    // Places what it can of `rows` if the gallery is free now, or at once
    // when `wait` or when `rows` holds many; `rows` keeps those that must
    // wait for earlier ones, all of them taken when `wait`. False when the
    // gallery was busy. Rows the gallery kept and has placed since go back
    // to their caller's `home` and are freed by the caller at its next call.
    // The room of the cells placed goes to `spare`, for the caller's next
    // rows: a worker then makes its cells without a call to the allocator.
    bool add(std::vector<Row>& rows, bool wait, std::vector<Row>* home = nullptr,
             std::vector<std::string>* spare = nullptr);
    // Writes the last page and the index. False when a page could not be
    // written; failed_page() names the first such page.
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
    // Rows a worker may hold back before they move to the gallery.
    static constexpr std::size_t kHeldRows = 64;
    // Cells whose room a worker keeps, and the largest room kept.
    // Parts of a page at least this large are written without a copy.
    static constexpr std::size_t kBlock = 16384;
    static constexpr std::size_t kSpareCells = 2 * kHeldRows, kSpareRoom = 4096;
    void place(const Row& row);
    void close_page(bool more);
    struct Ready {
        std::string name;
        std::vector<std::string> parts;  // written in turn
    };
    // 0 when written, else errno, or -1 when a file of that name was left alone.
    int write(const std::string& name, const std::vector<std::string>& parts) const;
    void write_ready(std::vector<Ready>& ready);
    std::vector<Ready> ready_;  // pages made, for the worker that made them to write

    std::string directory_;
    std::string heading_;  // escaped
    std::size_t drawings_;
    std::mutex mutex_;
    void unpark();
    std::map<std::size_t, Row> parked_;  // rows taken ahead of an earlier one, by number
    std::size_t next_ = 0;
    // The open page: its cells so far.
    std::string folder_, cells_html_;
    std::size_t cells_ = 0, page_failed_ = 0, page_damaged_ = 0;
    std::vector<Page> pages_;   // the pages written
    std::map<std::string, std::size_t> folders_;  // the drawings of each folder placed so far
    std::size_t failed_ = 0, damaged_ = 0;
    std::string failed_page_;
    bool failed_foreign_ = false;
    int failed_error_ = 0;
    bool unnamed_files_ = false;
    bool keep_foreign_ = true;
};

}  // namespace kestrode
