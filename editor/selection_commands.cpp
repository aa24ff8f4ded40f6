// The list commands on a selection of several entries.
#include "editor/selection_commands.h"

#include "editor/selection.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "scenario/entries.h"
#include "scenario/entry_sets.h"

#include <algorithm>

bool DelSelection(Session& s, scn::List l) {
    if (SelectedCount(s, l) < 2) return false;
    std::vector<int> sel = SelectedEntries(s, l);
    if (l == scn::List::Units || SelectedMembersOnly(s)) NameStep(s, "Del Units");
    DropSelection(s, l); // the lists shift no selection at each entry erased
    scn::EraseEntries(s.doc, l, std::move(sel));
    SelectEntries(s, l, {});
    return true;
}

bool SelectedMembersOnly(const Session& s) {
    const std::vector<int> sel = SelectedEntries(s, scn::List::Reserves);
    return !sel.empty() &&
           std::all_of(sel.begin(), sel.end(), [&](int i) { return IsMemberEntry(s.doc.reserves.at(i)); });
}
