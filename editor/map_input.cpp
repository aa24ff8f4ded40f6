// What the user's pointer, wheel and keys do on the map: a click selects
// (again on the same place: the next item down), Shift+click adds or
// removes a counter, a drag moves an item (one of several selected
// counters: all of them) or, on empty ground, the view (with Shift: a
// rubber band selects the counters under it); a double-click opens the
// item's dialog; the wheel and Ctrl+plus/minus zoom, the arrows pan, Home
// shows everything.
#include "editor/map_controller.h"

#include "editor/state.h"
#include "platform/backend.h"
#include "platform/clipboard.h"
#include "resources/templates.h"
#include "scenario/lines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using hexmap::Item;
using hexmap::ItemKind;
using hexmap::ItemRef;

constexpr int kDragFrom = 4;        // pixels the pointer moves before a press becomes a drag
constexpr int kSamePlace = 4;       // pixels within which a second click is on the same place
constexpr double kWheelStep = 1.2;  // zoom for one notch of the wheel
constexpr double kKeyZoom = 1.25;
constexpr double kKeyPan = 0.125;   // of the view's width or height

int Clamp16(int v) { return std::clamp(v, -32768, 32767); }

} // namespace

void MapController::input(pf::Win, const pf::CanvasInput& in) {
    switch (in.event) {
    case pf::CanvasEvent::Press: press(in); break;
    case pf::CanvasEvent::Move:
        point_at(scene_.hex_at(in.x, in.y));
        hover(in.buttons ? std::nullopt : top_at(in.x, in.y));
        if (!measure(in)) move(in);
        break;
    case pf::CanvasEvent::Leave:
        point_at(std::nullopt);
        hover(std::nullopt);
        break;
    case pf::CanvasEvent::Drop: drop(in); break;
    case pf::CanvasEvent::Release: release(in); break;
    case pf::CanvasEvent::DoubleClick: double_click(in); break;
    case pf::CanvasEvent::Wheel:
        scene_.view.zoom_at(std::pow(kWheelStep, in.delta / 120.0), in.x, in.y);
        user_moved_view();
        break;
    case pf::CanvasEvent::Key: key(in); break;
    case pf::CanvasEvent::ContextMenu: context_menu(in); break;
    case pf::CanvasEvent::Scroll:
        hexmap::ScrollTo(scene_.view, scene_.world(), in.x, in.y);
        user_moved_view();
        break;
    }
}

// The item a click at x,y takes: the top one, or the one under the item
// that the last click there took.
std::optional<ItemRef> MapController::pick(int x, int y) {
    const std::vector<const Item*> under = scene_.hits(x, y);
    if (under.empty()) return std::nullopt;
    const bool again = last_click_ && std::abs(last_click_->first - x) <= kSamePlace &&
                       std::abs(last_click_->second - y) <= kSamePlace;
    if (again && scene_.selected)
        for (std::size_t i = 0; i < under.size(); ++i)
            if (under[i]->ref() == *scene_.selected) return under[(i + 1) % under.size()]->ref();
    return under.front()->ref();
}

std::optional<ItemRef> MapController::top_at(int x, int y) const {
    const std::vector<const Item*> under = scene_.hits(x, y);
    if (under.empty()) return std::nullopt;
    return under.front()->ref();
}

void MapController::hover(std::optional<ItemRef> r) {
    if (scene_.hovered == r) return;
    scene_.hovered = r;
    redraw_all(); // a label's tag reaches past its hex
}

// The hex ruler: a drag with Ctrl held measures from the hex of the press
// to the hex under the pointer; it stays until Escape or the next press.
bool MapController::measure(const pf::CanvasInput& in) {
    if (!scene_.ruler || !press_ || !press_->ruler || !(in.buttons & pf::kButtonLeft)) return false;
    const hexmap::Hex to = scene_.hex_at(in.x, in.y);
    if (!(scene_.ruler->to == to)) {
        scene_.ruler->to = to;
        redraw_all();
    }
    return true;
}

