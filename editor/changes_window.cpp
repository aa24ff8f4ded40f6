// The change list window over scn::ChangeList: the saved state is the
// document itself when it is unchanged (no second copy is read), the file on
// disk when it was changed before the window opened, and a new scenario's
// defaults without a file; each row of the list follows the change path.
#include "editor/changes_window.h"

#include "editor/mainview.h"
#include "editor/map_window.h"
#include "editor/command_failure.h"
#include "editor/state.h"
#include "editor/windows.h"
#include "os/textfile.h"
#include "resources/templates.h"
#include "scenario/change_list.h"
#include "scenario/entries.h"
#include "scenario/liststore.h"
#include "scenario/reader.h"

#include <memory>
#include <string>
#include <vector>

// The rows are the change list's: list operations on them change nothing.
class ChangesRows : public pf::ListOwner {
public:
    int append(std::string_view) override { return -1; }
    int insert(int, std::string_view) override { return -1; }
    bool erase(int) override { return false; }
    void clear() override {}
};

struct ChangesWindow : scn::ChangeList::Listener {
    explicit ChangesWindow(pf::Model& m) : model(m) {}
    void inserted(int row, int count) override { pf::store_inserted(model, &list.rows(), row, count); }
    void removed(int row, int count) override { pf::store_removed(model, &list.rows(), row, count); }
    void retold(int row, int count) override { pf::store_changed(model, &list.rows(), row, count); }
    void reset() override { pf::store_reset(model, &list.rows()); }

    void show_count(const Session& s) const {
        if (hwnd) pf::set_window_text(hwnd, OwnedCaption(s, ChangesCaption(list.size())));
    }

    pf::Model& model;
    pf::Win hwnd = 0;
    int observer = 0;
    // A list was replaced as a whole (Open, New): the saved state and the
    // rows are worked out again once the command has ended.
    bool stale = false;
    scn::ChangeList list;
    ChangesRows owner;
};

namespace {

ChangesWindow* win(Session& s) { return s.changes.get(); }

// What the scenario is compared with: the document itself when it is as
// last read or saved, else its file as Open reads it (a new scenario's
// defaults when there is none).
void list_again(Session& s) {
    ChangesWindow* w = win(s);
    if (!w) return;
    w->stale = false;
    if (!scn::HistoryModified(s.history)) {
        w->list.reset(s.doc, s.doc);
    } else {
        scn::Document saved;
        ScnDefaults(saved.scn_file);
        pf::TextReader f;
        if (!s.szScnFile.empty() && f.open(s.szScnFile)) {
            scn::SourceOf<pf::TextReader> in(f);
            if (scn::ReadScenario(in, saved) != scn::ReadResult::Ok) {
                saved = scn::Document{};
                ScnDefaults(saved.scn_file);
            }
        }
        w->list.reset(saved, s.doc);
    }
    w->show_count(s);
}

void select_in(Session& s, scn::List l, int index) {
    pf::lb_select(s.hwndMain, l == scn::List::Units ? kIdUnits : kIdReserves, index);
    MapListPicked(s, l, index);
}

void go_to_unit(Session& s, const scn::ChangeList::Target& t) {
    std::vector<int> now;
    scn::UnitsNamed(s.doc.units, t.entry, now);
    const std::size_t k = t.occurrence > 0 ? static_cast<std::size_t>(t.occurrence - 1) : 0;
    if (k < now.size()) select_in(s, scn::List::Units, now[k]);
}

// A group is named by one of its members, or by its header when it has none.
void go_to_group(Session& s, const scn::ChangeList::Target& t) {
    const pf::ListStore& r = s.doc.reserves;
    if (r.size() == 0) return;
    int found = r.find(0, true, [&](std::string_view e) {
        return IsMemberEntry(e) ? MemberName(e) == t.entry : e == t.entry;
    });
    if (found < 0) return;
    while (found > 0 && IsMemberEntry(r.at(found))) --found;
    select_in(s, scn::List::Reserves, found);
}

// An objective is named by its hex "x,y".
void go_to_objective(Session& s, const scn::ChangeList::Target& t) {
    int seen = 0;
    for (int i = 0; i < s.scn_file.num_obj && i < kMaxObj; ++i) {
        const std::string hex = std::to_string(s.scn_file.obj[i].x) + "," + std::to_string(s.scn_file.obj[i].y);
        if (hex == t.entry && ++seen >= std::max(1, t.occurrence)) {
            MapObjectivePicked(s, i);
            return;
        }
    }
}

void go_to(Session& s, int row) {
    ChangesWindow* w = win(s);
    if (!w || row < 0 || row >= w->list.size()) return;
    const scn::ChangeList::Target t = w->list.target(row);
    switch (t.section) {
    case scn::DiffSection::Units: go_to_unit(s, t); break;
    case scn::DiffSection::Reserves: go_to_group(s, t); break;
    case scn::DiffSection::Objectives: go_to_objective(s, t); break;
    case scn::DiffSection::Header:
    case scn::DiffSection::Later: break;
    }
}

void on_init(pf::Win dlg) {
    Session& s = SessionOf(dlg);
    ChangesWindow* w = win(s);
    w->hwnd = dlg;
    if (s.app.hfont) pf::set_font(pf::get_item(dlg, ids::changes::kRows), s.app.hfont);
    PlaceOwnedWindow(dlg, s.app.diffwin_placed, s.app.diffwin);
    w->list.set_listener(w);
    list_again(s);
    Session* self = &s;
    w->observer = scn::DocObserve(s.doc, [self](const scn::Document& d, const scn::DocChange& c) {
        ChangesWindow* w = win(*self);
        if (!w || w->stale) return;
        if (c.kind == scn::ChangeKind::Reset && c.list == scn::List::Units) {
            w->stale = true;
            pf::post_command(w->hwnd, ids::changes::kListAgain);
            return;
        }
        w->list.changed(d, c);
        w->show_count(*self);
    });
}

void on_destroy(Session& s) {
    ChangesRememberPlace(s);
    if (ChangesWindow* w = win(s)) scn::DocUnobserve(s.doc, w->observer);
    pf::bind_list(ModelOf(s), kTmplChanges, ids::changes::kRows, nullptr, nullptr);
    s.changes.reset();
}

} // namespace

