/*
 * Builds the HTML that surrounds a page's cells, and the whole index. page_frame returns two
 * strings, the markup before the cells and the markup after them, and Gallery::write puts the
 * cells between the two, so a page is never joined into one large string. index_html returns a
 * complete document, which the gallery writes as a first half with nothing after it. Both share
 * the head, the filter box, the counts line and the filter script. Headings and folder labels are
 * put in as they come, so callers must pass them already escaped.
 */
#include "batch/gallery_pages.h"

#include "batch/ownership.h"

namespace kestrode {

namespace {

// Fixed cells, so that the grid looks the same whatever the titles hold.
// Cells off the screen are neither laid out nor painted until scrolled to,
// and their pictures load only then: the first screen comes at once
// whatever the page holds.
constexpr std::string_view kStyle =
    "<style>\n"
    "body{margin:0;font-family:sans-serif;background:#eee;color:#222}\n"
    "[hidden]{display:none!important}\n"
    ".head{height:56px;box-sizing:border-box;padding:12px 16px;white-space:nowrap;overflow:hidden}\n"
    "h1{display:inline;margin:0 1em 0 0;font-size:20px;line-height:32px}\n"
    ".head span,.head nav{display:inline;margin-right:1em}\n"
    "nav a{margin-right:.6em}\n"
    "#filter{font-size:14px;width:16em}\n"
    ".grid{display:grid;grid-template-columns:repeat(auto-fill,240px);gap:16px;padding:0 16px 16px}\n"
    ".cell{margin:0;width:240px;height:250px;box-sizing:border-box;background:#fff;"
    "border:1px solid #bbb;overflow:hidden}\n"
    ".thumb{display:flex;align-items:center;justify-content:center;height:180px;overflow:hidden;"
    "color:inherit;text-decoration:none}\n"
    ".thumb img{width:100%;height:100%;object-fit:contain}\n"
    ".caption{height:68px;box-sizing:border-box;padding:3px 8px;border-top:1px solid #ddd;"
    "font-size:12px;line-height:15px}\n"
    ".caption div{white-space:nowrap;overflow:hidden;text-overflow:ellipsis}\n"
    ".failed .thumb{background:#fde8e8;color:#a00;font-size:13px;padding:8px;box-sizing:border-box}\n"
    ".msg{overflow-wrap:anywhere}\n"
    ".damaged{border-color:#d80}\n"
    ".warn{color:#a50}\n"
    ".pages{columns:18em;padding:0 16px 0 40px}\n"
    ".pages li{margin:2px 0}\n"
    ".foot{padding:0 16px 16px;font-size:13px}\n"
    "</style>\n";

// Narrows the cells (or the index's pages) to those whose name or title
// holds what is typed, without regard to case; "/" goes to the box. The
// script stays free of "<" and "&", so that the page also reads as XML.
constexpr std::string_view kFilter =
    "<script>\n"
    "(function () {\n"
    "  var box = document.getElementById('filter'), shown = document.getElementById('shown');\n"
    "  var items = Array.prototype.slice.call(document.querySelectorAll('.cell, .pages li'));\n"
    "  var keys = items.map(function (c) {\n"
    "    var parts = c.querySelectorAll('.name, .title');\n"
    "    if (parts.length === 0) parts = [c];\n"
    "    return Array.prototype.map.call(parts, function (p) { return p.textContent; }).join('\\n').toLowerCase();\n"
    "  });\n"
    "  box.hidden = false;\n"
    "  function narrow() {\n"
    "    var q = box.value.trim().toLowerCase(), n = 0;\n"
    "    items.forEach(function (c, i) { var on = !q || keys[i].indexOf(q) !== -1; c.hidden = !on; if (on) n++; });\n"
    "    shown.textContent = q ? n + ' / ' + items.length : '';\n"
    "  }\n"
    "  box.addEventListener('input', narrow);\n"
    "  var near = window.IntersectionObserver ? new IntersectionObserver(function (seen) {\n"
    "    seen.forEach(function (e) { if (e.isIntersecting) { picture(e.target); near.unobserve(e.target); } });\n"
    "  }, { rootMargin: '600px' }) : null;\n"
    "  function picture(a) {\n"
    "    var m = document.createElement('img'), cell = a.parentNode, t = cell.querySelector('.title');\n"
    "    m.setAttribute('src', a.getAttribute('data-src'));\n"
    "    m.setAttribute('alt', (t ? t.textContent : '') || cell.querySelector('.name').textContent);\n"
    "    a.appendChild(m);\n"
    "  }\n"
    "  Array.prototype.forEach.call(document.querySelectorAll('.thumb noscript'), function (n) {\n"
    "    var a = n.parentNode;\n"
    "    a.setAttribute('data-src', a.getAttribute('href'));\n"
    "    if (near) near.observe(a); else picture(a);\n"
    "  });\n"
    "  document.addEventListener('keydown', function (e) {\n"
    "    if (e.key !== '/' || document.activeElement === box) return;\n"
    "    e.preventDefault();\n"
    "    box.focus();\n"
    "  });\n"
    "  if (box.value) narrow();\n"
    "})();\n"
    "</script>\n";

// Starts a document up to the open body. The title goes in unescaped, so it has to be HTML
// already.
std::string head(const std::string& title) {
    std::string s = "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\"/>\n";
    s += kGeneratorMeta;  // how a later run knows the page for its own
    s += "\n<meta name=\"viewport\" content=\"width=device-width\"/>\n<title>";
    s += title;
    s += "</title>\n";
    s += kStyle;
    // The 9 is the length of that end tag with its newline. It holds only while kStyle is the last
    // thing appended and ends in exactly those bytes; otherwise the viewer's rules land in the
    // middle of other text.
    s.insert(s.size() - 9, viewer_style());  // before "</style>\n"
    s += "</head>\n<body>\n";
    return s;
}

// The box starts hidden and kFilter reveals it, so a reader without script never sees a dead
// control. kFilter looks up both ids and uses the box at once: a page with the script but without
// this markup would stop there, before its later pictures are set to load.
std::string filter_box() {
    return "<input type=\"search\" id=\"filter\" hidden=\"hidden\" placeholder=\"名前・見出しで絞り込み\" "
           "aria-label=\"名前・見出しで絞り込み\"/> <span id=\"shown\"></span>";
}

// An empty link is left out, which is how the first page gets no previous link and the last one no
// next.
std::string nav(const PageLinks& links) {
    std::string s = "<nav>";
    if (!links.prev.empty()) s += "<a rel=\"prev\" href=\"" + links.prev + "\">‹ 前のページ</a>";
    if (!links.index.empty()) s += "<a href=\"" + links.index + "\">目次</a>";
    if (!links.next.empty()) s += "<a rel=\"next\" href=\"" + links.next + "\">次のページ ›</a>";
    return s + "</nav>";
}

// `failed` must not exceed `drawings`, as the subtraction is unsigned. Damaged drawings are not
// subtracted: 200 drawings with 3 failed and 2 damaged read as 197 converted, 3 failed, 2 damaged.
// A drawing that is both counts in both figures.
std::string counts(std::size_t drawings, std::size_t failed, std::size_t damaged) {
    std::string s = std::to_string(drawings - failed) + " 図形を変換";
    if (failed) s += "、" + std::to_string(failed) + " 図形は変換出来ませんでした";
    if (damaged) s += "、" + std::to_string(damaged) + " 図形は破損しています";
    return s;
}

}  // namespace

// The range counts within the folder, not the whole run: a folder's third page with `first` 400
// and 50 cells gives 401–450. `folder` is the escaped label, as page.folder holds the raw bytes.
// Drawings with no folder get the range alone.
std::string page_label(const Gallery::Page& page, const std::string& folder) {
    std::string range = std::to_string(page.first + 1) + "–" + std::to_string(page.first + page.cells);
    return folder.empty() ? range : folder + " · " + range;
}

// The page's failed and damaged counts must be final before this call, since the foot states them;
// write_page sums them from the slots first.
std::vector<std::string> page_frame(const PageLinks& links, const std::string& label, const Gallery::Page& page) {
    // No link to an index means that this page is itself index.html, the only one: it then shows
    // neither label nor navigation.
    const bool index = links.index.empty();
    std::string s = head(index ? links.heading : links.heading + " — " + label);
    s += "<div class=\"head\"><h1>" + links.heading + "</h1>";
    if (!index) s += "<span class=\"where\">" + label + "</span>";
    s += "<span class=\"n\">" + std::to_string(page.cells) + " 図形</span>";
    if (!index) s += nav(links);
    s += filter_box() + "</div>\n<div class=\"grid\">\n";
    // The first tag closes the grid that the first half left open.
    std::string foot = "</div>\n<div class=\"foot\">" + counts(page.cells, page.failed, page.damaged);
    if (!index) {
        foot += ' ';
        foot += nav(links);
    }
    foot += "</div>\n";
    // The script collects the cells as soon as it is parsed, so it has to follow them in the page.
    foot += kFilter;
    append_viewer(foot, links);
    foot += "</body>\n</html>\n";
    // Pushed one by one because a braced list would copy both strings instead of moving them.
    std::vector<std::string> frame;
    frame.reserve(2);
    frame.push_back(std::move(s));
    frame.push_back(std::move(foot));
    return frame;
}

// `folders` runs parallel to `pages`, one escaped label for each. With no drawings at all there
// are no pages, and the list comes out empty.
std::string index_html(const std::string& heading, const std::vector<Gallery::Page>& pages,
                       const std::vector<std::string>& folders, std::size_t drawings, std::size_t failed,
                       std::size_t damaged) {
    std::string s = head(heading);
    s += "<div class=\"head\"><h1>" + heading + "</h1><span class=\"n\">" + std::to_string(drawings) + " 図形、" +
         std::to_string(pages.size()) + " ページ</span>" + filter_box() + "</div>\n<ul class=\"pages\">\n";
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const Gallery::Page& p = pages[i];
        // The link must match the name page_file gives the page: entry 0 is page-1.html.
        s += "<li><a href=\"page-" + std::to_string(i + 1) + ".html\">" + page_label(p, folders[i]) + "</a> (" +
             std::to_string(p.cells) + ")";
        // These words can be filtered for too: an entry has no name or title element, so the
        // script matches against its whole text.
        if (p.failed) s += " 失敗 " + std::to_string(p.failed);
        if (p.damaged) s += " 破損 " + std::to_string(p.damaged);
        s += "</li>\n";
    }
    s += "</ul>\n<div class=\"foot\">" + counts(drawings, failed, damaged) + "</div>\n";
    s += kFilter;
    s += "</body>\n</html>\n";
    return s;
}

}  // namespace kestrode
