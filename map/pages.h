// The map split over printed pages: each page shows a fixed number of hex
// columns across, the pages overlap by a column so nothing falls between
// two sheets, and each is labelled with its row and column of pages.
#pragma once

#include "map/hex.h"

#include <string>
#include <vector>

namespace hexmap {

struct Page {
    int row = 0, column = 0; // from 0
    Box world;               // the part of the map on the page
};

struct PageSplit {
    int rows = 0, columns = 0;
    double zoom = 0; // page pixels for one world unit
    std::vector<Page> pages; // row by row
};

// The extent `world` over pages of page_w x page_h pixels (the printable
// area, less room for the label) at `hexes_across` hex columns a page
// (at least 1).
PageSplit SplitPages(const Box& world, double hexes_across, int page_w, int page_h);

// "TITLE - page row 1 of 2, column 3 of 4"; the title is Windows-1252 text
// and is taken as it stands.
std::string PageLabel(const std::string& title, const PageSplit& split, const Page& p);

} // namespace hexmap
