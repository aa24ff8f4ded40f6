// The map's scene kept in step with the document, and the selection both
// ways between the map and the main window's lists.
#include "editor/map_controller.h"

#include "editor/selection.h"
#include "editor/state.h"
#include "map/layout.h"
#include "map/status.h"
#include "scenario/entries.h"

#include <algorithm>

namespace {

using hexmap::Item;
using hexmap::ItemKind;
using hexmap::ItemRef;

constexpr int kRedrawSlack = 4; // pixels around a hex: selection outlines and stack counts reach past it
constexpr std::size_t kRedrawEach = 256; // selected counters drawn again hex by hex; more: the whole view

} // namespace

MapController::MapController(pf::Win main, pf::Win dlg)
    : main_(main), dlg_(dlg), canvas_(pf::get_item(dlg, ids::mapwin::kCanvas)), s_(SessionOf(main)),
      scene_(s_.doc) {
    scene_.set_odd_lower(s_.app.map.odd_lower);
    scene_.set_size({s_.app.map.cols, s_.app.map.rows});
    scene_.rebuild();
    scene_.view.fit(scene_.world());
    load_names();
    pf::set_canvas_client(canvas_, this);
    token_ = scn::DocObserve(s_.doc, [this](const scn::Document&, const scn::DocChange& c) { on_change(c); });
    selection_token_ = OnSelectionChanged(s_, [this](Session&, scn::List l) {
        if (l == scn::List::Units) follow_units();
    });
    follow_units();
    const pf::PixelRect size = pf::canvas_size(canvas_);
    if (size.w > 0 && size.h > 0) resized(canvas_, size.w, size.h);
    take_picture();
}

MapController::~MapController() {
    scn::DocUnobserve(s_.doc, token_);
    RemoveSelectionListener(s_, selection_token_);
    if (pf::canvas_client(canvas_) == this) pf::set_canvas_client(canvas_, nullptr);
}

void MapController::load_names() {
    names_.load_file(OobPath(s_));
    scene_.names = &names_;
}

void MapController::set_odd_lower(bool odd_lower) {
    if (scene_.set_odd_lower(odd_lower)) redraw_all();
}

// ---- drawing again -------------------------------------------------------------

void MapController::redraw_all() { pf::canvas_invalidate_all(canvas_); }

void MapController::redraw_hex(hexmap::Hex h) {
    const hexmap::PixelRect r = scene_.pixels_of(h);
    if (r.w <= 0) return;
    pf::canvas_invalidate(canvas_, {r.x - kRedrawSlack, r.y - kRedrawSlack, r.w + 2 * kRedrawSlack, r.h + 2 * kRedrawSlack});
}

void MapController::redraw_item(const ItemRef& r) {
    if (const Item* it = scene_.index().find(r)) redraw_hex({it->x, it->y});
}

void MapController::redraw_counters(const std::unordered_set<std::uint64_t>& ids) {
    if (ids.size() > kRedrawEach) {
        redraw_all();
        return;
    }
    for (std::uint64_t id : ids) redraw_item({ItemKind::Counter, id});
}

void MapController::view_changed() {
    scene_.view.keep_in(scene_.world());
    redraw_all();
}

void MapController::user_moved_view() {
    fitted_ = false;
    view_changed();
}

void MapController::resized(pf::Win, int w, int h) {
    scene_.view.w = w;
    scene_.view.h = h;
    // Fitted to the size just stored; once the user has moved the view, it is only kept within the
    // world.
    if (fitted_) scene_.view.fit(scene_.world());
    view_changed();
}

// ---- the document's changes ----------------------------------------------------

void MapController::on_change(const scn::DocChange& c) {
    if (c.kind == scn::ChangeKind::Selected) {
        follow_list(c.list, c.index);
        return;
    }
    if (c.kind == scn::ChangeKind::Beside) return take_picture(); // a change of the picture, or its undo
    if (c.kind == scn::ChangeKind::File) take_picture(); // another scenario's, or none
    const hexmap::MapIndex::Dirty d = scene_.apply(c);
    if (c.kind == scn::ChangeKind::Record) keep_objective_selected();
    if (scene_.selected && !scene_.index().find(*scene_.selected)) scene_.selected.reset();
    if (scene_.drag && !scene_.index().find(scene_.drag->item)) scene_.drag.reset();
    if (d.all) {
        if (c.kind == scn::ChangeKind::Reset) fitted_ = true; // another scenario: all of it in view
        if (fitted_) scene_.view.fit(scene_.world()); // or a wider one
        view_changed();
        show_status();
        return;
    }
    // The status line is made again only when the hex under the pointer
    // changed: a step of many changes reads it once per change of that hex.
    bool pointed = c.kind == scn::ChangeKind::Record;
    for (const hexmap::Hex& h : d.hexes) {
        redraw_hex(h);
        pointed = pointed || (pointer_hex_ && h == *pointer_hex_);
    }
    if (pointed) show_status();
}

// ---- the status line ---------------------------------------------------------

void MapController::point_at(std::optional<hexmap::Hex> h) {
    if (h == pointer_hex_) return;
    pointer_hex_ = h;
    show_status();
}

// A prompt (Fit Grid's) stands in the status line until it is taken back.
void MapController::set_status(const std::string& text) {
    prompt_ = text;
    show_status();
}

