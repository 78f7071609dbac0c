#include "batch/gallery.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <map>
#include <new>
#include <unistd.h>

#include "batch/gallery_pages.h"
#include "batch/staged_file.h"
#include "driver/output.h"

namespace kestrode {

namespace {

std::string page_file(std::size_t number) { return "page-" + std::to_string(number) + ".html"; }

// A page's usual bytes a cell, so that its room is taken once.
constexpr std::size_t kCellRoom = 400;

}  // namespace

struct Gallery::Open {
    std::mutex mutex;
    std::string cells;        // in the order they came
    std::vector<Slot> slots;  // in the page's order; empty until the first cell comes
    std::size_t filled = 0;
    bool written = false;
};

// A page holds the drawings of one folder that come one after another, at
// most kPageSize of them.
Gallery::Gallery(std::string directory, const std::string& output_dir, std::size_t drawings,
                 const std::function<std::string_view(std::size_t)>& folder_of)
    : directory_(std::move(directory)), drawings_(drawings) {
    Cp932ToUtf8 utf8;
    heading_ = text(heading_of(output_dir), false, utf8);
    unnamed_files_ = StagedFile::unnamed_files_available();
    std::map<std::string, std::size_t> before;  // each folder's drawings on earlier pages
    for (std::size_t i = 0; i < drawings; ++i) {
        std::string_view folder = folder_of(i);
        if (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
        if (pages_.empty() || pages_.back().folder != folder || pages_.back().cells == kPageSize) {
            if (!pages_.empty()) before[pages_.back().folder] += pages_.back().cells;
            Page page;
            page.folder = folder;
            page.first = before[page.folder];
            pages_.push_back(std::move(page));
            starts_.push_back(i);
            labels_.push_back(text(folder, false, utf8));
        }
        ++pages_.back().cells;
    }
    open_ = std::make_unique<Open[]>(pages_.size());
}

Gallery::~Gallery() = default;

bool Gallery::open() {
    StagedFile probe;
    return probe.open(directory_, unnamed_files_);
}

std::pair<std::size_t, std::size_t> Gallery::locate(std::size_t index) const {
    const std::size_t page = static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), index) -
                                                      starts_.begin()) - 1;
    return {page, index - starts_[page]};
}

std::string Gallery::page_name(std::size_t page) const {
    return pages_.size() == 1 ? "index.html" : page_file(page + 1);
}

// A cell into its slot: once, or a made one over one that stood in.
void Gallery::put(Open& open, std::size_t number, bool ok, bool damaged, std::string_view cell) {
    Slot& slot = open.slots[number];
    const std::uint8_t state = cell.empty() ? kStandIn : kMade;
    if (slot.state >= state) return;
    const bool fresh = slot.state == kEmpty;
    const std::size_t at = open.cells.size();  // the slot changes only once its cell is in
    if (cell.empty()) {
        char digits[24];
        const std::string_view n(digits, static_cast<std::size_t>(
                                             std::to_chars(digits, digits + sizeof digits, number).ptr - digits));
        std::string& out = open.cells;
        out += "<div class=\"cell failed\" id=\"c";
        out += n;
        out += "\"><a class=\"thumb\" href=\"#c";
        out += n;
        out += "\"><span class=\"msg\">変換出来ませんでした</span></a><div class=\"caption\"></div></div>\n";
    } else {
        open.cells += cell;
    }
    slot.at = static_cast<std::uint32_t>(at);
    slot.size = static_cast<std::uint32_t>(open.cells.size() - at);
    slot.state = state;
    slot.ok = ok && !cell.empty();
    slot.damaged = damaged && !cell.empty();
    if (fresh) ++open.filled;
}

void Gallery::add(std::size_t index, bool ok, bool damaged, std::string_view cell) {
    if (index >= drawings_) return;
    const auto [page, number] = locate(index);
    Open& open = open_[page];
    std::string cells;
    std::vector<Slot> slots;
    {
        std::lock_guard<std::mutex> lock(open.mutex);
        if (open.written) return;
        if (open.slots.empty()) {
            open.slots.resize(pages_[page].cells);
            open.cells.reserve(pages_[page].cells * kCellRoom);
        }
        put(open, number, ok, damaged, cell);
        if (open.filled < open.slots.size()) return;
        open.written = true;
        cells.swap(open.cells);
        slots.swap(open.slots);
    }
    // Written outside the page's lock: the page takes no more cells.
    write_page(page, cells, slots);
}

void Gallery::write_page(std::size_t page, const std::string& cells, const std::vector<Slot>& slots) {
    Page& p = pages_[page];  // only this thread, now, writes its counts
    p.failed = p.damaged = 0;
    for (const Slot& slot : slots) {
        p.failed += !slot.ok;
        p.damaged += slot.damaged;
    }
    int failure = ENOMEM;  // should the page not even be made
    std::string name;
    try {
        name = page_name(page);
        PageLinks links;
        links.heading = heading_;
        links.self = name;
        links.index = pages_.size() == 1 ? std::string() : "index.html";
        if (page > 0) links.prev = page_file(page), links.prev_viewer = links.prev + "#view-end";
        if (page + 1 < pages_.size()) links.next = page_file(page + 2), links.next_viewer = links.next + "#view-0";
        failure = write(name, page_frame(links, page_label(p, labels_[page]), p), cells, slots);
    } catch (const std::bad_alloc&) {
    }
    if (failure != 0) record_failure(name, failure);
}

void Gallery::record_failure(const std::string& name, int failure) {
    std::lock_guard<std::mutex> lock(failure_mutex_);
    if (!failed_page_.empty()) return;
    failed_page_ = directory_ + name;
    failed_foreign_ = failure < 0;
    failed_error_ = failure;
}

int Gallery::write(const std::string& name, const std::vector<std::string>& frame, const std::string& cells,
                   const std::vector<Slot>& slots) const {
    StagedFile file;
    if (!file.open(directory_, unnamed_files_)) return errno;
    Writer out(file.fd(), Writer::ErrorMode::remember, name);
    out.put(frame[0]);
    for (const Slot& slot : slots) out.put(std::string_view(cells).substr(slot.at, slot.size));
    out.put(frame[1]);
    if (!out.flush()) return out.error();
    // Only a page kestrode wrote is replaced, unless --force.
    if (file.commit(directory_ + name, keep_foreign_)) return 0;
    return file.refused() ? -1 : errno;
}

bool Gallery::finish() {
    // A page still missing a cell (one whose drawing never came) is
    // written all the same, the cell saying that it is missing.
    for (std::size_t page = 0; page < pages_.size(); ++page) {
        Open& open = open_[page];
        if (open.written) continue;
        if (open.slots.empty()) open.slots.resize(pages_[page].cells);
        for (std::size_t n = 0; n < open.slots.size(); ++n)
            if (open.slots[n].state == kEmpty) put(open, n, false, false, {});
        open.written = true;
        write_page(page, open.cells, open.slots);
        open.cells = std::string();
        open.slots = std::vector<Slot>();
    }
    if (pages_.size() != 1) {
        std::size_t failed = 0, damaged = 0;
        for (const Page& p : pages_) failed += p.failed, damaged += p.damaged;
        const std::string index = index_html(heading_, pages_, labels_, drawings_, failed, damaged);
        const int failure = write("index.html", {index, std::string()}, std::string(), {});
        if (failure != 0) record_failure("index.html", failure);
    }
    return failed_page_.empty();
}

}  // namespace kestrode
