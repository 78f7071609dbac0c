// The viewer of one gallery page: one drawing at a time, chosen by the
// address's fragment (#N, the page's Nth cell from 0; #end, its last),
// fitted to the window. The wheel, + and - zoom about the pointer or the
// centre, dragging pans, 0 fits again; the arrow keys and the links go to
// the previous and next drawing in the gallery's order, across pages, and
// Escape back to the drawing's cell. Its drawings come as JSON in the page
// itself; the picture is drawn as an <img> sized anew at every zoom, so
// that it stays sharp. The script holds no "<" or "&": the page reads as
// XML too.
#include "batch/gallery_pages.h"

namespace kestrode {

namespace {

// Leaves the head element open; viewer_html adds the title and closes it. The min-height:0 on
// .main lets it shrink to the window below the 40px bar, so .side scrolls by itself and fit()
// measures the stage as it is seen. touch-action:none hands touch drags to the script instead of
// scrolling the page. max-width:none and the absolute position leave the picture's size and place
// to draw(), and !important keeps hidden elements hidden whatever display another rule gives them.
constexpr std::string_view kHead =
    "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\"/>\n"
    "<meta name=\"viewport\" content=\"width=device-width\"/>\n"
    "<style>\n"
    "html,body{margin:0;height:100%;font-family:sans-serif;color:#222;background:#eee}\n"
    "body{display:flex;flex-direction:column}\n"
    "[hidden]{display:none!important}\n"
    ".bar{flex:none;height:40px;box-sizing:border-box;padding:8px 12px;background:#fff;"
    "border-bottom:1px solid #bbb;white-space:nowrap;overflow:hidden;font-size:14px;line-height:24px}\n"
    ".bar a,.bar span{margin-right:1em}\n"
    ".bar a:not([href]){color:#999}\n"
    "#name{font-weight:bold}\n"
    ".help{color:#666;font-size:12px}\n"
    ".main{flex:1;display:flex;min-height:0}\n"
    "#stage{flex:1;position:relative;overflow:hidden;background:#fff;cursor:grab;touch-action:none}\n"
    "#stage.drag{cursor:grabbing}\n"
    "#pic{position:absolute;left:0;top:0;max-width:none;user-select:none;-webkit-user-drag:none}\n"
    "#nopic{padding:2em;color:#a00}\n"
    ".side{flex:none;width:340px;overflow:auto;padding:8px 12px;border-left:1px solid #bbb;font-size:13px}\n"
    ".side h2{font-size:16px;margin:4px 0}\n"
    "pre{font-size:12px;white-space:pre-wrap;overflow-wrap:anywhere}\n"
    "#lines{white-space:pre;overflow-x:auto}\n"
    ".warn{color:#a50}.msg{color:#a00}\n"
    "</style>\n";

// show() fills the page from the entry that at() picks, at the start and on each hashchange, and
// zeroes nw so that zoom() does nothing until fit() has measured the new picture. For a 200 by 200
// picture in a 1000 by 500 stage, fit() gives s = 2.4, x = 260, y = 10; zooming by 1.25 about
// (500, 250) then gives s = 3, x = 200, y = -50, so the point zoomed about stays put. f is
// computed again from the limited scale, or the picture would drift at the limits 0.01 and 500.
constexpr std::string_view kScript =
    "<script>\n"
    "(function () {\n"
    "  var list = JSON.parse(document.getElementById('list').textContent);\n"
    "  var links = document.body.dataset;\n"
    "  var stage = document.getElementById('stage'), pic = document.getElementById('pic');\n"
    "  var nopic = document.getElementById('nopic'), prev = document.getElementById('prev');\n"
    "  var next = document.getElementById('next'), back = document.getElementById('back');\n"
    "  var cur = 0, s = 1, x = 0, y = 0, nw = 0, nh = 0, drag = null;\n"
    "  document.getElementById('help').hidden = false;\n"
    "  function at() {\n"
    "    var h = decodeURIComponent(location.hash.slice(1));\n"
    "    if (h === 'end') return list.length - 1;\n"
    "    var n = parseInt(h, 10);\n"
    "    return n >= 0 ? Math.min(n, list.length - 1) : 0;\n"
    "  }\n"
    "  function put(id, text) { document.getElementById(id).textContent = text; }\n"
    "  function link(a, href) {\n"
    "    if (href) a.setAttribute('href', href); else a.removeAttribute('href');\n"
    "  }\n"
    "  function draw() {\n"
    "    pic.style.width = nw * s + 'px';\n"
    "    pic.style.height = nh * s + 'px';\n"
    "    pic.style.left = x + 'px';\n"
    "    pic.style.top = y + 'px';\n"
    "    stage.setAttribute('data-scale', String(s));\n"
    "  }\n"
    "  function fit() {\n"
    "    if (!pic.naturalWidth) return;\n"
    "    nw = pic.naturalWidth;\n"
    "    nh = pic.naturalHeight || nw;\n"
    "    var w = stage.clientWidth, h = stage.clientHeight;\n"
    "    s = Math.min(w / nw, h / nh) * 0.96;\n"
    "    x = (w - nw * s) / 2;\n"
    "    y = (h - nh * s) / 2;\n"
    "    draw();\n"
    "    stage.setAttribute('data-fitted', String(cur));\n"
    "  }\n"
    "  function zoom(f, cx, cy) {\n"
    "    if (!nw) return;\n"
    "    var t = Math.max(0.01, Math.min(s * f, 500));\n"
    "    f = t / s;\n"
    "    x = cx - (cx - x) * f;\n"
    "    y = cy - (cy - y) * f;\n"
    "    s = t;\n"
    "    draw();\n"
    "  }\n"
    "  function show() {\n"
    "    cur = at();\n"
    "    var e = list[cur];\n"
    "    put('name', e.name);\n"
    "    put('title', e.title);\n"
    "    put('heading', e.title || e.name);\n"
    "    put('lines', e.lines.join('\\n'));\n"
    "    put('warnings', e.warnings.join('\\n'));\n"
    "    put('message', e.message);\n"
    "    document.title = (e.title || e.name) + ' — ' + links.heading;\n"
    "    document.body.setAttribute('data-index', String(cur));\n"
    "    link(prev, cur > 0 ? '#' + (cur - 1) : links.prev);\n"
    "    link(next, list.length - 1 > cur ? '#' + (cur + 1) : links.next);\n"
    "    back.setAttribute('href', links.page + '#c' + cur);\n"
    "    var files = document.getElementById('files');\n"
    "    files.textContent = '';\n"
    "    e.files.forEach(function (f) {\n"
    "      var li = document.createElement('li'), a = document.createElement('a');\n"
    "      a.setAttribute('href', f[0]);\n"
    "      a.textContent = f[1];\n"
    "      li.appendChild(a);\n"
    "      files.appendChild(li);\n"
    "    });\n"
    "    nw = nh = 0;\n"
    "    stage.removeAttribute('data-fitted');\n"
    "    if (e.svg) {\n"
    "      nopic.hidden = true;\n"
    "      pic.hidden = false;\n"
    "      pic.setAttribute('alt', e.title || e.name);\n"
    "      pic.setAttribute('src', e.svg);\n"
    "      if (pic.complete) fit();\n"
    "    } else {\n"
    "      pic.hidden = true;\n"
    "      pic.removeAttribute('src');\n"
    "      nopic.hidden = false;\n"
    "      nopic.textContent = e.message || '絵はありません';\n"
    "    }\n"
    "  }\n"
    "  function go(a) { if (a.hasAttribute('href')) location.href = a.href; }\n"
    "  stage.addEventListener('wheel', function (ev) {\n"
    "    ev.preventDefault();\n"
    "    var r = stage.getBoundingClientRect();\n"
    "    zoom(Math.pow(2, -ev.deltaY / 300), ev.clientX - r.left, ev.clientY - r.top);\n"
    "  }, { passive: false });\n"
    "  stage.addEventListener('pointerdown', function (ev) {\n"
    "    if (ev.button !== 0) return;\n"
    "    drag = { x: ev.clientX - x, y: ev.clientY - y };\n"
    "    stage.setPointerCapture(ev.pointerId);\n"
    "    stage.classList.add('drag');\n"
    "    ev.preventDefault();\n"
    "  });\n"
    "  stage.addEventListener('pointermove', function (ev) {\n"
    "    if (!drag) return;\n"
    "    x = ev.clientX - drag.x;\n"
    "    y = ev.clientY - drag.y;\n"
    "    draw();\n"
    "  });\n"
    "  function stop() { drag = null; stage.classList.remove('drag'); }\n"
    "  stage.addEventListener('pointerup', stop);\n"
    "  stage.addEventListener('pointercancel', stop);\n"
    "  document.addEventListener('keydown', function (ev) {\n"
    "    if (ev.ctrlKey || ev.metaKey || ev.altKey) return;\n"
    "    var cx = stage.clientWidth / 2, cy = stage.clientHeight / 2;\n"
    "    if (ev.key === '+' || ev.key === '=') zoom(1.25, cx, cy);\n"
    "    else if (ev.key === '-' || ev.key === '_') zoom(0.8, cx, cy);\n"
    "    else if (ev.key === '0') fit();\n"
    "    else if (ev.key === 'ArrowLeft') go(prev);\n"
    "    else if (ev.key === 'ArrowRight') go(next);\n"
    "    else if (ev.key === 'Escape') go(back);\n"
    "    else return;\n"
    "    ev.preventDefault();\n"
    "  });\n"
    "  pic.addEventListener('load', fit);\n"
    "  window.addEventListener('hashchange', show);\n"
    "  window.addEventListener('resize', fit);\n"
    "  show();\n"
    "})();\n"
    "</script>\n";

}  // namespace

// Joins the parts as they come and escapes nothing, so the heading, label and links must already
// suit both element text and double-quoted attributes. `list` is a JSON array of objects in the
// order of the cells, with name, title, lines, warnings, message, files (pairs of address and
// shown text) and svg, empty when there is no picture. It needs at least one object, since show()
// reads the chosen entry's fields without checking that there is one.
std::string viewer_html(const PageLinks& links, const std::string& label, const std::string& list) {
    std::string s(kHead);
    // This title stands until show() replaces it with the drawing's title, or its name, followed
    // by data-heading.
    s += "<title>" + links.heading + " — " + label + "</title>\n</head>\n";
    // What the script needs of the gallery, in attributes: they read alike
    // as HTML and as XML.
    s += "<body data-heading=\"" + links.heading + "\" data-page=\"" + links.self + "\" data-prev=\"" +
         links.prev_viewer + "\" data-next=\"" + links.next_viewer + "\">\n";
    // prev and next have no address until show() gives them one: the neighbour on this page or, at
    // the page's ends, data-prev or data-next. Of three cells, cell 1 gets #0 and #2, and cell 2
    // gets #1 and data-next. When that is empty the address is removed, which greys the link and
    // leaves its arrow key without effect. back works without script; show() adds the cell to it,
    // as in #c2.
    s += "<div class=\"bar\"><a id=\"prev\" rel=\"prev\">‹ 前</a><a id=\"next\" rel=\"next\">次 ›</a>"
         "<a id=\"back\" href=\"" + links.self + "\">一覧</a><span id=\"name\"></span><span id=\"title\"></span>"
         "<span id=\"help\" class=\"help\" hidden=\"hidden\">ホイール・+・− で拡大縮小、ドラッグで移動、0 で全体、"
         "← → で前後</span></div>\n";
    // The picture and the text in its place both start hidden, and show() uncovers one of them.
    // The script looks these ids up without a check for null, so renaming one means changing
    // kScript too.
    s += "<div class=\"main\"><div id=\"stage\"><img id=\"pic\" alt=\"\" hidden=\"hidden\"/>"
         "<div id=\"nopic\" hidden=\"hidden\"></div></div>\n"
         "<div class=\"side\"><h2 id=\"heading\"></h2><pre id=\"lines\"></pre><pre id=\"warnings\" class=\"warn\"></pre>"
         "<div id=\"message\" class=\"msg\"></div><ul id=\"files\"></ul></div></div>\n";
    // Without script no drawing can be shown here, so the reader is sent to the page of cells.
    s += "<noscript><p>図形はスクリプトで表示します。<a href=\"" + links.self + "\">" + links.heading + " " + label +
         "</a>の一覧から各ファイルを開けます。</p></noscript>\n";
    // Must stand before kScript, which parses it at once. HTML decodes no entities inside a script
    // element but XML does, so the JSON reads alike in both only without a raw "<" or "&"; a
    // closing script tag within a string would also end the element early.
    s += "<script type=\"application/json\" id=\"list\">" + list + "</script>\n";
    // Runs as soon as it is parsed and looks its elements up by id, so it has to follow the markup
    // above.
    s += kScript;
    s += "</body>\n</html>\n";
    return s;
}

}  // namespace kestrode
