// Cut, Copy and Paste of units and reserve groups.
#include "editor/clipboard.h"

#include "editor/selection.h"
#include "editor/selection_commands.h"
#include "editor/state.h"
#include "editor/map_controller.h"
#include "editor/map_window.h"
#include "editor/undo.h"
#include "platform/backend.h"
#include "platform/clipboard.h"
#include "scenario/clip_text.h"
#include "scenario/entries.h"

#include <vector>

namespace {

using scn::List;

// Where the clipboard commands act.
enum class Target { None, Units, Reserves, Map };

// The keyboard focus decides. In the main window only the two lists count, so an edit box there
// gives None; in the map's dialog any direct child counts as Map. s.map is tested first because it
// may be null. For None the callers below do nothing and return 0.
Target TargetOf(Session& s) {
    const pf::Win f = pf::focus(ModelOf(s));
    if (!f) return Target::None;
    const pf::Win dlg = pf::parent_of(f);
    if (dlg == s.hwndMain) {
        const int id = pf::item_id(f);
        return id == kIdUnits ? Target::Units : id == kIdReserves ? Target::Reserves : Target::None;
    }
    if (s.map && dlg == s.map->dlg()) return Target::Map;
    return Target::None;
}

// The same lines go out in two forms in one call: as plain text, and as a payload that carries the
// kind. ReadFor tries the payload first.
void Put(Session& s, scn::ClipKind kind, const std::string& lines) {
    pf::set_clipboard(ModelOf(s), {scn::ClipPlainText(lines), scn::ClipPayload(kind, lines)});
}

void Tell(pf::Win owner, const std::string& text) {
    pf::message_box(owner, text, "Quillmoor", pf::Icon::Information);
}

// The selected reserve groups with their members, or the selected members.
bool CopyReserves(Session& s) {
    const std::vector<int> sel = SelectedEntries(s, List::Reserves);
    if (sel.empty()) return false;
    // Members without a header go out under their own kind, which makes PasteInto ask for a group
    // to put them in.
    if (SelectedMembersOnly(s)) {
        Put(s, scn::ClipKind::Members, scn::ReserveLines(s.doc, sel));
        return true;
    }
    // Members selected beside a header are passed over here, since WithMembers adds the members of
    // the headers kept.
    std::vector<int> headers;
    for (int i : sel)
        if (!IsMemberEntry(s.doc.reserves.at(i))) headers.push_back(i);
    Put(s, scn::ClipKind::Groups, scn::ReserveLines(s.doc, scn::WithMembers(s.doc.reserves, headers)));
    return true;
}

// Pasted text read for list `l`: our own type first, else the plain text.
scn::Pasted ReadFor(List l, const std::string& text, const std::string& own) {
    scn::ClipKind kind;
    std::string lines;
    // A payload that ReadClipPayload refuses is no failure yet: the plain text is tried next.
    if (!own.empty() && scn::ReadClipPayload(own, kind, lines))
        return l == List::Units ? scn::ReadPastedUnits(lines, false) : scn::ReadPastedReserves(lines, false);
    return l == List::Units ? scn::ReadPastedUnits(text) : scn::ReadPastedReserves(text);
}

// Units already there: the designer chooses. False for Cancel.
bool AskPresent(Session& s, pf::Win owner, scn::Pasted& p) {
    // With none present there is no question to ask. Otherwise Yes leaves p whole, No takes the
    // units already there out of p, and any other answer stops the paste.
    const int n = scn::CountPresent(s.doc, p);
    if (n == 0) return true;
    switch (pf::message_box(owner, scn::PresentMessage(n), "Quillmoor", pf::Icon::Question,
                            pf::Buttons::PasteSkipCancel)) {
    case pf::kResYes: return true;
    case pf::kResNo: scn::SkipPresent(s.doc, p); return true;
    default: return false;
    }
}

// Taken by value because AskPresent and PlaceEntries alter p. Every check and question comes
// before NameStep, so a paste that is refused or cancelled returns false with the document
// untouched and no step named.
bool PasteInto(Session& s, pf::Win owner, List l, scn::Pasted p, std::optional<scn::Place> hex) {
    if (!p.ok()) {
        Tell(owner, p.error);
        return false;
    }
    if (p.entries.empty()) return false;
    int group = -1;
    // Only members need a group; for the other kinds it stays -1.
    if (p.kind == scn::ClipKind::Members) {
        group = FocusEntry(s, List::Reserves);
        if (group < 0) {
            Tell(owner, "Select the reserve group to paste the members into.");
            return false;
        }
    }
    // The entries are tested again because skipping can empty p: if three units are pasted and all
    // three are present, No leaves nothing to add.
    if (!AskPresent(s, owner, p) || p.entries.empty()) return false;
    // Done after the skip, so the places are worked out from the units that will really be added.
    if (hex && !scn::PlaceEntries(p.entries, *hex, s.app.map.odd_lower)) {
        Tell(owner, "The units cannot be pasted there: a place would lie outside the map's numbers.");
        return false;
    }
    NameStep(s, "Paste Units");
    DropSelection(s, l); // the lists shift no selection at each entry added
    // PasteEntries adds the entries first, and what it returns becomes the new selection.
    SelectEntries(s, l, scn::PasteEntries(s.doc, p, group));
    return true;
}

} // namespace

