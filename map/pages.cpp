/*
 * Cuts a world box into overlapping pages and words their labels. The hex columns asked for and
 * the page's pixel width fix the zoom, the zoom fixes the height a page holds, and Count turns
 * both lengths into numbers of pages. An empty world or a page without pixels gives no pages.
 */
#include "map/pages.h"

#include <algorithm>
#include <cmath>

namespace hexmap {

namespace {

// The pages needed along one direction: each shows `page` world units, the
// next begins `overlap` before its end.
int Count(double length, double page, double overlap) {
    if (length <= page) return 1;
    // Length 25, page 10 and overlap 2 leave 15 to cover in steps of 8, so 3 pages. The 1e-9 keeps
    // rounding noise on an exact fit from adding another.
    return 1 + int(std::ceil((length - page) / (page - overlap) - 1e-9));
}

} // namespace

PageSplit SplitPages(const Box& world, double hexes_across, int page_w, int page_h) {
    PageSplit s;
    if (world.empty() || page_w <= 0 || page_h <= 0) return s;
    const double across = std::max(1.0, hexes_across);
    // n columns span (n - 1) column steps plus a hex's width.
    const double page_world_w = (across - 1) * kColumnStep + 2;
    s.zoom = page_w / page_world_w;
    const double page_world_h = page_h / s.zoom;
    // The quarter-page cap keeps page - overlap, which Count divides by, above zero.
    const double overlap_x = std::min(kColumnStep, page_world_w / 4);
    const double overlap_y = std::min(kRowStep, page_world_h / 4);
    s.columns = Count(world.x1 - world.x0, page_world_w, overlap_x);
    s.rows = Count(world.y1 - world.y0, page_world_h, overlap_y);
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.columns; ++c) {
            const double x0 = world.x0 + c * (page_world_w - overlap_x);
            const double y0 = world.y0 + r * (page_world_h - overlap_y);
            s.pages.push_back({r, c, {x0, y0, x0 + page_world_w, y0 + page_world_h}});
        }
    return s;
}

std::string PageLabel(const std::string& title, const PageSplit& split, const Page& p) {
    std::string out = title.empty() ? std::string("Map") : title;
    out += " - page row " + std::to_string(p.row + 1) + " of " + std::to_string(split.rows) + ", column " +
           std::to_string(p.column + 1) + " of " + std::to_string(split.columns);
    return out;
}

} // namespace hexmap