void MapController::press(const pf::CanvasInput& in) {
    if (in.button != pf::kButtonLeft) return;
    if (fit_click(in.x, in.y)) return;
    if (scene_.ruler) {
        scene_.ruler.reset();
        redraw_all();
    }
    Press p;
    p.x = p.last_x = in.x;
    p.y = p.last_y = in.y;
    if (in.mods & pf::kModCtrl) {
        const hexmap::Hex at = scene_.hex_at(in.x, in.y);
        scene_.ruler = hexmap::Scene::Ruler{at, at};
        p.ruler = true;
        press_ = p;
        redraw_all();
        return;
    }
    p.shift = (in.mods & pf::kModShift) != 0;
    if (p.shift) {
        // Shift: the counter under the pointer is added or removed at the
        // release; on the ground a band starts.
        p.item = top_at(in.x, in.y);
        p.together = p.item && scene_.selected_together(*p.item);
        press_ = p;
        last_click_.reset();
        return;
    }
    p.item = pick(in.x, in.y);
    // A press on one of several selected counters keeps them all: a drag moves them together.
    if (const std::optional<ItemRef> top = top_at(in.x, in.y); top && scene_.selected_together(*top)) {
        p.item = top;
        p.together = true;
    }
    if (p.item) {
        last_click_ = {in.x, in.y};
        if (!p.together) select(p.item, true);
    } else {
        last_click_.reset();
    }
    press_ = p;
}

void MapController::move(const pf::CanvasInput& in) {
    if (!press_ || !(in.buttons & pf::kButtonLeft)) return;
    Press& p = *press_;
    if (!p.moved && std::abs(in.x - p.x) <= kDragFrom && std::abs(in.y - p.y) <= kDragFrom) return;
    p.moved = true;
    if (p.item) {
        const hexmap::Hex to = scene_.hex_at(in.x, in.y);
        if (scene_.drag && scene_.drag->to == to) return;
        if (scene_.drag && !p.together) redraw_hex(scene_.drag->to);
        scene_.drag = hexmap::Scene::Drag{*p.item, to, p.together};
        if (p.together)
            redraw_all(); // every selected counter's ghost moves
        else
            redraw_hex(to);
        return;
    }
    if (p.shift) {
        const hexmap::Pt at = scene_.view.to_world(in.x, in.y);
        if (!scene_.band) scene_.band = hexmap::Scene::Band{scene_.view.to_world(p.x, p.y), at};
        scene_.band->to = at;
        redraw_all();
        return;
    }
    scene_.view.pan(in.x - p.last_x, in.y - p.last_y);
    p.last_x = in.x;
    p.last_y = in.y;
    user_moved_view();
}

void MapController::release(const pf::CanvasInput& in) {
    if (in.button != pf::kButtonLeft || !press_) return;
    const Press p = *press_;
    press_.reset();
    if (p.item && scene_.drag) {
        const hexmap::Scene::Drag d = *scene_.drag;
        scene_.drag.reset();
        if (d.together) {
            redraw_all();
            move_units(d.item, d.to);
        } else {
            redraw_hex(d.to);
            move_item(d.item, d.to);
        }
        last_click_.reset();
        return;
    }
    if (scene_.band) {
        const hexmap::Scene::Band b = *scene_.band;
        scene_.band.reset();
        redraw_all();
        select_band(b);
        return;
    }
    if (p.ruler || p.moved) return;
    if (p.shift) {
        if (p.item && p.item->kind == ItemKind::Counter) toggle_unit(*p.item);
        else if (p.item) select(p.item, true); // a marker or an objective: as a plain click
        return;
    }
    if (p.together) { // a click on one of several: it alone
        select_units({unit_index(*p.item)}, unit_index(*p.item));
        return;
    }
    if (!p.item) { // a click on empty ground
        if (!scene_.counters_selected.empty()) select_units({});
        select(std::nullopt, false);
    }
}

void MapController::cancel_drag() {
    if (scene_.ruler) {
        scene_.ruler.reset();
        press_.reset();
        redraw_all();
    }
    if (scene_.band) {
        scene_.band.reset();
        press_.reset();
        redraw_all();
    }
    if (!scene_.drag) return;
    if (scene_.drag->together)
        redraw_all();
    else
        redraw_hex(scene_.drag->to);
    scene_.drag.reset();
    press_.reset();
}

