// The cell of one drawing, made by the worker that converted it, and the
// text helpers the pages share.
//
// A cell:
//   <div class="cell[ failed][ damaged]" id="cN"><a class="thumb" href="PICTURE">
//   <img src="PICTURE" loading="lazy" alt="TITLE"/> (or the failure's message)
//   </a><div class="caption" data-sum="ELEMENTS X0 Y0 X1 Y1 SCALE SHIFT-X SHIFT-Y"
//   data-files="HREF HREF.." data-base="BASE NAME"><div class="name"><a href="FILE">PATH</a></div>
//   <div class="title">TITLE</div><div class="count">要素数 N · W × H mm</div>
//   <div class="warn" title="EVERY WARNING">FIRST WARNING</div></div></div>
// The viewer takes all it shows from the cells: the summary's numbers in
// data-sum, the files after the first in data-files, and the name the
// drawing was opened under in data-base where it is not the last part of
// PATH. What the cell shows anyway is not said twice.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits.h>
#include <stdlib.h>

#include "batch/gallery.h"
#include "text/escape.h"

namespace kestrode {

using namespace std::string_view_literals;

namespace {

// Byte classes as tables: the loops below look at every byte of every
// name and title in the archive.
template <class Test>
constexpr std::array<bool, 256> byte_table(Test test) {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = test(static_cast<unsigned char>(c));
    return table;
}
// Printable ASCII and '\n': the same in UTF-8 and in Shift-JIS.
constexpr auto kAlike = byte_table([](unsigned char c) { return (c >= 0x20 && c < 0x7F) || c == '\n'; });
constexpr auto kUnreserved = byte_table([](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
});

bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = utf8_length(s.substr(i));
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// UTF-8 of a name (as given) or of a Shift-JIS text, unescaped: the
// bytes themselves when they read alike, else their form made in `own`.
std::string_view plain_view(std::string& own, std::string_view bytes, bool sjis, Cp932ToUtf8& utf8) {
    // Printable ASCII reads alike in both, without a call to the converter.
    bool alike = true;
    for (char c : bytes) alike &= kAlike[static_cast<unsigned char>(c)];
    if (alike || (!sjis && valid_utf8(bytes))) return bytes;
    own.clear();
    utf8.append(own, bytes);
    return own;
}

std::string plain(std::string_view bytes, bool sjis, Cp932ToUtf8& utf8) {
    std::string own;
    return std::string(plain_view(own, bytes, sjis, utf8));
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

void append_number(std::string& out, long n) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

// Milli-inches as millimetres, to a tenth below 100 mm.
void append_millimetres(std::string& out, int milli_inches) {
    long tenths = std::lround(std::abs(milli_inches) * 0.254);
    if (milli_inches < 0) out += '-';
    if (tenths >= 1000) {
        append_number(out, (tenths + 5) / 10);
    } else {
        append_number(out, tenths / 10);
        const char fraction[2] = {'.', static_cast<char>('0' + tenths % 10)};
        out.append(fraction, 2);
    }
}

std::string_view line_of(std::string_view s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}


}  // namespace

std::string Gallery::text(std::string_view bytes, bool sjis, Cp932ToUtf8& utf8) {
    std::string own, escaped;
    append_xml_escaped(escaped, plain_view(own, bytes, sjis, utf8));
    return escaped;
}

void Gallery::append_href(std::string& out, std::string_view file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    auto unreserved = [](unsigned char c) { return kUnreserved[c]; };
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

void Gallery::cell(std::size_t index, const Entry& e, Cp932ToUtf8& utf8, std::string& c) const {
    const std::size_t number = index < drawings_ ? locate(index).second : 0;
    char digits[24];
    const std::string_view n(digits, static_cast<std::size_t>(
                                         std::to_chars(digits, digits + sizeof digits, number).ptr - digits));
    const bool damaged = !e.warnings.empty();
    std::string own_name, own_title;
    const std::string_view name =
        plain_view(own_name, e.archive_path.empty() ? e.drawing_name : e.archive_path, false, utf8);
    const std::string_view title = plain_view(own_title, e.title, true, utf8);
    std::vector<std::string> warnings;
    for (const std::string& w : e.warnings) warnings.push_back(plain(line_of(w), true, utf8));
    const std::string message = e.ok ? std::string() : message_text(e.message, e.drawing_name, utf8);

    // Literals carry the quotes and brackets around each value, and their
    // lengths (""sv): every append costs alike whatever its length.
    c.clear();
    c.reserve(640);
    c += e.ok ? (damaged ? "<div class=\"cell damaged\" id=\"c"sv : "<div class=\"cell\" id=\"c"sv)
              : (damaged ? "<div class=\"cell failed damaged\" id=\"c"sv : "<div class=\"cell failed\" id=\"c"sv);
    c += n;
    // The picture's link, made once: it is the thumbnail's and often a file's.
    std::size_t picture_at = 0, picture_size = 0;
    auto append_file_href = [&](const std::string& file) {
        if (picture_size != 0 && file == e.picture)
            c.append(c, picture_at, picture_size);
        else
            append_href(c, file);
    };
    // Past the first screens a picture comes by script, as it nears the
    // window (kEagerCells).
    const bool lazy = !e.picture.empty() && number >= kEagerCells;
    if (!e.picture.empty()) {
        c += "\"><a class=\"thumb\" href=\""sv;
        picture_at = c.size();
        append_href(c, e.picture);
        picture_size = c.size() - picture_at;
        c += lazy ? "\"><noscript><img src=\""sv : "\"><img src=\""sv;
        c.append(c, picture_at, picture_size);
        c += "\" loading=\"lazy\" alt=\""sv;
        append_xml_escaped(c, title.empty() ? name : title);
        c += lazy ? "\"/></noscript>"sv : "\"/>"sv;
    } else {
        c += "\"><a class=\"thumb\" href=\"#c"sv;
        c += n;
        c += "\"><span class=\"msg\">"sv;
        append_xml_escaped(c, e.ok ? std::string_view("絵はありません")
                                   : message.empty() ? std::string_view("変換出来ませんでした") : message);
        c += "</span>"sv;
    }
    c += "</a><div class=\"caption\""sv;
    if (e.summary) {
        char numbers[8 * 12 + 16] = " data-sum=\"";
        char* at = numbers + 11;
        for (int n : {e.element_count, e.low_x, e.low_y, e.high_x, e.high_y, e.scale, e.shift_x, e.shift_y}) {
            at = std::to_chars(at, numbers + sizeof numbers, n).ptr;
            *at++ = ' ';
        }
        at[-1] = '"';
        c.append(numbers, static_cast<std::size_t>(at - numbers));
        std::string own_base;
        const std::string_view base = plain_view(own_base, e.base_name, false, utf8);
        if (base != name.substr(name.rfind('/') + 1)) {
            c += " data-base=\""sv;
            append_xml_escaped(c, base);
            c += '"';
        }
    }
    if (e.files.size() > 1) {
        c += " data-files=\""sv;
        for (std::size_t i = 1; i < e.files.size(); ++i) {
            if (i > 1) c += ' ';  // links have their spaces percent-encoded
            append_file_href(e.files[i]);
        }
        c += '"';
    }
    if (!e.files.empty()) {
        c += "><div class=\"name\"><a href=\""sv;
        append_file_href(e.files.front());
        c += "\">"sv;
        append_xml_escaped(c, name);
        c += "</a></div><div class=\"title\">"sv;
    } else {
        c += "><div class=\"name\">"sv;
        append_xml_escaped(c, name);
        c += "</div><div class=\"title\">"sv;
    }
    append_xml_escaped(c, title);
    if (e.summary) {
        c += "</div><div class=\"count\">要素数 "sv;
        append_number(c, e.element_count);
        c += " · "sv;
        append_millimetres(c, e.high_x - e.low_x);
        c += " × "sv;
        append_millimetres(c, e.high_y - e.low_y);
        c += " mm"sv;
    }
    if (damaged) {
        c += "</div><div class=\"warn\" title=\""sv;
        for (std::size_t i = 0; i < warnings.size(); ++i) {
            if (i) c += "&#10;"sv;  // each cell stays one line of the page
            append_xml_escaped(c, warnings[i]);
        }
        c += "\">"sv;
        append_xml_escaped(c, warnings.front());
    }
    c += "</div></div></div>\n"sv;
}

}  // namespace kestrode
