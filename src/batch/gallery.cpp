#include "batch/gallery.h"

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

void Gallery::write(const std::string& name, const std::string& html) {
    StagedFile file;
    bool ok = file.open(directory_, unnamed_files_);
    if (ok) {
        Writer out(file.fd(), Writer::ErrorMode::remember, name);
        out.put(html);
        ok = out.flush() && file.commit(directory_ + name);
    }
    if (!ok && failed_page_.empty()) failed_page_ = directory_ + name;
}

bool Gallery::add(std::vector<Row>& rows, bool wait) {
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    if (wait) {
        lock.lock();
    } else if (!lock.try_lock()) {
        return false;
    }
    for (Row& row : rows) {
        if (row.index != next_) {
            waiting_.emplace(row.index, std::move(row));
            continue;
        }
        place(std::move(row));
        for (auto it = waiting_.begin(); it != waiting_.end() && it->first == next_; it = waiting_.erase(it))
            place(std::move(it->second));
    }
    lock.unlock();
    rows.clear();  // the strings written are freed here, outside the lock
    return true;
}

void Gallery::place(Row&& row) {
    ++next_;
    if (row.head.empty()) {  // a drawing whose cell could not be made
        row.head = "<div class=\"cell failed\" id=\"c";
        row.image = "<span class=\"msg\">変換出来ませんでした</span>";
        row.tail = "</a><div class=\"caption\"></div></div>\n";
        row.view = "{\"name\":\"\",\"title\":\"\",\"svg\":\"\",\"files\":[],\"sum\":null,\"warnings\":[],"
                   "\"message\":\"変換出来ませんでした\"}";
    }
    if (!current_.empty() && (row.folder != current_.front().folder || current_.size() == kPageSize))
        close_page(true);
    if (!row.ok) ++failed_;
    if (row.damaged) ++damaged_;
    current_.push_back(std::move(row));
}

void Gallery::close_page(bool more) {
    const std::size_t number = pages_.size() + 1;
    Page page;
    page.folder = current_.front().folder;
    auto& [parts, before] = folders_[page.folder];
    page.part = ++parts;
    page.first = before;
    page.cells = current_.size();
    before += page.cells;
    for (const Row& r : current_) {
        page.failed += !r.ok;
        page.damaged += r.damaged;
    }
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
    std::string cells;
    std::string views = "[";
    for (std::size_t i = 0; i < current_.size(); ++i) {
        const Row& r = current_[i];
        const std::string n = std::to_string(i);
        cells += r.head + n + "\"><a class=\"thumb\" href=\"" + (r.picture.empty() ? "#c" + n : r.picture) + "\">";
        if (i < kEagerCells || r.picture.empty()) {
            cells += r.image;
        } else {
            cells += "<noscript>" + r.image + "</noscript>";
        }
        cells += r.tail;
        if (i) views += ",\n";
        views += r.view;
    }
    views += "]";
    current_.clear();
    write(links.self, page_html(links, label, page, cells, views));
    pages_.push_back(std::move(page));
}

bool Gallery::finish() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Rows after one that never came: placed in their order all the same.
    for (auto& [index, row] : waiting_) {
        next_ = index;
        place(std::move(row));
    }
    waiting_.clear();
    if (!current_.empty()) close_page(false);
    if (pages_.size() != 1) {
        Cp932ToUtf8 utf8;
        std::vector<std::string> folders;
        for (const Page& p : pages_) folders.push_back(text(p.folder, false, utf8));
        write("index.html", index_html(heading_, pages_, folders, drawings_, failed_, damaged_));
    }
    return failed_page_.empty();
}

}  // namespace kestrode
