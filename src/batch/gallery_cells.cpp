// The cell of one drawing and its entry in the viewer's list, made by the
// worker that converted it, and the text helpers they share.
//
// A cell:
//   <div class="cell[ failed][ damaged]" id="cN"><a class="thumb" href="PICTURE">
//   <img src="PICTURE" loading="lazy" alt="TITLE"/> (or the failure's message)
//   </a><div class="caption"><div class="name"><a href="FILE">PATH</a></div>
//   <div class="title">TITLE</div><div class="count">要素数 N · W × H mm</div>
//   <div class="warn" title="EVERY WARNING">FIRST WARNING</div></div></div>
// The viewer's entry: {"name":..,"title":..,"svg":..,"files":[href,..],
//   "sum":[base name, elements, x0, y0, x1, y1, scale, shift x, shift y] or null,
//   "warnings":[..],"message":..}; the viewer makes the summary's lines.
#include <cmath>
#include <cstdlib>
#include <limits.h>
#include <stdlib.h>

#include "batch/gallery.h"
#include "text/escape.h"

namespace kestrode {

namespace {

bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = utf8_length(s.substr(i));
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// UTF-8 of a name (as given) or of a Shift-JIS text, unescaped.
std::string plain(std::string_view bytes, bool sjis, Cp932ToUtf8& utf8) {
    std::string out;
    // Printable ASCII reads alike in both, without a call to the converter.
    bool ascii = true;
    for (char c : bytes) ascii &= (c >= 0x20 && c < 0x7F) || c == '\n';
    if (ascii || (!sjis && valid_utf8(bytes))) {
        out.assign(bytes);
    } else {
        utf8.append(out, bytes);
    }
    return out;
}

// A failure's message without its "! " and line end. Its words are
// Shift-JIS, the drawing's name in it is as typed.
std::string message_text(std::string_view message, const std::string& name, Cp932ToUtf8& utf8) {
    if (message.substr(0, 2) == "! ") message.remove_prefix(2);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.remove_suffix(1);
    std::size_t at = name.empty() ? std::string_view::npos : message.find(name);
    if (at == std::string_view::npos) return plain(message, true, utf8);
    return plain(message.substr(0, at), true, utf8) + plain(name, false, utf8) +
           plain(message.substr(at + name.size()), true, utf8);
}

void append_json(std::string& out, std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t plain_from = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // "<" too, so that no text can close the script that holds the list.
        if (c >= 0x20 && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&') continue;
        out.append(utf8, plain_from, i - plain_from);
        plain_from = i + 1;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    out.append(utf8, plain_from);
    out += '"';
}

// Milli-inches as millimetres, to a tenth below 100 mm.
void append_millimetres(std::string& out, int milli_inches) {
    long tenths = std::lround(std::abs(milli_inches) * 0.254);
    if (milli_inches < 0) out += '-';
    if (tenths >= 1000) {
        out += std::to_string((tenths + 5) / 10);
    } else {
        out += std::to_string(tenths / 10);
        out += '.';
        out += static_cast<char>('0' + tenths % 10);
    }
}

std::string_view line_of(std::string_view s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}


}  // namespace

std::string Gallery::text(std::string_view bytes, bool sjis, Cp932ToUtf8& utf8) {
    std::string escaped;
    append_xml_escaped(escaped, plain(bytes, sjis, utf8));
    return escaped;
}

void Gallery::append_href(std::string& out, std::string_view file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    auto unreserved = [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
               c == '_' || c == '~' || c == '/';
    };
    // Runs of unreserved bytes go in at once: most paths are nothing else.
    for (std::size_t i = 0; i < file.size();) {
        std::size_t run = i;
        while (run < file.size() && unreserved(static_cast<unsigned char>(file[run]))) ++run;
        out.append(file, i, run - i);
        if (run == file.size()) break;
        const auto c = static_cast<unsigned char>(file[run]);
        const char escaped[3] = {'%', kHex[c >> 4], kHex[c & 15]};
        out.append(escaped, 3);
        i = run + 1;
    }
}

std::string Gallery::href(std::string_view file) {
    std::string out;
    append_href(out, file);
    return out;
}

std::string Gallery::heading_of(const std::string& output_dir) {
    std::string dir = output_dir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    std::string last = dir.substr(dir.rfind('/') + 1);
    if (last.empty() || last == "." || last == "..") {
        char resolved[PATH_MAX];
        if (::realpath(dir.empty() ? "." : dir.c_str(), resolved) != nullptr) {
            std::string full = resolved;
            last = full == "/" ? full : full.substr(full.rfind('/') + 1);
        }
    }
    return last.empty() ? "/" : last;
}

Gallery::Row Gallery::row(std::size_t index, const Entry& e, Cp932ToUtf8& utf8) {
    Row r;
    r.index = index;
    r.ok = e.ok;
    r.damaged = !e.warnings.empty();
    std::size_t slash = e.stem.rfind('/');
    if (slash != std::string::npos) r.folder.assign(e.stem, 0, slash);
    if (!e.picture.empty()) append_href(r.picture, e.picture);
    const std::string name = plain(e.archive_path.empty() ? e.drawing_name : e.archive_path, false, utf8);
    const std::string title = plain(e.title, true, utf8);
    std::vector<std::string> warnings;
    for (const std::string& w : e.warnings) warnings.push_back(plain(line_of(w), true, utf8));

    std::string& c = r.cell;
    c.reserve(640);
    c += "<div class=\"cell";
    if (!e.ok) c += " failed";
    if (r.damaged) c += " damaged";
    c += "\" id=\"c";
    r.image_at = c.size();
    if (!e.picture.empty()) {
        c += "<img src=\"";
        c += r.picture;
        c += "\" loading=\"lazy\" alt=\"";
        append_xml_escaped(c, title.empty() ? name : title);
        c += "\"/>";
    } else {
        c += "<span class=\"msg\">";
        std::string message = e.ok ? std::string() : message_text(e.message, e.drawing_name, utf8);
        append_xml_escaped(c, e.ok ? std::string("絵はありません") : message.empty() ? "変換出来ませんでした" : message);
        c += "</span>";
    }
    r.tail_at = c.size();
    c += "</a><div class=\"caption\"><div class=\"name\">";
    if (!e.files.empty()) {
        c += "<a href=\"";
        append_href(c, e.files.front());
        c += "\">";
        append_xml_escaped(c, name);
        c += "</a>";
    } else {
        append_xml_escaped(c, name);
    }
    c += "</div><div class=\"title\">";
    append_xml_escaped(c, title);
    c += "</div>";
    if (e.summary) {
        c += "<div class=\"count\">要素数 ";
        c += std::to_string(e.element_count);
        c += " · ";
        append_millimetres(c, e.high_x - e.low_x);
        c += " × ";
        append_millimetres(c, e.high_y - e.low_y);
        c += " mm</div>";
    }
    if (r.damaged) {
        c += "<div class=\"warn\" title=\"";
        for (std::size_t i = 0; i < warnings.size(); ++i) {
            if (i) c += "&#10;";  // each cell stays one line of the page
            append_xml_escaped(c, warnings[i]);
        }
        c += "\">";
        append_xml_escaped(c, warnings.front());
        c += "</div>";
    }
    c += "</div></div>\n";

    std::string& v = r.view;
    v.reserve(256);
    v += "{\"name\":";
    append_json(v, name);
    v += ",\"title\":";
    append_json(v, title);
    v += ",\"svg\":";
    append_json(v, r.picture);
    v += ",\"files\":[";
    for (std::size_t i = 0; i < e.files.size(); ++i) {
        if (i) v += ',';
        v += '"';
        append_href(v, e.files[i]);  // nothing in it to escape
        v += '"';
    }
    v += "],\"sum\":";
    if (e.summary) {
        v += '[';
        append_json(v, plain(e.base_name, false, utf8));
        for (int n : {e.element_count, e.low_x, e.low_y, e.high_x, e.high_y, e.scale, e.shift_x, e.shift_y}) {
            v += ',';
            v += std::to_string(n);
        }
        v += ']';
    } else {
        v += "null";
    }
    v += ",\"warnings\":[";
    for (std::size_t i = 0; i < warnings.size(); ++i) {
        if (i) v += ',';
        append_json(v, warnings[i]);
    }
    v += "],\"message\":";
    append_json(v, e.ok ? std::string() : message_text(e.message, e.drawing_name, utf8));
    v += '}';
    return r;
}

}  // namespace kestrode