void CopyUnits(Session& s, std::span<const int> units) {
    if (!units.empty()) Put(s, scn::ClipKind::Units, scn::UnitLines(s.doc, units));
}

void CutUnits(Session& s, std::span<const int> units) {
    // An empty cut leaves both the clipboard and the undo steps alone.
    if (units.empty()) return;
    // The copy comes first, while the entries are still in the document to be written out.
    CopyUnits(s, units);
    NameStep(s, "Cut");
    DropSelection(s, List::Units);
    scn::EraseEntries(s.doc, List::Units, {units.begin(), units.end()});
    SelectEntries(s, List::Units, {});
}

bool PasteUnitText(Session& s, pf::Win owner, const std::string& text, const std::string& own,
                   std::optional<scn::Place> hex) {
    return PasteInto(s, owner, List::Units, ReadFor(List::Units, text, own), hex);
}

bool PasteUnitsAt(Session& s, pf::Win owner, std::optional<scn::Place> hex) {
    const pf::ClipData c = pf::clipboard(ModelOf(s));
    return PasteUnitText(s, owner, c.text, c.own, hex);
}

int OnCopy(pf::Win window) {
    Session& s = SessionOf(window);
    switch (TargetOf(s)) {
    case Target::Units:
    // Counts as handled even with no unit selected, when CopyUnits leaves the clipboard as it was.
    // The Reserves case returns 0 for an empty selection.
    case Target::Map: CopyUnits(s, SelectedUnits(s)); return 1;
    case Target::Reserves: return CopyReserves(s) ? 1 : 0;
    case Target::None: return 0;
    }
    return 0;
}

int OnCut(pf::Win window) {
    Session& s = SessionOf(window);
    switch (TargetOf(s)) {
    case Target::Units:
    case Target::Map: CutUnits(s, SelectedUnits(s)); return 1;
    case Target::Reserves: {
        if (!CopyReserves(s)) return 0;
        NameStep(s, "Cut");
        // Read before DropSelection, as the erase below still needs these indexes.
        const std::vector<int> sel = SelectedEntries(s, List::Reserves);
        DropSelection(s, List::Reserves);
        scn::EraseEntries(s.doc, List::Reserves, sel);
        SelectEntries(s, List::Reserves, {});
        return 1;
    }
    case Target::None: return 0;
    }
    return 0;
}

int OnPaste(pf::Win window) {
    Session& s = SessionOf(window);
    const pf::ClipData c = pf::clipboard(ModelOf(s));
    switch (TargetOf(s)) {
    case Target::Units: return PasteUnitText(s, window, c.text, c.own, std::nullopt) ? 1 : 0;
    // The map's paste is given only the session; the clipboard data read above serves the two
    // lists.
    case Target::Map: return MapPaste(s) ? 1 : 0;
    case Target::Reserves: return PasteInto(s, window, List::Reserves, ReadFor(List::Reserves, c.text, c.own),
                                            std::nullopt) ? 1 : 0;
    case Target::None: return 0;
    }
    return 0;
}