std::string ChangesCaption(int rows) {
    if (rows == 0) return "Changes since saved: none";
    return "Changes since saved: " + std::to_string(rows) + (rows == 1 ? " change" : " changes");
}

void ShowChangesCaption(Session& s) {
    if (ChangesWindowOpen(s)) win(s)->show_count(s);
}

pf::Win ChangesWindowOpen(Session& s) {
    ChangesWindow* w = win(s);
    return w && pf::is_window(w->hwnd) ? w->hwnd : 0;
}

int OnChangesSinceSaved(pf::Win main) {
    Session& s = SessionOf(main);
    if (pf::Win open = ChangesWindowOpen(s)) {
        pf::set_focus(pf::get_item(open, ids::changes::kRows));
        return 1;
    }
    s.changes = std::make_shared<ChangesWindow>(ModelOf(s));
    pf::bind_list(ModelOf(s), kTmplChanges, ids::changes::kRows, &s.changes->list.rows(), &s.changes->owner);
    if (!pf::create_dialog(kTmplChanges, main, CHANGESDP)) {
        pf::bind_list(ModelOf(s), kTmplChanges, ids::changes::kRows, nullptr, nullptr);
        s.changes.reset();
    }
    return 1;
}

namespace {

int ChangesProc(pf::Win dlg, pf::Msg msg, int id, int code) {
    switch (msg) {
    case pf::Msg::InitDialog: on_init(dlg); return 1;
    case pf::Msg::Command:
        if (id == ids::changes::kListAgain)
            list_again(SessionOf(dlg));
        else if (id == ids::changes::kRows && (code == pf::kNotifySelChange || code == pf::kNotifyDblClk))
            go_to(SessionOf(dlg), pf::lb_selected(dlg, ids::changes::kRows));
        else if (id == pf::kIdCancel)
            pf::destroy_window(dlg);
        return 1;
    case pf::Msg::Close: pf::destroy_window(dlg); return 1;
    case pf::Msg::Destroy: on_destroy(SessionOf(dlg)); return 1;
    default: return 0;
    }
}

} // namespace

// A failure in the change list window's work is told; the editor goes on.
int CHANGESDP(pf::Win dlg, pf::Msg msg, int id, int code) { return GuardedProc(ChangesProc, dlg, msg, id, code); }

void ChangesSaved(Session& s) {
    ChangesWindow* w = win(s);
    if (!ChangesWindowOpen(s) || w->stale) return;
    w->list.reset(s.doc, s.doc);
    w->show_count(s);
}

void ChangesRememberPlace(Session& s) {
    if (ChangesWindowOpen(s) && RememberPlace(win(s)->hwnd, s.app.diffwin)) s.app.diffwin_placed = true;
}

std::size_t ChangesSavedBytes(Session& s) { return ChangesWindowOpen(s) ? win(s)->list.saved_bytes() : 0; }
