// The changes the map makes to the scenario, each one step of the undo
// history: a dropped counter or marker rewrites its entry's hex (no other
// byte of the entry), a dropped objective its record slot, a dropped
// selection every selected unit's hex, Add Unit here adds the chosen unit in
// its hex, and Paste here the clipboard's units round it.
#include "editor/map_controller.h"

#include "editor/clipboard.h"
#include "editor/oob_select.h"
#include "editor/selection.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "map/entry_fields.h"
#include "scenario/entries.h"
#include "scenario/entry_sets.h"
#include "scenario/lines.h"

#include <algorithm>

namespace {

using hexmap::Item;
using hexmap::ItemKind;

int Clamp16(int v) { return std::clamp(v, -32768, 32767); }

} // namespace

void MapController::move_item(hexmap::ItemRef item, hexmap::Hex h) {
    const Item* it = scene_.index().find(item);
    if (!it) return;
    const int x = Clamp16(h.x), y = Clamp16(h.y);
    if (it->x == x && it->y == y) return;
    CommandStep step(main_, ids::mapwin::kMove, 0, "Move");
    if (item.kind == ItemKind::Objective) {
        SCNFILE s = s_.scn_file;
        const auto slot = static_cast<std::size_t>(item.id);
        if (slot >= static_cast<std::size_t>(std::clamp<int>(s.num_obj, 0, kMaxObj))) return;
        s.obj[slot].x = static_cast<std::int16_t>(x);
        s.obj[slot].y = static_cast<std::int16_t>(y);
        scn::DocSetRecord(s_.doc, s, scn::Field::Objectives);
        return;
    }
    const scn::List list = item.kind == ItemKind::Counter ? scn::List::Units : scn::List::Reserves;
    const int index = scene_.index().list_index(s_.doc, *it);
    if (index < 0) return;
    const std::string_view entry = scn::Entries(s_.doc, list).at(index);
    const std::optional<std::string> moved =
        list == scn::List::Units ? hexmap::UnitEntryAt(entry, x, y) : hexmap::HeaderEntryAt(entry, x, y);
    if (moved && *moved != entry) scn::DocReplace(s_.doc, list, index, *moved);
}

void MapController::move_units(hexmap::ItemRef item, hexmap::Hex h) {
    const Item* it = scene_.index().find(item);
    if (!it || item.kind != ItemKind::Counter) return;
    const scn::Place from{it->x, it->y}, to{Clamp16(h.x), Clamp16(h.y)};
    if (from == to) return;
    std::vector<int> sel = SelectedUnits(s_);
    const int focus = FocusEntry(s_, scn::List::Units);
    CommandStep step(main_, ids::mapwin::kMove, 0, "Move Units");
    // The lists hold no selection while the entries change (a large one is
    // not shown again at each change); the map keeps its marks meanwhile.
    DropSelection(s_);
    // Nothing moves when a unit would leave the file's numbers.
    scn::MoveUnits(s_.doc, sel, from, to, scene_.grid().odd_lower());
    select_units(std::move(sel), focus);
}

void MapController::add_unit_at(hexmap::Hex h) {
    if (s_.curr_oob_unit.empty() || s_.curr_oob_type == ' ') return;
    const std::optional<std::string> entry =
        hexmap::UnitEntryAt(OobUnitEntry(s_.curr_oob_unit, s_.curr_oob_st), Clamp16(h.x), Clamp16(h.y));
    if (!entry) return;
    CommandStep step(main_, ids::mapwin::kCmdAddUnitHere, 0, "Add Unit");
    scn::DocAdd(s_.doc, scn::List::Units, *entry);
}

void MapController::add_objective_at(hexmap::Hex h) {
    CommandStep step(main_, ids::mapwin::kCmdAddObjectiveHere, 0, "Add Objective");
    s_.obj_start = {Clamp16(h.x), Clamp16(h.y)};
    pf::send_command(main_, kCmdObjectives);
    s_.obj_start.reset(); // taken by the dialog, or left when it could not run
}

void MapController::paste_at(hexmap::Hex h) {
    CommandStep step(main_, ids::mapwin::kCmdPasteHere, 0, "Paste Units");
    // What was added is selected where it was pasted: the view stays.
    const TellingLists own(telling_lists_);
    PasteUnitsAt(s_, dlg_, scn::Place{Clamp16(h.x), Clamp16(h.y)});
}

void MapController::paste() {
    const hexmap::Viewport& v = scene_.view;
    paste_at(pointer_hex_ ? *pointer_hex_ : scene_.hex_at(v.w / 2.0, v.h / 2.0));
}

int MapController::selected_group() const {
    const pf::ListStore& s = s_.doc.reserves;
    int at = pf::lb_selected(main_, kIdReserves);
    if (at < 0 || at >= s.size()) return -1;
    while (at > 0 && IsMemberEntry(s.at(at))) --at; // a member stands for its group
    return IsMemberEntry(s.at(at)) ? -1 : at;
}

void MapController::reserve_arrives_at(hexmap::Hex h) {
    const int header = selected_group();
    if (header < 0) return;
    const std::string_view entry = s_.doc.reserves.at(header);
    const std::optional<std::string> moved = hexmap::HeaderEntryAt(entry, Clamp16(h.x), Clamp16(h.y));
    if (!moved || *moved == entry) return;
    CommandStep step(main_, ids::mapwin::kCmdReserveHere, 0, "Arrival");
    scn::DocReplace(s_.doc, scn::List::Reserves, header, *moved);
}
