#include "batch/gallery.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <unistd.h>

#include "batch/gallery_pages.h"
#include "batch/staged_file.h"
#include "driver/output.h"

namespace kestrode {

namespace {

std::string page_file(std::size_t number) { return "page-" + std::to_string(number) + ".html"; }

}  // namespace

Gallery::Gallery(std::string directory, const std::string& output_dir, std::size_t drawings)
    : directory_(std::move(directory)), drawings_(drawings) {
    Cp932ToUtf8 utf8;
    heading_ = text(heading_of(output_dir), false, utf8);
    unnamed_files_ = StagedFile::unnamed_files_available();
}

bool Gallery::open() {
    StagedFile probe;
    return probe.open(directory_, unnamed_files_);
}

int Gallery::write(const std::string& name, const std::vector<std::string>& parts) const {
    StagedFile file;
    if (!file.open(directory_, unnamed_files_)) return errno;
    Writer out(file.fd(), Writer::ErrorMode::remember, name);
    // The cells are most of a page's bytes: they go as they are.
    for (const std::string& part : parts) {
        if (part.size() >= kBlock)
            out.put_block(part);
        else
            out.put(part);
    }
    if (!out.flush()) return out.error();
    // Only a page kestrode wrote is replaced, unless --force.
    if (file.commit(directory_ + name, keep_foreign_)) return 0;
    return file.refused() ? -1 : errno;
}

// Pages are written by the worker that finished them, after it lets go of
// the gallery, so that the others never wait for a file to be written.
void Gallery::write_ready(std::vector<Ready>& ready) {
    for (const Ready& page : ready) {
        const int failure = write(page.name, page.parts);
        if (failure == 0) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        if (!failed_page_.empty()) continue;
        failed_page_ = directory_ + page.name;
        failed_foreign_ = failure < 0;
        failed_error_ = failure;
    }
    ready.clear();
}

// Rows are copied onto the page, and each row's strings are freed by the
// worker that made them: freed by another thread, every one of them would
// take the lock of the allocator's arena it came from, and workers would
// queue on those locks. So a row that cannot be placed yet stays with its
// worker, which offers it again with its next ones; only when it holds
// many, or at its end, are they parked here, and once placed they go back
// to their worker (`home`) to be freed there.
bool Gallery::add(std::vector<Row>& rows, bool wait, std::vector<Row>* home, std::vector<std::string>* spare) {
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    if (wait || rows.size() >= kHeldRows) {
        lock.lock();
    } else if (!lock.try_lock()) {
        return false;
    }
    // A drawing offered twice (once more after a failure) is placed with
    // its cell if it has one.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.index != b.index ? a.index < b.index : !a.cell.empty() && b.cell.empty();
    });
    unpark();
    // In order of their numbers, so that one pass places all it can.
    std::size_t kept = 0;
    for (Row& row : rows) {
        if (row.index == next_) {
            place(row);
            unpark();
        } else if (row.index > next_) {
            if (&rows[kept] != &row) std::swap(rows[kept], row);
            ++kept;
        }
    }
    if (wait || kept >= kHeldRows) {
        for (std::size_t i = 0; i < kept; ++i) {
            rows[i].home = wait ? nullptr : home;
            auto [at, fresh] = parked_.try_emplace(rows[i].index, std::move(rows[i]));
            if (!fresh && at->second.cell.empty()) at->second = std::move(rows[i]);
        }
        kept = 0;
        unpark();
    }
    std::vector<Ready> ready;
    ready.swap(ready_);
    std::vector<Row> spent;
    if (home != nullptr) {
        spent.swap(*home);
        // A worker at its end takes no more rows back.
        if (wait)
            for (auto& [index, r] : parked_)
                if (r.home == home) r.home = nullptr;
    }
    lock.unlock();
    write_ready(ready);
    if (spare != nullptr) {
        auto keep = [&](std::string& cell) {
            if (!cell.empty() && cell.capacity() <= kSpareRoom && spare->size() < kSpareCells)
                spare->push_back(std::move(cell));
        };
        for (std::size_t i = kept; i < rows.size(); ++i) keep(rows[i].cell);
        for (Row& r : spent) keep(r.cell);
    }
    rows.resize(kept);  // the placed ones are freed here, outside the lock
    return true;
}

