// The HTML of the gallery's pages: a page of cells, the viewer that goes
// with it, and the index of pages. Texts given here are escaped already.
//
// Every page is static HTML and CSS that shows and links everything
// without script; a small script in plain JavaScript adds the filter box.
// The viewer needs script: it reads its list of drawings from a JSON
// block in the page itself, since a page opened from file:// may load
// nothing else but images and links.
#pragma once

#include <string>
#include <vector>

#include "batch/gallery.h"

namespace kestrode {

struct PageLinks {
    std::string heading;
    std::string self, viewer;  // this page and its viewer
    std::string index;         // empty when this page is the index
    std::string prev, next;    // neighbouring pages, empty at the ends
    std::string prev_viewer, next_viewer;  // the viewer's drawings before and after this page's
};

// "FOLDER · 1–200", or the range alone for the archive's top folder.
std::string page_label(const Gallery::Page& page, const std::string& folder);

std::string page_html(const PageLinks& links, const std::string& label, const Gallery::Page& page,
                      const std::string& cells);
std::string viewer_html(const PageLinks& links, const std::string& label, const std::string& list);
std::string index_html(const std::string& heading, const std::vector<Gallery::Page>& pages,
                       const std::vector<std::string>& folders, std::size_t drawings, std::size_t failed,
                       std::size_t damaged);

}  // namespace kestrode
