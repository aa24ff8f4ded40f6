// Windows and controls of the model: creation from templates, text, numbers
// and buttons, fonts, cursors and procedure instances.
#include "platform/edit_input.h"
#include "platform/model.h"

#include <functional>
#include <map>
#include <ostream>

namespace pf {

// Keeps the windows and controls of a model as records in one array and gives out handles that
// hold an index into it. Calls turn a handle into its record through rec(), which yields nothing
// for a destroyed window, so operations on dead handles do nothing or give an empty answer. A
// dialog is built from a template, shown to the backend, then handed to its procedure. Setters
// change the record first, then tell the view, and only then notify a procedure or listener. As
// those callbacks may destroy windows, code that goes on after one looks its record up again.
Model::Model() : state_(std::make_unique<State>()) {}
Model::~Model() { install_backend(*this, nullptr); } // the view shows no model any more

void PrintTo(Win w, std::ostream* os) { *os << "window " << w.number(); }

namespace model {

// Index 0 is never a window, matching the empty handle. A destroyed window keeps its slot with
// alive cleared, so an old handle gives nullptr here.
WinRec* rec(Win w) {
    if (!w.model()) return nullptr;
    auto& all = state(w).wins;
    const int n = w.number();
    if (n <= 0 || n >= static_cast<int>(all.size()) || !all[n].alive) return nullptr;
    return &all[n];
}

WinRec* ctl_rec(Win dlg, int id) { return rec(get_item(dlg, id)); }


void changed(Win w, Change what) {
    // A model without a backend still changes its records; there is just no view to tell.
    if (Backend* b = backend_of(w)) b->on_change(w, what);
}

void notify(Win dlg, int id, int code) { send_command(dlg, id, code, get_item(dlg, id)); }

} // namespace model

using namespace model;

namespace {

bool countdown(int& n) {
    // 0 or less means the countdown is off. Set to 3, two calls pass, the third returns true and
    // leaves 0, so later calls pass again.
    if (n <= 0) return false;
    return --n == 0;
}

Win new_window(Model& m) {
    auto& all = m.state().wins;
    all.emplace_back();
    // The handle's number is the new record's index. Slots are appended and not reused, so a
    // handle to a destroyed window does not come to name a newer one.
    return Win(&m, static_cast<int>(all.size()) - 1);
}

// Skips the checks of rec(), so it is only for a window just made, also before alive is set.
WinRec& fresh(Win w) { return state(w).wins[w.number()]; }

Win make_control(Win dlg, const res::Control& c) {
    Win w = new_window(*dlg.model());
    WinRec& r = fresh(w);
    r.alive = true;
    r.parent = dlg;
    // The record points into the template, which must therefore outlive the window.
    r.ctl = &c;
    r.id = c.id;
    r.text = c.text ? c.text : "";
    if (c.kind == res::Kind::List) {
        r.list = std::make_unique<ListData>();
        bind_new_list(dlg, w);
    }
    return w;
}

} // namespace

void install_backend(Model& m, Backend* b) {
    // The replaced backend loses its pointer to this model; installing the same one again leaves
    // it attached.
    if (Backend* old = m.state().backend; old && old != b) old->model_ = nullptr;
    m.state().backend = b;
    if (b) b->model_ = &m;
}

Backend* backend(const Model& m) { return m.state().backend; }
Backend* backend_of(Win w) { return w.model() ? w.model()->state().backend : nullptr; }

// ---- procedure instances ----------------------------------------------------

Handle make_proc_instance(Model& m, DlgProc proc) {
    Model::State& s = m.state();
    // A null procedure is refused before the countdown is touched, so it does not use up a call of
    // the fault seam.
    if (!proc || countdown(s.fail_instance)) return 0;
    Handle h = s.next_instance++;
    s.instances[h] = proc;
    return h;
}

void free_proc_instance(Model& m, Handle inst) { m.state().instances.erase(inst); }

DlgProc proc_of(Model& m, Handle inst) {
    const auto& all = m.state().instances;
    auto it = all.find(inst);
    return it == all.end() ? nullptr : it->second;
}

void fail_proc_instance_after(Model& m, int n) { m.state().fail_instance = n; }
void fail_create_font_after(Model& m, int n) { m.state().fail_font = n; }

// ---- dialogs ------------------------------------------------------------------

namespace model {
// Builds a dialog and its controls, sends InitDialog and gives the focus.
Win build_dialog(Model& m, int tmpl, Win owner, DlgProc proc, bool modal, void* data = nullptr,
                 void* param = nullptr) {
    const res::Dialog* t = res::find_dialog(tmpl);
    // An owner from another model is refused, because parent and focus handling work within one
    // model's records.
    if (!t || !proc || (owner && owner.model() != &m)) return 0;
    Win d = new_window(m);
    {
        WinRec& r = fresh(d);
        r.alive = true;
        r.is_dialog = true;
        r.parent = owner;
        r.tmpl = t;
        r.id = tmpl;
        r.text = t->caption ? t->caption : "";
        r.proc = proc;
        r.modal = modal;
        // Data is kept only on a dialog without an owner, since window_data climbs to the
        // top-level dialog and would not read it on an owned one.
        r.data = owner ? nullptr : data;
        r.param = param;
        int submenu = 0;
        for (const res::MenuItem& m : res::menu(t->menu)) {
            // submenu holds the command of the level 1 item whose entries follow. After a level 1
            // submenu item with command 10, level 2 items are stored with submenu 10, until the
            // next item of level 0 or 1 resets it to 0.
            if (m.level < 2) submenu = 0;
            if (m.command && m.text) r.menu.push_back({m.command, m.text, !m.grayed, m.level == 2 ? submenu : 0});
            if (m.level == 1 && m.submenu) submenu = m.command;
        }
    }
    // Making a control appends to the array that also holds d's record, so the handles are
    // gathered here and the record is fetched again afterwards.
    std::vector<Win> kids;
    for (const res::Control& c : t->controls) kids.push_back(make_control(d, c));
    fresh(d).kids = std::move(kids);
    // The view hears of the dialog once its controls are in place but before InitDialog runs, so
    // changes the procedure makes reach a view that knows the window.
    if (Backend* b = m.state().backend) b->on_create(d);
    int give_focus = proc(d, Msg::InitDialog, 0, 0);
    // A nonzero answer asks for the default focus: the first control in template order with the
    // tab stop style. The procedure may have destroyed the dialog, hence the check.
    if (give_focus && rec(d)) {
        for (Win k : rec(d)->kids) {
            if (rec(k)->ctl->style & res::kTabStop) {
                set_focus(k);
                break;
            }
        }
    }
    if (Backend* b = m.state().backend; b && rec(d)) b->on_show(d);
    // If InitDialog destroyed the dialog, this handle is already dead; is_window tells.
    return d;
}
} // namespace model

Win create_dialog(Model& m, int tmpl, Win owner, DlgProc proc) { return build_dialog(m, tmpl, owner, proc, false); }

Win create_dialog(Model& m, int tmpl, DlgProc proc, void* data) {
    return build_dialog(m, tmpl, Win(), proc, false, data);
}

Win create_dialog(int tmpl, Win owner, DlgProc proc) {
    return owner.model() ? build_dialog(*owner.model(), tmpl, owner, proc, false) : Win();
}

void end_dialog(Win dlg, int result) {
    if (WinRec* r = rec(dlg)) {
        // Only marks the record: the window stays alive, and a second call replaces the first
        // result.
        r->ended = true;
        r->result = result;
    }
}

void destroy_window(Win w) {
    WinRec* r = rec(w);
    if (!r || !r->is_dialog) return;
    // Dialogs it owns go first, as their owner's window does.
    std::vector<Win> owned;
    // Owned dialogs are collected before any is destroyed, because destroying one runs its
    // procedure, which may add or remove windows during the scan.
    const auto& all = state(w).wins;
    for (int o = 1; o < static_cast<int>(all.size()); ++o)
        if (o != w.number() && all[o].alive && all[o].is_dialog && all[o].parent == w) owned.push_back(Win(w.model(), o));
    for (Win o : owned) destroy_window(o);
    r = rec(w);
    if (!r) return;
    if (r->proc) r->proc(w, Msg::Destroy, 0, 0);
    // The procedure may have destroyed w itself, so the record is looked up again; the same holds
    // after the backend call below.
    r = rec(w);
    if (!r) return;
    // The view is told while the dialog and its controls are still alive, so it can still read
    // them.
    if (Backend* b = backend_of(w)) b->on_destroy(w);
    r = rec(w);
    if (!r) return;
    bool had_focus = false;
    Model::State& s = state(w);
    for (Win k : r->kids) {
        if (s.focus == k) {
            // The focus is dropped directly, without set_focus, so neither the view nor the
            // listeners hear of this step.
            s.focus = 0;
            had_focus = true;
        }
        // The records stay in the array, as removing them would shift the numbers of other
        // windows.
        s.wins[k.number()].alive = false;
        s.wins[k.number()].list.reset();
    }
    r->alive = false;
    // If the owner is gone or its last focus is dead, the model is left without a focus. When an
    // owned dialog had the focus, its own destruction has already passed it to w, so it travels up
    // one owner at a time.
    if (WinRec* owner = rec(r->parent); had_focus && owner && owner->is_dialog) set_focus(owner->last_focus);
}

bool is_window(Win w) { return rec(w) != nullptr; }

namespace {
// The top-level dialog that w is, or is a control or an owned dialog of.
WinRec* top_level(Win w) {
    // Climbs until a dialog has no living parent: from a control of dialog 5, owned by dialog 2,
    // it reaches 2. A dialog whose owner is dead counts as top-level.
    WinRec* r = rec(w);
    while (r && (!r->is_dialog || rec(r->parent))) r = rec(r->parent);
    return r;
}
} // namespace

void set_window_data(Win dlg, void* data) {
    if (WinRec* r = top_level(dlg)) r->data = data;
}

void* window_data(Win w) {
    WinRec* r = top_level(w);
    return r ? r->data : nullptr;
}

void* dialog_param(Win w) {
    WinRec* r = rec(w);
    // Goes up one step at most, from a control to its dialog. Unlike window_data it does not climb
    // to the owner, so each dialog keeps its own record.
    if (r && !r->is_dialog) r = rec(r->parent);
    return r ? r->param : nullptr;
}

// ---- menus ----------------------------------------------------------------------

namespace {
MenuItemState* menu_item(Win dlg, int command) {
    WinRec* r = rec(dlg);
    if (!r) return nullptr;
    // The first match wins. Entries added by set_menu_entries stand behind the template's items,
    // so a template item with the same command is found first.
    for (MenuItemState& m : r->menu)
        if (m.command == command) return &m;
    return nullptr;
}
} // namespace

void set_menu_item(Win dlg, int command, std::string_view text, bool enabled) {
    MenuItemState* m = menu_item(dlg, command);
    // Setting what is already there does not reach the view.
    if (!m || (m->text == text && m->enabled == enabled)) return;
    m->text.assign(text);
    m->enabled = enabled;
    if (Backend* b = backend_of(dlg)) b->on_menu_item(dlg, command);
}

std::string menu_item_text(Win dlg, int command) {
    const MenuItemState* m = menu_item(dlg, command);
    return m ? m->text : std::string();
}

bool menu_item_enabled(Win dlg, int command) {
    const MenuItemState* m = menu_item(dlg, command);
    return m && m->enabled;
}

void set_menu_entries(Win dlg, int submenu, const std::vector<MenuEntry>& entries) {
    WinRec* r = rec(dlg);
    // The submenu must itself be an item of this menu, found by its command.
    if (!r || !menu_item(dlg, submenu)) return;
    // Takes out only what the program put into this submenu; template items and other submenus
    // stay. An empty list of entries thus just clears them.
    std::erase_if(r->menu, [submenu](const MenuItemState& m) { return m.own && m.submenu == submenu; });
    for (const MenuEntry& e : entries) r->menu.push_back({e.command, e.text, true, submenu, true, e.checkable});
    if (Backend* b = backend_of(dlg)) b->on_menu_entries(dlg, submenu);
}

std::vector<MenuEntry> menu_entries(Win dlg, int submenu) {
    std::vector<MenuEntry> out;
    if (WinRec* r = rec(dlg))
        for (const MenuItemState& m : r->menu)
            if (m.own && m.submenu == submenu) out.push_back({m.command, m.text, m.checkable});
    return out;
}

Win get_item(Win dlg, int id) {
    WinRec* d = rec(dlg);
    if (!d || !d->is_dialog) return 0;
    // With repeated ids the first control in template order is found. Controls with kNoId are
    // never found by id and can be reached only by handle.
    for (Win k : d->kids)
        if (state(dlg).wins[k.number()].id == id && id != res::kNoId) return k;
    return 0;
}

int item_id(Win ctl) {
    // For a dialog this is its template number, which build_dialog stores as the id.
    WinRec* r = rec(ctl);
    return r ? r->id : 0;
}

Win parent_of(Win ctl) {
    WinRec* r = rec(ctl);
    return r ? r->parent : 0;
}

void set_window_text(Win w, std::string_view text) {
    if (WinRec* r = rec(w)) {
        r->text.assign(text);
        // Unlike set_item_text, this neither cuts the text to a limit nor notifies the dialog.
        changed(w, r->is_dialog ? Change::Caption : Change::Text);
    }
}

std::string window_text(Win w) {
    WinRec* r = rec(w);
    return r ? r->text : std::string();
}

// ---- controls -------------------------------------------------------------------

void set_item_text(Win dlg, int id, std::string_view text) {
    WinRec* c = ctl_rec(dlg, id);
    if (!c) return;
    c->text.assign(text);
    // Cut before the view and the dialog hear of it, so both see the text as kept.
    cut_to_limit(*c->ctl, c->text);
    changed(get_item(dlg, id), Change::Text);
    // Sent even when the text is the same as before, so a procedure that answers by setting this
    // box again is notified again.
    if (c->ctl->kind == res::Kind::Edit) notify(dlg, id, kNotifyChange);
}

std::string get_item_text(Win dlg, int id, std::size_t max) {
    WinRec* c = ctl_rec(dlg, id);
    // max 0 must stop here, since max - 1 would wrap around to a huge length. With max 4 at most 3
    // characters come back.
    if (!c || max == 0) return {};
    return c->text.substr(0, max - 1);
}

void set_item_int(Win dlg, int id, int value, bool is_signed) {
    // Only the low 16 bits are shown: 40000 signed becomes -25536, and -1 unsigned becomes 65535.
    int shown = is_signed ? static_cast<std::int16_t>(value) : static_cast<std::uint16_t>(value);
    set_item_text(dlg, id, std::to_string(shown));
}

std::uint16_t read_uint16(std::string_view text, bool* ok) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    unsigned long v = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        any = true;
        v = v * 10 + static_cast<unsigned>(text[i] - '0');
        // Tested after each digit, so v stays below 655360 and cannot overflow however long the
        // text is.
        if (v > 65535) {
            if (ok) *ok = false;
            return 0;
        }
    }
    if (ok) *ok = any;
    return any ? static_cast<std::uint16_t>(v) : 0;
}