// Parked rows are kept in order of their numbers: with many workers
// hundreds wait for one slow drawing, and each place looks only at the first.
void Gallery::unpark() {
    while (!parked_.empty() && parked_.begin()->first <= next_) {
        auto node = parked_.extract(parked_.begin());
        Row& row = node.mapped();
        if (row.index != next_) continue;  // a drawing placed already
        place(row);
        if (row.home != nullptr) row.home->push_back(std::move(row));
    }
}

void Gallery::place(const Row& row) {
    ++next_;
    if (cells_ > 0 && (row.folder != folder_ || cells_ == kPageSize)) close_page(true);
    if (cells_ == 0) folder_ = row.folder;
    char digits[24];
    const std::string_view n(digits, static_cast<std::size_t>(
                                         std::to_chars(digits, digits + sizeof digits, cells_).ptr - digits));
    std::string& out = cells_html_;
    if (row.cell.empty()) {  // a drawing whose cell could not be made
        out += "<div class=\"cell failed\" id=\"c";
        out += n;
        out += "\"><a class=\"thumb\" href=\"#c";
        out += n;
        out += "\"><span class=\"msg\">変換出来ませんでした</span></a><div class=\"caption\"></div></div>\n";
        ++page_failed_;
        ++cells_;
        return;
    }
    const std::string_view cell = row.cell;
    out += cell.substr(0, row.image_at);
    out += n;
    if (row.picture.empty()) {
        out += "\"><a class=\"thumb\" href=\"#c";
        out += n;
    } else {
        out += "\"><a class=\"thumb\" href=\"";
        out += row.picture;
    }
    const std::string_view image = cell.substr(row.image_at, row.tail_at - row.image_at);
    if (cells_ < kEagerCells || row.picture.empty()) {
        out += "\">";
        out += image;
    } else {
        out += "\"><noscript>";
        out += image;
        out += "</noscript>";
    }
    out += cell.substr(row.tail_at);
    page_failed_ += !row.ok;
    page_damaged_ += row.damaged;
    ++cells_;
}

void Gallery::close_page(bool more) {
    const std::size_t number = pages_.size() + 1;
    Page page;
    page.folder = folder_;
    std::size_t& before = folders_[page.folder];
    page.first = before;
    page.cells = cells_;
    page.failed = page_failed_;
    page.damaged = page_damaged_;
    before += page.cells;
    failed_ += page.failed;
    damaged_ += page.damaged;
    // An archive of one page has no index of pages: that page is the index.
    const bool alone = number == 1 && !more;
    PageLinks links;
    links.heading = heading_;
    links.self = alone ? "index.html" : page_file(number);
    links.index = alone ? std::string() : "index.html";
    if (number > 1) links.prev = page_file(number - 1), links.prev_viewer = links.prev + "#view-end";
    if (more) links.next = page_file(number + 1), links.next_viewer = links.next + "#view-0";

    Cp932ToUtf8 utf8;
    const std::string label = page_label(page, text(page.folder, false, utf8));
    // The cells go to the page as they are, and the next page's start as
    // large as this one's came to be.
    const std::size_t cells_size = cells_html_.size();
    ready_.push_back({links.self, page_parts(links, label, page, std::move(cells_html_))});
    cells_html_.clear();
    cells_html_.reserve(cells_size);
    cells_ = page_failed_ = page_damaged_ = 0;
    pages_.push_back(std::move(page));
}

bool Gallery::finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Rows after one that never came: placed in their order all the same.
    for (const auto& [index, row] : parked_) {
        next_ = index;
        place(row);
    }
    parked_.clear();
    if (cells_ > 0) close_page(false);
    if (pages_.size() != 1) {
        Cp932ToUtf8 utf8;
        std::vector<std::string> folders;
        for (const Page& p : pages_) folders.push_back(text(p.folder, false, utf8));
        ready_.push_back({"index.html", {index_html(heading_, pages_, folders, drawings_, failed_, damaged_)}});
    }
    std::vector<Ready> ready;
    ready.swap(ready_);
    lock.unlock();
    write_ready(ready);
    lock.lock();
    return failed_page_.empty();
}

}  // namespace kestrode
