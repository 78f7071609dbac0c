#include "batch/gallery.h"

#include "text/escape.h"

namespace kestrode {

namespace {

// Fixed cells, so that the grid looks the same whatever the titles hold.
constexpr std::string_view kHead =
    "<!DOCTYPE html>\n"
    "<html lang=\"ja\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\"/>\n"
    "<meta name=\"generator\" content=\"kestrode\"/>\n"
    "<meta name=\"viewport\" content=\"width=device-width\"/>\n"
    "<style>\n"
    "body{margin:0;font-family:sans-serif;background:#eee;color:#222}\n"
    ".head{height:56px;box-sizing:border-box;padding:12px 16px;white-space:nowrap;overflow:hidden}\n"
    "h1{display:inline;margin:0 1em 0 0;font-size:20px;line-height:32px}\n"
    ".grid{display:grid;grid-template-columns:repeat(auto-fill,240px);gap:16px;padding:0 16px 16px}\n"
    ".cell{margin:0;width:240px;height:250px;box-sizing:border-box;background:#fff;"
    "border:1px solid #bbb;overflow:hidden}\n"
    ".thumb{display:flex;align-items:center;justify-content:center;height:180px;overflow:hidden}\n"
    ".thumb img{width:100%;height:100%;object-fit:contain}\n"
    ".caption{height:68px;box-sizing:border-box;padding:3px 8px;border-top:1px solid #ddd;"
    "font-size:12px;line-height:20px}\n"
    ".caption div{white-space:nowrap;overflow:hidden;text-overflow:ellipsis}\n"
    ".failed .thumb{background:#fde8e8;color:#a00;font-size:13px}\n"
    ".foot{padding:0 16px 16px;font-size:13px}\n"
    "</style>\n";

bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = utf8_length(s.substr(i));
        if (n == 0) return false;
        i += n;
    }
    return true;
}

}  // namespace

Gallery::Gallery(std::string directory, const std::string& heading, std::size_t drawings)
    : directory_(std::move(directory)), heading_(heading), drawings_(drawings) {}

Gallery::~Gallery() = default;

std::string Gallery::text(std::string_view bytes, bool sjis, Cp932ToUtf8& utf8_) {
    std::string utf8;
    if (!sjis && valid_utf8(bytes)) {
        utf8.assign(bytes);
    } else {
        utf8_.append(utf8, bytes);
    }
    std::string escaped;
    append_xml_escaped(escaped, utf8);
    return escaped;
}

std::string Gallery::href(std::string_view file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : file) {
        unsigned char c = static_cast<unsigned char>(ch);
        bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool Gallery::open() {
    if (!file_.open(directory_)) return false;
    out_ = std::make_unique<Writer>(file_.fd(), Writer::ErrorMode::remember, "index.html");
    Cp932ToUtf8 utf8;
    std::string heading = text(heading_, false, utf8);
    out_->line(kHead, "<title>", heading, "</title>\n</head>\n<body>\n<div class=\"head\"><h1>", heading, "</h1>",
               static_cast<long>(drawings_), " 図形</div>\n<div class=\"grid\">\n");
    return true;
}

std::string Gallery::row(const Entry& entry, Cp932ToUtf8& utf8) {
    std::string name = text(entry.drawing_name, false, utf8);
    if (!entry.ok)
        return "<div class=\"cell failed\"><div class=\"thumb\">変換出来ませんでした</div>"
               "<div class=\"caption\"><div class=\"name\">" + name + "</div></div></div>\n";
    std::string link = href(entry.file);
    std::string title = text(entry.title, true, utf8);
    return "<div class=\"cell\"><a class=\"thumb\" href=\"" + link + "\"><img src=\"" + link +
           "\" loading=\"lazy\" alt=\"" + (title.empty() ? name : title) +
           "\"/></a><div class=\"caption\"><div class=\"name\"><a href=\"" + link + "\">" + name +
           "</a></div><div class=\"title\">" + title + "</div><div class=\"count\">要素数 " +
           std::to_string(entry.element_count) + "</div></div></div>\n";
}

void Gallery::write_row(bool ok, const std::string& row) {
    if (!ok) ++failed_;
    out_->put(row);
}

bool Gallery::add(std::vector<Row>& rows, bool wait) {
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    if (wait) {
        lock.lock();
    } else if (!lock.try_lock()) {
        return false;
    }
    for (Row& row : rows) {
        if (!out_) break;
        if (row.index != next_) {
            waiting_.emplace(row.index, std::make_pair(row.ok, std::move(row.html)));
            continue;
        }
        write_row(row.ok, row.html);
        ++next_;
        for (auto it = waiting_.begin(); it != waiting_.end() && it->first == next_; it = waiting_.erase(it)) {
            write_row(it->second.first, it->second.second);
            ++next_;
        }
    }
    lock.unlock();
    rows.clear();  // the strings written are freed here, outside the lock
    return true;
}

bool Gallery::finish() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!out_) return false;
    for (const auto& [index, row] : waiting_) write_row(row.first, row.second);  // after one that never came
    waiting_.clear();
    out_->line("</div>\n<div class=\"foot\">", static_cast<long>(drawings_ - failed_), " 図形を変換", failed_ == 0 ? "" : "、",
               failed_ == 0 ? std::string() : std::to_string(failed_) + " 図形は変換出来ませんでした",
               "</div>\n</body>\n</html>\n");
    bool ok = out_->flush();
    out_.reset();
    if (!ok) {
        file_.discard();
        return false;
    }
    return file_.commit(directory_ + "index.html");
}

}  // namespace kestrode
