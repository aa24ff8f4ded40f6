// One map of a document as a view shows it: the index, the grid, the
// extent, the viewport, the selection and a drag in progress. The window's
// painter, the PNG and SVG writers and the input handling all work on it.
#pragma once

#include "map/extent.h"
#include "map/hex.h"
#include "map/index.h"
#include "map/oob_names.h"
#include "map/picture_fit.h"
#include "map/viewport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace hexmap {

class Scene {
public:
    explicit Scene(const scn::Document& d) : doc_(&d) {}

    const scn::Document& doc() const { return *doc_; }
    const MapIndex& index() const { return index_; }
    const HexGrid& grid() const { return grid_; }
    MapSize size() const { return size_; }
    const HexRange& extent() const { return extent_; }
    const Box& world() const { return world_; } // the world box of the extent

    // Which columns sit lower, and the known map size; false when nothing changed.
    bool set_odd_lower(bool odd_lower);
    bool set_size(MapSize size);

    // Builds the index from the document.
    void rebuild();
    // Brings the index in step with a change; `all` is set as well when
    // the extent changed.
    MapIndex::Dirty apply(const scn::DocChange& c);

    Viewport view;
    std::optional<ItemRef> selected;
    // The ids of the counters selected together when more than one is
    // (`selected` is then the one among them the lists' focus is on); empty
    // otherwise.
    std::unordered_set<std::uint64_t> counters_selected;
    // Whether r is one of several selected counters.
    bool selected_together(const ItemRef& r) const {
        return r.kind == ItemKind::Counter && counters_selected.contains(r.id);
    }
    struct Drag {
        ItemRef item;
        Hex to;
        bool together = false; // every selected counter moves with it
    };
    std::optional<Drag> drag;      // an item being dragged, and the hex under the pointer
    // The rubber band while Shift+drag selects: its two corners in the world.
    struct Band {
        Pt from, to;
        Box box() const;
    };
    std::optional<Band> band;
    std::optional<ItemRef> hovered; // the item under the pointer: its label shows at every zoom
    struct Ruler {
        Hex from, to;
    };
    std::optional<Ruler> ruler;    // the hex ruler while Ctrl+drag measures
    const OobNames* names = nullptr; // for tool tips; not owned
    // The picture of the game's map under the grid.
    struct Backdrop {
        std::string path;  // absolute; empty for none
        int w = 0, h = 0;  // its size in pixels, once known
        PictureFit fit;
        double opacity = 1;
        bool shown = false;
        bool drawn() const { return shown && !path.empty() && w > 0 && h > 0; }
        // The world box the picture covers.
        Box world() const {
            const Pt a = fit.to_world({0, 0}), b = fit.to_world({double(w), double(h)});
            return {a.x, a.y, b.x, b.y};
        }
    };
    Backdrop backdrop;

    // The items under pixel px,py of the view, the top one first.
    std::vector<const Item*> hits(double px, double py) const;
    Hex hex_at(double px, double py) const;
    // The pixels of the view that hex h covers (empty when out of view).
    PixelRect pixels_of(Hex h) const;
    std::string tooltip_at(double px, double py) const;

    // The counters under the rubber band.
    std::vector<const Item*> counters_in(const Band& b) const;

private:
    bool update_extent();

    const scn::Document* doc_;
    MapIndex index_;
    HexGrid grid_;
    MapSize size_;
    HexRange extent_{0, 0, 0, 0};
    Box world_;
};

// Where hex p goes when a set is dragged so that `from` lands on `to`: the
// same place relative to the others on the screen (an odd number of columns
// moves the rows by the columns that sit lower).
Hex KeepShape(const HexGrid& g, Hex p, Hex from, Hex to);

} // namespace hexmap
