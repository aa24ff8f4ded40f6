// Internal records of the window model, shared by its source files.
#pragma once

#include "platform/backend.h"
#include "platform/window.h"
#include "resources/templates.h"
#include "scenario/liststore.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pf::model {

struct ListData {
    ListStore own;
    ListStore* store = &own;   // the entries shown: its own, or an owner's
    const RowSource* source = nullptr; // when set, the rows shown in place of store's
    ListOwner* owner = nullptr; // takes the list operations of a bound list
    int size() const { return source ? source->size() : store->size(); }
    // Row `index` (a valid one) into `out`.
    void text(int index, std::string& out) const {
        if (source) source->text(index, out);
        else out.assign(store->at(index));
    }
    // What the list shows, as the store_* and rows_* calls name it.
    const void* shown() const { return source ? static_cast<const void*>(source) : store; }
    int caret = -1;          // the selected entry, or the focus entry of an extended list
    std::set<int> selected;  // extended selection
    int anchor = -1;         // where a range selection of an extended list starts
    bool redraw_off = false;
    bool dirty = false;      // changed while redraw was off
};

struct MenuItemState {
    int command;
    std::string text;
    bool enabled;
    int submenu = 0;   // the submenu it is in; 0 for a menu of the bar
    bool own = false;  // put there by the program (set_menu_entries)
    bool checkable = false;
};

struct WinRec {
    bool alive = false;
    bool is_dialog = false;
    Win parent = 0;          // control: its dialog; dialog: its owner
    const res::Dialog* tmpl = nullptr;
    const res::Control* ctl = nullptr;
    int id = 0;
    std::string text;
    bool checked = false;
    bool mixed = false;      // a check box with a third state is in it
    Handle font = 0;
    DlgProc proc = nullptr;
    std::vector<Win> kids;
    bool modal = false;
    bool ended = false;
    int result = 0;
    std::unique_ptr<ListData> list;
    // Dialogs: where the window stands, and the checked menu items.
    Place place;
    bool placed = false;
    std::set<int> menu_checked;
    // Canvas controls: the program's side and the view's size.
    CanvasClient* canvas = nullptr;
    PixelRect canvas_size;
    Win last_focus = 0;      // dialog: its control that has or last had the focus
    std::vector<MenuItemState> menu; // the dialog's menu items with a command
    void* data = nullptr;    // top-level dialog: the program's pointer (set_window_data)
    void* param = nullptr;   // modal dialog: the caller's record it runs on (dialog_box)
};

struct Binding {
    ListStore* store;
    ListOwner* owner;
    const RowSource* source = nullptr;
};

} // namespace pf::model

namespace pf {

struct Model::State {
    std::vector<model::WinRec> wins = std::vector<model::WinRec>(1); // by number; 0 is none
    Backend* backend = nullptr;
    std::map<Handle, DlgProc> instances;
    Handle next_instance = 1;
    int fail_instance = 0;
    std::map<Handle, FontDesc> fonts;
    Handle next_font = 1;
    int fail_font = 0;
    Handle cursor = static_cast<Handle>(Cursor::Arrow);
    Win focus;
    std::function<void(Win, Win)> focus_listener;
    std::function<void(Win, int)> edit_left_listener;
    CanvasFailure canvas_failure;
    std::map<std::pair<int, int>, model::Binding> bindings; // (template, control id)
    std::vector<Win> bound;                                  // list controls made bound
    std::deque<QMsg> queue;
    std::vector<Win> modal; // running modal dialogs, innermost last
    int quit_code = 0;
};

} // namespace pf

namespace pf::model {

inline Model::State& state(Win w) { return w.model()->state(); } // w must have a model

WinRec* rec(Win w);           // nullptr for a dead or unknown handle
WinRec* ctl_rec(Win dlg, int id);
void notify(Win dlg, int id, int code);
void changed(Win w, Change what);
// Binds a new list control to its owner's store when one is registered.
void bind_new_list(Win dlg, Win list);

// A modal dialog over work that runs on the window thread, with no loop of
// its own: while it stands only it takes input, which pump_modal() hands to
// it from what the backend has without waiting. end_modal() removes it and
// gives the focus back to prev_focus.
Win begin_modal(Model& m, int tmpl, Win owner, DlgProc proc);
void pump_modal(Win d);
void end_modal(Win d, Win prev_focus);

} // namespace pf::model
