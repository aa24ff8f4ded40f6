// Windows and controls of the model: creation from templates, text, numbers
// and buttons, fonts, cursors and procedure instances.
#include "platform/edit_input.h"
#include "platform/model.h"

#include <functional>
#include <map>

namespace pf {
namespace model {

std::vector<WinRec>& wins() {
    static std::vector<WinRec> w(1);
    return w;
}

WinRec* rec(Win w) {
    auto& all = wins();
    if (w <= 0 || w >= static_cast<Win>(all.size()) || !all[w].alive) return nullptr;
    return &all[w];
}

WinRec* ctl_rec(Win dlg, int id) { return rec(get_item(dlg, id)); }


void changed(Win w, Change what) {
    if (Backend* b = backend()) b->on_change(w, what);
}

void notify(Win dlg, int id, int code) { send_command(dlg, id, code, get_item(dlg, id)); }

} // namespace model

using namespace model;

namespace {

Backend* g_backend = nullptr;
std::map<Handle, DlgProc> g_instances;
Handle g_next_instance = 1;
int g_fail_instance = 0;
std::map<Handle, FontDesc> g_fonts;
Handle g_next_font = 1;
int g_fail_font = 0;
Handle g_cursor = static_cast<Handle>(Cursor::Arrow);
Win g_focus = 0;

bool countdown(int& n) {
    if (n <= 0) return false;
    return --n == 0;
}

Win new_window() {
    auto& all = wins();
    all.emplace_back();
    return static_cast<Win>(all.size()) - 1;
}

Win make_control(Win dlg, const res::Control& c) {
    Win w = new_window();
    WinRec& r = wins()[w];
    r.alive = true;
    r.parent = dlg;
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

void install_backend(Backend* b) { g_backend = b; }
Backend* backend() { return g_backend; }

// ---- procedure instances ----------------------------------------------------

Handle make_proc_instance(DlgProc proc) {
    if (!proc || countdown(g_fail_instance)) return 0;
    Handle h = g_next_instance++;
    g_instances[h] = proc;
    return h;
}

void free_proc_instance(Handle inst) { g_instances.erase(inst); }

DlgProc proc_of(Handle inst) {
    auto it = g_instances.find(inst);
    return it == g_instances.end() ? nullptr : it->second;
}

void fail_proc_instance_after(int n) { g_fail_instance = n; }
void fail_create_font_after(int n) { g_fail_font = n; }

// ---- dialogs ------------------------------------------------------------------

namespace model {
// Builds a dialog and its controls, sends InitDialog and gives the focus.
Win build_dialog(int tmpl, Win owner, DlgProc proc, bool modal) {
    const res::Dialog* t = res::find_dialog(tmpl);
    if (!t || !proc) return 0;
    Win d = new_window();
    {
        WinRec& r = wins()[d];
        r.alive = true;
        r.is_dialog = true;
        r.parent = owner;
        r.tmpl = t;
        r.id = tmpl;
        r.text = t->caption ? t->caption : "";
        r.proc = proc;
        r.modal = modal;
        int submenu = 0;
        for (const res::MenuItem& m : res::menu(t->menu)) {
            if (m.level < 2) submenu = 0;
            if (m.command && m.text) r.menu.push_back({m.command, m.text, !m.grayed, m.level == 2 ? submenu : 0});
            if (m.level == 1 && m.submenu) submenu = m.command;
        }
    }
    std::vector<Win> kids;
    for (const res::Control& c : t->controls) kids.push_back(make_control(d, c));
    wins()[d].kids = std::move(kids);
    if (g_backend) g_backend->on_create(d);
    int give_focus = proc(d, Msg::InitDialog, 0, 0);
    if (give_focus && rec(d)) {
        for (Win k : rec(d)->kids) {
            if (rec(k)->ctl->style & res::kTabStop) {
                set_focus(k);
                break;
            }
        }
    }
    if (g_backend && rec(d)) g_backend->on_show(d);
    return d;
}
} // namespace model

Win create_dialog(int tmpl, Win owner, DlgProc proc) { return build_dialog(tmpl, owner, proc, false); }

void end_dialog(Win dlg, int result) {
    if (WinRec* r = rec(dlg)) {
        r->ended = true;
        r->result = result;
    }
}

void destroy_window(Win w) {
    WinRec* r = rec(w);
    if (!r || !r->is_dialog) return;
    // Dialogs it owns go first, as their owner's window does.
    std::vector<Win> owned;
    for (Win o = 1; o < static_cast<Win>(wins().size()); ++o)
        if (o != w && wins()[o].alive && wins()[o].is_dialog && wins()[o].parent == w) owned.push_back(o);
    for (Win o : owned) destroy_window(o);
    r = rec(w);
    if (!r) return;
    if (r->proc) r->proc(w, Msg::Destroy, 0, 0);
    r = rec(w);
    if (!r) return;
    if (g_backend) g_backend->on_destroy(w);
    r = rec(w);
    if (!r) return;
    bool had_focus = false;
    for (Win k : r->kids) {
        if (g_focus == k) {
            g_focus = 0;
            had_focus = true;
        }
        wins()[k].alive = false;
        wins()[k].list.reset();
    }
    r->alive = false;
    if (WinRec* owner = rec(r->parent); had_focus && owner && owner->is_dialog) set_focus(owner->last_focus);
}

bool is_window(Win w) { return rec(w) != nullptr; }

// ---- menus ----------------------------------------------------------------------

namespace {
MenuItemState* menu_item(Win dlg, int command) {
    WinRec* r = rec(dlg);
    if (!r) return nullptr;
    for (MenuItemState& m : r->menu)
        if (m.command == command) return &m;
    return nullptr;
}
} // namespace

void set_menu_item(Win dlg, int command, std::string_view text, bool enabled) {
    MenuItemState* m = menu_item(dlg, command);
    if (!m || (m->text == text && m->enabled == enabled)) return;
    m->text.assign(text);
    m->enabled = enabled;
    if (g_backend) g_backend->on_menu_item(dlg, command);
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
    if (!r || !menu_item(dlg, submenu)) return;
    std::erase_if(r->menu, [submenu](const MenuItemState& m) { return m.own && m.submenu == submenu; });
    for (const MenuEntry& e : entries) r->menu.push_back({e.command, e.text, true, submenu, true});
    if (g_backend) g_backend->on_menu_entries(dlg, submenu);
}

std::vector<MenuEntry> menu_entries(Win dlg, int submenu) {
    std::vector<MenuEntry> out;
    if (WinRec* r = rec(dlg))
        for (const MenuItemState& m : r->menu)
            if (m.own && m.submenu == submenu) out.push_back({m.command, m.text});
    return out;
}

Win get_item(Win dlg, int id) {
    WinRec* d = rec(dlg);
    if (!d || !d->is_dialog) return 0;
    for (Win k : d->kids)
        if (wins()[k].id == id && id != res::kNoId) return k;
    return 0;
}

int item_id(Win ctl) {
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
    cut_to_limit(*c->ctl, c->text);
    changed(get_item(dlg, id), Change::Text);
    if (c->ctl->kind == res::Kind::Edit) notify(dlg, id, kNotifyChange);
}

std::string get_item_text(Win dlg, int id, std::size_t max) {
    WinRec* c = ctl_rec(dlg, id);
    if (!c || max == 0) return {};
    return c->text.substr(0, max - 1);
}

void set_item_int(Win dlg, int id, int value, bool is_signed) {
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
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && text[i] == '-') ++i;
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

int get_item_int(Win dlg, int id, bool* ok) {
    WinRec* c = ctl_rec(dlg, id);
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
    set_focus(ctl);
    changed(ctl, Change::SelectAll);
}

void check_radio(Win dlg, int first, int last, int id) {
    for (int i = first; i <= last; ++i) check_button(dlg, i, i == id);
}

void check_button(Win dlg, int id, bool checked) {
    WinRec* c = ctl_rec(dlg, id);
    if (!c || c->checked == checked) return;
    c->checked = checked;
    changed(get_item(dlg, id), Change::Check);
}

bool is_checked(Win dlg, int id) {
    WinRec* c = ctl_rec(dlg, id);
    return c && c->checked;
}

Win focus() { return rec(g_focus) ? g_focus : 0; }

Win dialog_focus(Win dlg) {
    WinRec* d = rec(dlg);
    return d && d->is_dialog && rec(d->last_focus) ? d->last_focus : 0;
}

namespace {
std::function<void(Win, Win)> g_focus_listener;
std::function<void(Win, int)> g_edit_left_listener;
} // namespace

void set_focus_listener(std::function<void(Win old_focus, Win new_focus)> fn) { g_focus_listener = std::move(fn); }
void set_edit_left_listener(std::function<void(Win dlg, int id)> fn) { g_edit_left_listener = std::move(fn); }

void set_focus(Win ctl) {
    if (!rec(ctl) || g_focus == ctl) return;
    if (WinRec* d = rec(parent_of(ctl)); d && d->is_dialog) d->last_focus = ctl;
    Win old = g_focus;
    g_focus = ctl;
    if (rec(old)) changed(old, Change::Focus);
    changed(ctl, Change::Focus);
    if (g_focus_listener) g_focus_listener(old, ctl);
    if (WinRec* o = rec(old); o && o->ctl && o->ctl->kind == res::Kind::Edit && g_edit_left_listener) {
        const Win dlg = o->parent;
        const int id = o->id;
        g_edit_left_listener(dlg, id);
    }
}

// ---- fonts and cursors ---------------------------------------------------------

Handle create_font(const FontDesc& f) {
    if (countdown(g_fail_font)) return 0;
    Handle h = g_next_font++;
    g_fonts[h] = f;
    return h;
}

void delete_font(Handle font) { g_fonts.erase(font); }

void set_font(Win ctl, Handle font) {
    if (WinRec* r = rec(ctl)) {
        r->font = font;
        changed(ctl, Change::Font);
    }
}

Handle font_of(Win ctl) {
    WinRec* r = rec(ctl);
    return r && g_fonts.count(r->font) ? r->font : 0;
}

const FontDesc* font_desc(Handle font) {
    auto it = g_fonts.find(font);
    return it == g_fonts.end() ? nullptr : &it->second;
}


Handle set_cursor(Cursor c) {
    Handle old = g_cursor;
    g_cursor = static_cast<Handle>(c);
    if (g_backend) g_backend->show_cursor(c);
    return old;
}

void restore_cursor(Handle c) { set_cursor(static_cast<Cursor>(c)); }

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
    return r ? r->kids : std::vector<Win>();
}

Win owner_of(Win dlg) {
    WinRec* r = rec(dlg);
    return r && r->is_dialog ? r->parent : 0;
}

Win find_dialog(int tmpl) {
    auto& all = wins();
    for (Win w = static_cast<Win>(all.size()) - 1; w > 0; --w)
        if (all[w].alive && all[w].is_dialog && all[w].id == tmpl) return w;
    return 0;
}

bool ctl_checked(Win ctl) {
    WinRec* r = rec(ctl);
    return r && r->checked;
}

// ---- reset -------------------------------------------------------------------------

void reset_queue(); // message.cpp

void reset_model() {
    auto& all = wins();
    all.clear();
    all.emplace_back();
    g_instances.clear();
    g_next_instance = 1;
    g_fail_instance = 0;
    g_fonts.clear();
    g_next_font = 1;
    g_fail_font = 0;
    g_cursor = static_cast<Handle>(Cursor::Arrow);
    g_focus = 0;
    reset_queue();
    forget_bindings();
}

} // namespace pf
