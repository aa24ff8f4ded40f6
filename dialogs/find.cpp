// The find box. It searches the main window's list that had the focus last
// (Order of Battle when none of the lists had), from the entry after the
// selected one, letter case ignored, wrapping at the ends, and picks what it
// finds as a click would, so the list's own handler takes it up.
#include "dialogs/find.h"

#include "resources/ids.h"

#include <string>

namespace {

using namespace ids::find;
using ids::kIdOob, ids::kIdReserves, ids::kIdUnits;

constexpr const char* kNotFound = "Not found";

int SearchedList(pf::Win window) {
    const int id = pf::item_id(pf::dialog_focus(window));
    return id == kIdUnits || id == kIdReserves || id == kIdOob ? id : kIdOob;
}

void ShowStatus(pf::Win dlg, const char* text) {
    if (pf::get_item_text(dlg, kStatus) != text) pf::set_item_text(dlg, kStatus, text);
}

int Search(pf::Win dlg, bool forward) {
    const pf::Win window = pf::owner_of(dlg);
    const std::string text = pf::get_item_text(dlg, kText);
    if (!pf::is_window(window) || text.empty()) return 1;
    const int list = SearchedList(window);
    const int selected = pf::lb_selected(window, list);
    const int from = selected < 0 ? -1 : selected + (forward ? 1 : -1);
    const int at = pf::lb_find(window, list, text, from, forward);
    if (at < 0) {
        ShowStatus(dlg, kNotFound);
        return 1;
    }
    ShowStatus(dlg, "");
    pf::lb_pick(window, list, at);
    return 1;
}

int OnFindCommand(pf::Win dlg, int id, int code) {
    switch (id) {
    case kNext: return Search(dlg, true);
    case kPrevious: return Search(dlg, false);
    case kText:
        if (code == pf::kNotifyChange) ShowStatus(dlg, "");
        return 1;
    case pf::kIdCancel: pf::destroy_window(dlg); return 1;
    default: return 0;
    }
}

int OnFindKey(pf::Win dlg, int key) {
    switch (static_cast<pf::Key>(key)) {
    case pf::Key::F3: return Search(dlg, true);
    case pf::Key::ShiftF3: return Search(dlg, false);
    default: return 0;
    }
}

} // namespace

int FINDDP(pf::Win dlg, pf::Msg msg, int id, int code) {
    switch (msg) {
    case pf::Msg::InitDialog: return 1;
    case pf::Msg::Command: return OnFindCommand(dlg, id, code);
    case pf::Msg::KeyDown: return OnFindKey(dlg, id);
    case pf::Msg::Close: pf::destroy_window(dlg); return 1;
    default: return 0;
    }
}

int OnFind(pf::Win window) {
    if (pf::Win open = window ? pf::find_dialog(*window.model(), ids::kTmplFind) : pf::Win(); open && pf::owner_of(open) == window) {
        pf::set_focus(pf::get_item(open, kText));
        return 1;
    }
    return pf::create_dialog(ids::kTmplFind, window, FINDDP) ? 1 : 0;
}

int OnFindAgainKey(pf::Win window, int key) {
    const auto k = static_cast<pf::Key>(key);
    if (k != pf::Key::F3 && k != pf::Key::ShiftF3) return 0;
    const pf::Win box = window ? pf::find_dialog(*window.model(), ids::kTmplFind) : pf::Win();
    if (!box || pf::owner_of(box) != window || pf::get_item_text(box, kText).empty()) return OnFind(window);
    return Search(box, k == pf::Key::F3);
}