int read_int(std::string_view text, bool* ok) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    const bool minus = i < text.size() && text[i] == '-';
    if (minus) ++i;
    // The limit depends on the sign: -32768 and 65535 are read, -32769 and 65536 fail. v holds the
    // size without the sign until the end.
    const long limit = minus ? 32768 : 65535;
    long v = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        any = true;
        v = v * 10 + (text[i] - '0');
        if (v > limit) {
            if (ok) *ok = false;
            return 0;
        }
    }
    if (ok) *ok = any;
    return any ? static_cast<int>(minus ? -v : v) : 0;
}

bool number_out_of_range(std::string_view text) {
    bool ok = false;
    read_int(text, &ok);
    if (ok) return false;
    // read_int fails both for no digits and for too large a number. Skipping the same blanks and
    // sign shows which: a digit here means too large, so 70000 gives true and a lone minus false.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && text[i] == '-') ++i;
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

int get_item_int(Win dlg, int id, bool* ok) {
    WinRec* c = ctl_rec(dlg, id);
    // A missing control gives the same answer as text without a number.
    if (!c) {
        if (ok) *ok = false;
        return 0;
    }
    return read_int(c->text, ok);
}

unsigned get_item_uint(Win dlg, int id, bool* ok) {
    WinRec* c = ctl_rec(dlg, id);
    if (!c) {
        if (ok) *ok = false;
        return 0;
    }
    return read_uint16(c->text, ok);
}

void select_item_text(Win dlg, int id) {
    const Win ctl = get_item(dlg, id);
    if (!rec(ctl)) return;
    // Focus comes first; when the box already has it this does nothing, but the view is still told
    // to select the text.
    set_focus(ctl);
    changed(ctl, Change::SelectAll);
}

void check_radio(Win dlg, int first, int last, int id) {
    // Ids in the range without a control are skipped. With 5 to 7 and id 6, 5 and 7 are cleared
    // and 6 is checked.
    for (int i = first; i <= last; ++i) check_button(dlg, i, i == id);
}

void check_button(Win dlg, int id, bool checked) {
    WinRec* c = ctl_rec(dlg, id);
    // A mixed box has checked false, so clearing it must still count as a change. Only the view is
    // told, not the dialog.
    if (!c || (c->checked == checked && !c->mixed)) return;
    c->checked = checked;
    c->mixed = false;
    changed(get_item(dlg, id), Change::Check);
}

bool is_checked(Win dlg, int id) {
    WinRec* c = ctl_rec(dlg, id);
    return c && c->checked;
}

void set_mixed(Win dlg, int id) {
    WinRec* c = ctl_rec(dlg, id);
    if (!c || c->mixed || !c->ctl || !(c->ctl->style & res::kTriState)) return;
    // Cleared so that is_checked gives false for a mixed box.
    c->checked = false;
    c->mixed = true;
    changed(get_item(dlg, id), Change::Check);
}

bool is_mixed(Win dlg, int id) {
    WinRec* c = ctl_rec(dlg, id);
    return c && c->mixed;
}

Win focus(const Model& m) {
    const Win f = m.state().focus;
    return rec(f) ? f : Win();
}

Win dialog_focus(Win dlg) {
    WinRec* d = rec(dlg);
    return d && d->is_dialog && rec(d->last_focus) ? d->last_focus : 0;
}

void set_focus_listener(Model& m, std::function<void(Win old_focus, Win new_focus)> fn) {
    m.state().focus_listener = std::move(fn);
}

void set_edit_left_listener(Model& m, std::function<void(Win dlg, int id)> fn) {
    m.state().edit_left_listener = std::move(fn);
}

void set_focus(Win ctl) {
    if (!rec(ctl)) return;
    Model::State& s = state(ctl);
    if (s.focus == ctl) return;
    // Remembered before anyone is told, so dialog_focus already gives the new control inside the
    // callbacks.
    if (WinRec* d = rec(parent_of(ctl)); d && d->is_dialog) d->last_focus = ctl;
    Win old = s.focus;
    s.focus = ctl;
    if (rec(old)) changed(old, Change::Focus);
    changed(ctl, Change::Focus);
    if (s.focus_listener) s.focus_listener(old, ctl);
    // The old control is looked up again because the listener may have destroyed it; then there is
    // no edit box left to report.
    if (WinRec* o = rec(old); o && o->ctl && o->ctl->kind == res::Kind::Edit && s.edit_left_listener) {
        // Copied out first, as the callback may destroy the window the record belongs to.
        const Win dlg = o->parent;
        const int id = o->id;
        s.edit_left_listener(dlg, id);
    }
}

// ---- fonts and cursors ---------------------------------------------------------

Handle create_font(Model& m, const FontDesc& f) {
    Model::State& s = m.state();
    if (countdown(s.fail_font)) return 0;
    // Numbers only go up, so the handle of a deleted font does not come to mean a newer one.
    Handle h = s.next_font++;
    s.fonts[h] = f;
    return h;
}

void delete_font(Model& m, Handle font) { m.state().fonts.erase(font); }

void set_font(Win ctl, Handle font) {
    if (WinRec* r = rec(ctl)) {
        r->font = font;
        changed(ctl, Change::Font);
    }
}

Handle font_of(Win ctl) {
    WinRec* r = rec(ctl);
    // delete_font leaves the number in the controls that used it, so a font no longer in the table
    // is reported as none.
    return r && state(ctl).fonts.count(r->font) ? r->font : 0;
}

const FontDesc* font_desc(const Model& m, Handle font) {
    const auto& all = m.state().fonts;
    auto it = all.find(font);
    // Points into the model's table, so it must not be used after delete_font for this font.
    return it == all.end() ? nullptr : &it->second;
}

Handle set_cursor(Model& m, Cursor c) {
    Model::State& s = m.state();
    Handle old = s.cursor;
    s.cursor = static_cast<Handle>(c);
    if (s.backend) s.backend->show_cursor(c);
    return old;
}

void restore_cursor(Model& m, Handle c) { set_cursor(m, static_cast<Cursor>(c)); }

// ---- for views ---------------------------------------------------------------------

const res::Dialog* template_of(Win dlg) {
    WinRec* r = rec(dlg);
    return r ? r->tmpl : nullptr;
}

const res::Control* control_template(Win ctl) {
    WinRec* r = rec(ctl);
    return r ? r->ctl : nullptr;
}

std::vector<Win> children(Win dlg) {
    WinRec* r = rec(dlg);
    // A copy, so the caller can walk it while windows are destroyed.
    return r ? r->kids : std::vector<Win>();
}

Win owner_of(Win dlg) {
    WinRec* r = rec(dlg);
    // Unlike parent_of, gives 0 for a control.
    return r && r->is_dialog ? r->parent : 0;
}

Win find_dialog(const Model& m, int tmpl) {
    const auto& all = m.state().wins;
    // Numbers are given out in rising order, so searching from the end finds the newest dialog
    // first.
    for (int w = static_cast<int>(all.size()) - 1; w > 0; --w)
        if (all[w].alive && all[w].is_dialog && all[w].id == tmpl) return Win(const_cast<Model*>(&m), w);
    return 0;
}

bool ctl_checked(Win ctl) {
    WinRec* r = rec(ctl);
    return r && r->checked;
}

bool ctl_mixed(Win ctl) {
    WinRec* r = rec(ctl);
    return r && r->mixed;
}

} // namespace pf
