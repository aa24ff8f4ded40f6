/*
 * Keeps what the view draws in step with the document. The index is built from the document, the
 * extent follows from the index's bounds and the map size, and the world box follows from the grid
 * and the extent. The setters, the rebuild and a change that moves the bounds therefore all end in
 * the same update. Queries at a pixel go through the view to a world point first, then to the
 * index or the grid.
 */
#include "map/scene.h"

#include "map/hit.h"
#include "map/tooltip.h"
#include "scenario/entry_sets.h"

#include <algorithm>

namespace hexmap {

namespace {
constexpr double kSlackPixels = 3; // a click this near to a shape still hits it
} // namespace

bool Scene::update_extent() {
    const HexRange now = MapExtent(index_.bounds(), size_);
    // Compared before the old extent is overwritten. The world box is recomputed even for an equal
    // extent, because a new grid can move the columns.
    const bool changed = !(now == extent_) || world_.empty();
    extent_ = now;
    world_ = WorldBox(grid_, extent_);
    return changed;
}

bool Scene::set_odd_lower(bool odd_lower) {
    if (grid_.odd_lower() == odd_lower) return false;
    grid_ = HexGrid(odd_lower);
    update_extent();
    return true;
}

bool Scene::set_size(MapSize size) {
    if (size_ == size) return false;
    size_ = size;
    update_extent();
    return true;
}

void Scene::rebuild() {
    index_.build(*doc_);
    update_extent();
}

MapIndex::Dirty Scene::apply(const scn::DocChange& c) {
    MapIndex::Dirty d = index_.apply(*doc_, c);
    if (d.bounds && update_extent()) d.all = true;
    return d;
}

std::vector<const Item*> Scene::hits(double px, double py) const {
    // Divided by the zoom so that the slack stays the same on the screen: at zoom 24 it is 0.125
    // world units.
    return ItemsAt(index_, grid_, view.to_world(px, py), kSlackPixels / view.zoom);
}

Hex Scene::hex_at(double px, double py) const { return grid_.hex_at(view.to_world(px, py)); }

PixelRect Scene::pixels_of(Hex h) const { return view.pixels(grid_.bounds(h)); }

Box Scene::Band::box() const {
    return {std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y)};
}

std::vector<const Item*> Scene::counters_in(const Band& b) const { return CountersIn(index_, grid_, b.box()); }

std::string Scene::tooltip_at(double px, double py) const {
    const std::vector<const Item*> under = hits(px, py);
    return under.empty() ? std::string() : Tooltip(*doc_, index_, *under.front(), names);
}

Hex KeepShape(const HexGrid& g, Hex p, Hex from, Hex to) {
    const scn::Place q = scn::KeepShape({p.x, p.y}, {from.x, from.y}, {to.x, to.y}, g.odd_lower());
    return {q.x, q.y};
}

} // namespace hexmap
