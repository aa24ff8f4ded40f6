// The session's selection in its Units and Reserves lists.
#include "editor/selection.h"

#include "editor/state.h"
#include "scenario/entries.h"

#include <algorithm>

namespace {

int ListId(scn::List l) { return l == scn::List::Units ? kIdUnits : kIdReserves; }

void Tell(Session& s, scn::List l) {
    // A listener may remove itself: the list is walked over a copy.
    const auto listeners = s.selection_listeners;
    // A listener that an earlier one removes in this round is still called, since the copy holds
    // it; one added in the round first hears the next change.
    for (const auto& [token, fn] : listeners) fn(s, l);
}

// Walks back from entry `i` to the nearest entry that is not a member, so a header gives itself.
// With no header above, it stops at 0.
int HeaderOf(const pf::ListStore& r, int i) {
    while (i > 0 && IsMemberEntry(r.at(i))) --i;
    return i;
}

// Reserves `sel` (ascending), focus `focus`, made whole groups (each
// selected header with its members) or members of one group: a member
// picked outside the selected groups takes the members of its own group.
std::vector<int> ReserveRule(const pf::ListStore& r, const std::vector<int>& sel, int focus) {
    // One entry alone is left as it is, so a single member can be selected without its header.
    if (sel.size() < 2) return sel;
    auto is_member = [&](int i) { return IsMemberEntry(r.at(i)); };
    // The binary search needs `sel` ascending.
    auto selected = [&](int i) { return std::binary_search(sel.begin(), sel.end(), i); };
    const bool focus_member = focus >= 0 && focus < r.size() && selected(focus) && is_member(focus);
    const bool any_header = std::any_of(sel.begin(), sel.end(), [&](int i) { return !is_member(i); });
    std::vector<int> out;
    // Headers decide, unless the focus is a selected member whose own header is not selected. With
    // headers 0 and 3, members 1, 2, 4 and 5, and 1 and 3 selected: focus 3 gives 3, 4, 5; focus 1
    // gives 1 alone.
    if (any_header && !(focus_member && !selected(HeaderOf(r, focus)))) {
        for (int h : sel) {
            // A selected member comes back through its header's loop below, or is dropped when
            // that header is not selected.
            if (is_member(h)) continue;
            out.push_back(h);
            for (int m = h + 1; m < r.size() && is_member(m); ++m) out.push_back(m);
        }
        return out; // ascending: the groups do not overlap
    }
    // Without a focus member no header is selected here, so the last entry is a member and its
    // group wins: 1, 2 and 4 selected with focus -1 keep 4.
    const int header = HeaderOf(r, focus_member ? focus : sel.back());
    for (int i : sel)
        if (is_member(i) && HeaderOf(r, i) == header) out.push_back(i);
    return out;
}

} // namespace

std::vector<int> SelectedEntries(const Session& s, scn::List l) {
    const pf::Win list = pf::get_item(s.hwndMain, ListId(l));
    return list ? pf::ctl_selection(list) : std::vector<int>{};
}

int FocusEntry(const Session& s, scn::List l) { return pf::lb_selected(s.hwndMain, ListId(l)); }

int SelectedCount(const Session& s, scn::List l) { return pf::lb_selected_count(s.hwndMain, ListId(l)); }

void SelectEntries(Session& s, scn::List l, std::vector<int> indexes, int focus) {
    std::sort(indexes.begin(), indexes.end());
    // A repeated header would pass for several entries in ReserveRule and add its group twice.
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    if (l == scn::List::Reserves) indexes = ReserveRule(s.doc.reserves, indexes, focus);
    pf::lb_select_set(s.hwndMain, ListId(l), indexes, focus);
    Tell(s, l);
}

std::vector<int> SelectedUnits(const Session& s) { return SelectedEntries(s, scn::List::Units); }

void SelectUnits(Session& s, std::vector<int> indexes, int focus) {
    SelectEntries(s, scn::List::Units, std::move(indexes), focus);
}

int OnSelectionChanged(Session& s, std::function<void(Session&, scn::List)> fn) {
    // The count only goes up, so a removed listener's token is not given to a later one.
    const int token = ++s.selection_token;
    s.selection_listeners.emplace_back(token, std::move(fn));
    return token;
}

void RemoveSelectionListener(Session& s, int token) {
    std::erase_if(s.selection_listeners, [token](const auto& l) { return l.first == token; });
}

void SelectionPicked(Session& s, scn::List l) {
    if (l == scn::List::Reserves && SelectedCount(s, l) > 1) {
        const std::vector<int> sel = SelectedEntries(s, l);
        const int focus = FocusEntry(s, l);
        const std::vector<int> kept = ReserveRule(s.doc.reserves, sel, focus);
        if (kept != sel) pf::lb_select_set(s.hwndMain, kIdReserves, kept, focus);
    }
    Tell(s, l);
}

scn::Selection CurrentSelection(const Session& s) {
    scn::Selection sel{FocusEntry(s, scn::List::Units), FocusEntry(s, scn::List::Reserves)};
    // The set is filled only for several entries; when it is empty, RestoreSelection selects by
    // the focus alone.
    if (SelectedCount(s, scn::List::Units) > 1) sel.units_set = SelectedEntries(s, scn::List::Units);
    if (SelectedCount(s, scn::List::Reserves) > 1) sel.reserves_set = SelectedEntries(s, scn::List::Reserves);
    return sel;
}

void RestoreSelection(Session& s, const scn::Selection& sel) {
    auto one = [&](scn::List l, int focus, const std::vector<int>& set) {
        if (set.empty())
            pf::lb_select(s.hwndMain, ListId(l), focus);
        else
            pf::lb_select_set(s.hwndMain, ListId(l), set, focus);
        Tell(s, l);
    };
    one(scn::List::Units, sel.units, sel.units_set);
    one(scn::List::Reserves, sel.reserves, sel.reserves_set);
}

void DropSelection(Session& s) {
    DropSelection(s, scn::List::Units);
    DropSelection(s, scn::List::Reserves);
}

// Whoever drops a selection must see that listeners hear of the final one, as DelSelection does by
// ending with SelectEntries.
void DropSelection(Session& s, scn::List l) { pf::lb_select_set(s.hwndMain, ListId(l), {}, -1); }
