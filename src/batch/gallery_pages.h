// The HTML of the gallery's pages: a page of cells with its viewer, and
// the index of pages. Texts given here are escaped already.
//
// Every page is static HTML and CSS that shows and links everything
// without script; small scripts in plain JavaScript add the filter box
// and the viewer (gallery_viewer.cpp).
#pragma once

#include <string>
#include <vector>

#include "batch/gallery.h"

namespace kestrode {

struct PageLinks {
    std::string heading;
    std::string self;          // this page
    std::string index;         // empty when this page is the index
    std::string prev, next;    // neighbouring pages, empty at the ends
    std::string prev_viewer, next_viewer;  // the drawings before and after this page's, in their viewers
};

// "FOLDER · 1–200", or the range alone for the archive's top folder.
std::string page_label(const Gallery::Page& page, const std::string& folder);

// A page around its cells: what comes before them and what after.
std::vector<std::string> page_frame(const PageLinks& links, const std::string& label, const Gallery::Page& page);
// The viewer's style, and its part of the page after the cells.
std::string_view viewer_style();
void append_viewer(std::string& out, const PageLinks& links);
std::string index_html(const std::string& heading, const std::vector<Gallery::Page>& pages,
                       const std::vector<std::string>& folders, std::size_t drawings, std::size_t failed,
                       std::size_t damaged);

}  // namespace kestrode