void MapController::double_click(const pf::CanvasInput& in) {
    if (in.button != pf::kButtonLeft) return;
    const std::vector<const Item*> under = scene_.hits(in.x, in.y);
    if (under.empty()) return;
    // The item the clicks before took, when it lies here; else the top one.
    ItemRef target = under.front()->ref();
    for (const Item* it : under)
        if (scene_.selected && it->ref() == *scene_.selected) target = it->ref();
    press_.reset();
    last_click_.reset();
    select(target, true);
    // As the lists' double-clicks do (the map just selected the entry there).
    switch (target.kind) {
    case ItemKind::Counter: pf::send_command(main_, kIdUnits, pf::kNotifyDblClk); break;
    case ItemKind::Reserve: pf::send_command(main_, kIdReserves, pf::kNotifyDblClk); break;
    case ItemKind::Objective: pf::send_command(main_, kCmdObjectives); break;
    }
}

void MapController::key(const pf::CanvasInput& in) {
    hexmap::Viewport& v = scene_.view;
    switch (in.key) {
    case pf::CanvasKey::Left: v.pan(v.w * kKeyPan, 0); break;
    case pf::CanvasKey::Right: v.pan(-v.w * kKeyPan, 0); break;
    case pf::CanvasKey::Up: v.pan(0, v.h * kKeyPan); break;
    case pf::CanvasKey::Down: v.pan(0, -v.h * kKeyPan); break;
    case pf::CanvasKey::Home:
        v.fit(scene_.world());
        fitted_ = true;
        view_changed();
        return;
    case pf::CanvasKey::ZoomIn: v.zoom_at(kKeyZoom, v.w / 2.0, v.h / 2.0); break;
    case pf::CanvasKey::ZoomOut: v.zoom_at(1 / kKeyZoom, v.w / 2.0, v.h / 2.0); break;
    case pf::CanvasKey::None: return;
    }
    user_moved_view();
}

void MapController::context_menu(const pf::CanvasInput& in) {
    const hexmap::Hex at = scene_.hex_at(in.x, in.y);
    const hexmap::Hex h{Clamp16(at.x), Clamp16(at.y)};
    std::vector<pf::PopupItem> items;
    for (const res::MenuItem& m : res::menu(res::kHexMenu)) {
        bool enabled = true;
        if (m.command == ids::mapwin::kCmdAddUnitHere) enabled = !s_.curr_oob_unit.empty() && s_.curr_oob_type != ' ';
        if (m.command == ids::mapwin::kCmdAddObjectiveHere) enabled = s_.scn_file.num_obj < kMaxObj;
        if (m.command == ids::mapwin::kCmdReserveHere) enabled = selected_group() >= 0;
        if (m.command == ids::mapwin::kCmdPasteHere) {
            const pf::ClipData c = pf::clipboard(ModelOf(s_));
            enabled = !c.text.empty() || !c.own.empty();
        }
        items.push_back({m.text, m.command, enabled});
    }
    const int chosen = pf::popup_menu(canvas_, in.x, in.y, items);
    for (const pf::PopupItem& it : items)
        if (it.command == chosen && !it.enabled) return;
    switch (chosen) {
    case ids::mapwin::kCmdAddUnitHere: add_unit_at(h); break;
    case ids::mapwin::kCmdAddObjectiveHere: add_objective_at(h); break;
    case ids::mapwin::kCmdReserveHere: reserve_arrives_at(h); break;
    case ids::mapwin::kCmdPasteHere: paste_at(h); break;
    default: break;
    }
}

// An entry of the Order of Battle list let go over a hex: chosen as a click
// would choose it, then added there as Add Unit here adds it.
void MapController::drop(const pf::CanvasInput& in) {
    if (!in.source || in.source != pf::get_item(main_, kIdOob) || in.row < 0) return;
    if (pf::lb_pick(main_, kIdOob, in.row) < 0) return;
    const hexmap::Hex at = scene_.hex_at(in.x, in.y);
    add_unit_at({Clamp16(at.x), Clamp16(at.y)});
    pf::set_focus(canvas_);
}