void MapController::show_status() {
    const std::string now = !prompt_.empty() ? prompt_
                            : pointer_hex_  ? hexmap::HexStatus(s_.doc, scene_.index(), *pointer_hex_)
                                            : std::string();
    if (now == status_) return;
    status_ = now;
    pf::set_item_text(dlg_, ids::mapwin::kStatus, status_);
}

// ---- selection -----------------------------------------------------------------

// The objectives' slots may have been reordered: the selection stays with
// the objective it showed, or goes when it is gone.
void MapController::keep_objective_selected() {
    if (!scene_.selected || scene_.selected->kind != ItemKind::Objective) return;
    const Item& was = selected_objective_;
    // All four values must match the copy. If the objective shown moved from slot 2 to slot 0, the
    // selection takes the reference of slot 0; of two equal ones the first is taken.
    for (const Item& o : scene_.index().objectives())
        if (o.x == was.x && o.y == was.y && o.value == was.value && o.side == was.side) {
            scene_.selected = o.ref();
            return;
        }
    scene_.selected.reset();
}

void MapController::select(std::optional<ItemRef> item, bool tell_lists) {
    if (scene_.selected == item) return;
    if (scene_.selected) redraw_item(*scene_.selected);
    scene_.selected = item;
    if (item) redraw_item(*item);
    if (item && item->kind == ItemKind::Objective)
        if (const Item* o = scene_.index().find(*item)) selected_objective_ = *o;
    if (!tell_lists || !item || item->kind == ItemKind::Objective) return;
    const Item* it = scene_.index().find(*item);
    const int index = it ? scene_.index().list_index(s_.doc, *it) : -1;
    if (index < 0) return;
    const TellingLists own(telling_lists_);
    SelectEntries(s_, item->kind == ItemKind::Counter ? scn::List::Units : scn::List::Reserves, {index}, index);
}

int MapController::unit_index(const ItemRef& counter) const {
    const Item* it = scene_.index().find(counter);
    return it && counter.kind == ItemKind::Counter ? scene_.index().list_index(s_.doc, *it) : -1;
}

void MapController::select_units(std::vector<int> indexes, int focus) {
    const TellingLists own(telling_lists_);
    SelectUnits(s_, std::move(indexes), focus);
}

void MapController::toggle_unit(const ItemRef& counter) {
    const int index = unit_index(counter);
    if (index < 0) return;
    std::vector<int> sel = SelectedUnits(s_);
    const auto at = std::lower_bound(sel.begin(), sel.end(), index);
    if (at != sel.end() && *at == index) {
        sel.erase(at);
        select_units(std::move(sel));
        return;
    }
    sel.insert(at, index);
    select_units(std::move(sel), index);
}

void MapController::select_band(const hexmap::Scene::Band& b) {
    std::vector<int> indexes;
    for (const Item* it : scene_.counters_in(b))
        if (const int i = scene_.index().list_index(s_.doc, *it); i >= 0) indexes.push_back(i);
    select_units(std::move(indexes));
}

// The lists hold the selection: the map marks every selected unit when
// there are several, and takes the focus one as its selected item.
void MapController::follow_units() {
    const std::vector<int> sel = SelectedUnits(s_);
    std::unordered_set<std::uint64_t> now;
    if (sel.size() > 1) {
        now.reserve(sel.size());
        for (int i : sel) now.insert(s_.doc.units.tag(i));
    }
    if (now != scene_.counters_selected) {
        redraw_counters(scene_.counters_selected);
        redraw_counters(now);
        scene_.counters_selected = std::move(now);
    }
    const int focus = FocusEntry(s_, scn::List::Units);
    const bool focus_selected = focus >= 0 && std::binary_search(sel.begin(), sel.end(), focus);
    if (!focus_selected) {
        if (scene_.selected && scene_.selected->kind == ItemKind::Counter) select(std::nullopt, false);
    } else if (telling_lists_) { // the map's own pick: the view stays
        select(ItemRef{ItemKind::Counter, s_.doc.units.tag(focus)}, false);
    } else {
        follow_list(scn::List::Units, focus);
    }
}

void MapController::centre_on(const Item& it) {
    const hexmap::Box b = hexmap::ItemBox(scene_.grid(), it);
    scene_.view.cx = (b.x0 + b.x1) / 2;
    scene_.view.cy = (b.y0 + b.y1) / 2;
    // Counts as a move by the user, so a later resize does not fit the whole map again and lose
    // the centring.
    user_moved_view();
}

void MapController::show_objective(int slot) {
    const ItemRef r{ItemKind::Objective, static_cast<std::uint64_t>(slot)};
    const Item* it = scene_.index().find(r);
    if (!it) return;
    select(r, false);
    centre_on(*it);
}

void MapController::follow_list(scn::List list, int index) {
    if (telling_lists_) return;
    const pf::ListStore& s = scn::Entries(s_.doc, list);
    const ItemKind kind = list == scn::List::Units ? ItemKind::Counter : ItemKind::Reserve;
    if (index < 0 || index >= s.size()) {
        if (scene_.selected && scene_.selected->kind == kind) select(std::nullopt, false);
        return;
    }
    int at = index;
    if (list == scn::List::Reserves) // a member stands for its group
        while (at > 0 && IsMemberEntry(s.at(at))) --at;
    const ItemRef r{kind, s.tag(at)};
    const Item* it = scene_.index().find(r);
    if (!it || scene_.selected == r) return; // the same item: the view stays where it is
    select(r, false);
    centre_on(*it);
}
