// The message queue, the loop's delivery of user input with the dialog
// keyboard handling, and the modal-dialog runner.
#include "platform/edit_input.h"
#include "platform/model.h"

#include <algorithm>

namespace pf {

using namespace model;

namespace model {
Win build_dialog(Model& m, int tmpl, Win owner, DlgProc proc, bool modal, void* data = nullptr,
                 void* param = nullptr);
}

namespace {

// The dialog a message belongs to.
Win dialog_of(const QMsg& m) {
    if (m.target) return m.target;
    return parent_of(m.ctl);
}

// Whether the dialog takes input now: no modal dialog runs above it.
bool takes_input(Win dlg) {
    if (!rec(dlg)) return false;
    const std::vector<Win>& modal = state(dlg).modal;
    if (modal.empty()) return true;
    for (auto it = modal.rbegin(); it != modal.rend(); ++it) {
        if (*it == dlg) return true;
        if (rec(*it)) return false;
    }
    return true;
}

// Kinds not named here count as input, so take_ready drops them instead of keeping them when a
// modal dialog blocks their window.
bool is_input(QKind k) { return k != QKind::Command && k != QKind::Quit && k != QKind::Call; }

bool modal_running(const Model& m) {
    const std::vector<Win>& modal = m.state().modal;
    return std::any_of(modal.begin(), modal.end(), [](Win d) { return rec(d) != nullptr; });
}

bool innermost_modal_ended(const Model& m) {
    const std::vector<Win>& modal = m.state().modal;
    for (auto it = modal.rbegin(); it != modal.rend(); ++it)
        if (WinRec* r = rec(*it)) return r->ended;
    return false;
}

// Next message that may run now: input for disabled windows is dropped,
// posted commands for windows under a modal dialog wait until it ends.
bool take_ready(Model& m, QMsg& out) {
    std::deque<QMsg>& queue = m.state().queue;
    for (auto it = queue.begin(); it != queue.end();) {
        if (it->kind == QKind::Quit) {
            out = std::move(*it);
            queue.erase(it);
            return true;
        }
        if (it->kind == QKind::Call) {
            if (modal_running(m)) {
                ++it;
                continue;
            }
            out = std::move(*it);
            queue.erase(it);
            return true;
        }
        Win d = dialog_of(*it);
        if (!rec(d) && !(is_input(it->kind) && rec(it->ctl))) {
            it = queue.erase(it); // its window is gone
            continue;
        }
        if (takes_input(d)) {
            out = std::move(*it);
            queue.erase(it);
            return true;
        }
        if (is_input(it->kind)) {
            it = queue.erase(it);
            continue;
        }
        ++it;
    }
    return false;
}

// ---- keyboard handling ----------------------------------------------------------

const res::Control* tmpl_of(Win ctl) { return control_template(ctl); }

bool is_group_start(Win ctl) { return tmpl_of(ctl)->style & res::kGroup; }

// Controls of the group that holds ctl, in template order.
std::vector<Win> group_of(Win dlg, Win ctl) {
    std::vector<Win> kids = children(dlg);
    auto pos = std::find(kids.begin(), kids.end(), ctl);
    if (pos == kids.end()) return {};
    // The group runs from the nearest group start at or before ctl up to the next one. With starts
    // at children 0 and 3 of five, child 1 gives 0 to 2 and child 4 gives 3 to 4. A label can
    // start a group although it is left out of the result.
    auto first = pos;
    while (first != kids.begin() && !is_group_start(*first)) --first;
    auto last = pos + 1;
    while (last != kids.end() && !is_group_start(*last)) ++last;
    std::vector<Win> g;
    for (auto it = first; it != last; ++it) {
        res::Kind k = tmpl_of(*it)->kind;
        if (k != res::Kind::Label && k != res::Kind::Frame && k != res::Kind::GroupBox &&
            k != res::Kind::Icon)
            g.push_back(*it);
    }
    return g;
}

bool is_radio(Win ctl) { return tmpl_of(ctl)->kind == res::Kind::Radio; }

// The places Tab stops at, in template order: each control with the
// tab-stop style, each list, and each radio group as one place. A place is
// its controls; Tab enters a radio group at its checked button.
std::vector<std::vector<Win>> tab_places(Win dlg) {
    std::vector<std::vector<Win>> places;
    std::vector<Win> seen_radios;
    for (Win k : children(dlg)) {
        const res::Control* t = tmpl_of(k);
        if (t->kind == res::Kind::Radio) {
            // The first radio button met has already added a place for its whole group.
            if (std::find(seen_radios.begin(), seen_radios.end(), k) != seen_radios.end()) continue;
            std::vector<Win> radios;
            for (Win g : group_of(dlg, k))
                if (is_radio(g)) radios.push_back(g);
            seen_radios.insert(seen_radios.end(), radios.begin(), radios.end());
            places.push_back(std::move(radios));
        } else if ((t->style & res::kTabStop) || t->kind == res::Kind::List) {
            places.push_back({k});
        }
    }
    return places;
}

// A place must not be empty. tab_places keeps to this: a radio group holds at least the button
// that led to it.
Win entry_of(const std::vector<Win>& place) {
    for (Win k : place)
        if (is_radio(k) && ctl_checked(k)) return k;
    return place.front();
}

void tab(Win dlg, bool back) {
    const Model& m = *dlg.model();
    const std::vector<std::vector<Win>> places = tab_places(dlg);
    if (places.empty()) return;
    const std::vector<Win> kids = children(dlg);
    auto pos_of = [&](Win w) { return std::find(kids.begin(), kids.end(), w) - kids.begin(); };
    const std::size_t n = places.size();
    const Win f = focus(m);
    std::size_t next = back ? n - 1 : 0;
    if (f && parent_of(f) == dlg) {
        // From the place that holds the focus, or from where the focused
        // control stands in the template when no place holds it.
        const auto at = pos_of(f);
        std::size_t i = 0;
        while (i < n && std::find(places[i].begin(), places[i].end(), f) == places[i].end()) ++i;
        if (i < n) {
            next = (i + (back ? n - 1 : 1)) % n;
        } else if (back) {
            next = n - 1;
            for (std::size_t j = 0; j < n; ++j)
                if (pos_of(places[j].front()) < at) next = j;
        } else {
            next = 0;
            for (std::size_t j = n; j-- > 0;)
                if (pos_of(places[j].front()) > at) next = j;
        }
    }
    set_focus(entry_of(places[next]));
}

void click_control(Win ctl);

void list_select(Win ctl, int index, int mode, bool dbl);

void arrow(Win dlg, bool forward, int mode) {
    Win f = focus(*dlg.model());
    if (!f || parent_of(f) != dlg) return;
    const res::Control* t = tmpl_of(f);
    if (t->kind == res::Kind::List) {
        WinRec* r = rec(f);
        int n = r->list->size();
        int next = r->list->caret + (forward ? 1 : -1);
        if (n == 0 || next < 0 || next >= n) return;
        list_select(f, next, mode, false);
        return;
    }
    std::vector<Win> g = group_of(dlg, f);
    if (g.size() < 2) return;
    auto it = std::find(g.begin(), g.end(), f);
    std::size_t i = static_cast<std::size_t>(it - g.begin());
    std::size_t next = (i + (forward ? 1 : g.size() - 1)) % g.size();
    set_focus(g[next]);
    if (tmpl_of(g[next])->kind == res::Kind::Radio) click_control(g[next]);
}

// The push button with the given style bit, else the fallback id.
int button_with(Win dlg, unsigned style, int fallback) {
    for (Win k : children(dlg)) {
        const res::Control* t = tmpl_of(k);
        if (t->kind == res::Kind::Button && (t->style & style)) return t->id;
    }
    return fallback;
}

// send_command does not use the control, so the fallback ids reach the procedure even in a dialog
// that has no such button.
void press(Win dlg, int id) { send_command(dlg, id, kNotifyClicked, get_item(dlg, id)); }

// The focused control of dlg when it is a list that notifies.
const res::Control* notifying_list(Win dlg) {
    Win f = focus(*dlg.model());
    if (!f || parent_of(f) != dlg) return nullptr;
    const res::Control* t = tmpl_of(f);
    return t->kind == res::Kind::List && (t->style & res::kNotify) ? t : nullptr;
}

void enter(Win dlg) {
    Win f = focus(*dlg.model());
    if (f && parent_of(f) == dlg && tmpl_of(f)->kind == res::Kind::Button)
        press(dlg, item_id(f));
    else if (const res::Control* list = notifying_list(dlg))
        notify(dlg, list->id, kNotifyEnter);
    else
        press(dlg, button_with(dlg, res::kDefault, kIdOk));
}

// Keys the dialog handling has no use for go to the dialog procedure.
void key_down(Win dlg, Key k) {
    if (WinRec* r = rec(dlg); r && r->proc) r->proc(dlg, Msg::KeyDown, static_cast<int>(k), 0);
}

bool is_step_key(Key k) {
    switch (k) {
    case Key::Up: case Key::Down: case Key::Left: case Key::Right: case Key::ShiftUp: case Key::ShiftDown:
    case Key::ShiftLeft: case Key::ShiftRight: case Key::Plus: case Key::Minus: return true;
    default: return false;
    }
}

bool takes_step_keys(Win dlg) {
    const res::Dialog* t = template_of(dlg);
    return t && (t->style & res::kStepKeys);
}

void key(Win dlg, Key k, int mode) {
    if (is_step_key(k) && takes_step_keys(dlg)) return key_down(dlg, k);
    switch (k) {
    case Key::Tab: tab(dlg, false); break;
    case Key::BackTab: tab(dlg, true); break;
    case Key::Down:
    case Key::Right:
    case Key::ShiftDown:
    case Key::ShiftRight: arrow(dlg, true, mode); break;
    case Key::Up:
    case Key::Left:
    case Key::ShiftUp:
    case Key::ShiftLeft: arrow(dlg, false, mode); break;
    case Key::Enter: enter(dlg); break;
    case Key::Escape: press(dlg, button_with(dlg, res::kCancelButton, kIdCancel)); break;
    case Key::Delete:
        if (const res::Control* list = notifying_list(dlg))
            notify(dlg, list->id, kNotifyDelete);
        else
            key_down(dlg, k);
        break;
    case Key::F3:
    case Key::ShiftF3:
    case Key::Plus:
    case Key::Minus: key_down(dlg, k); break;
    }
}

// ---- user input on controls ----------------------------------------------------

void check_in_group(Win ctl) {
    Win dlg = parent_of(ctl);
    // Sets the state of every radio button in the group, so ctl ends as the only checked one
    // whatever was checked before. Notifying is left to click_control.
    for (Win k : group_of(dlg, ctl))
        if (tmpl_of(k)->kind == res::Kind::Radio) check_button(dlg, item_id(k), k == ctl);
}

void click_control(Win ctl) {
    WinRec* r = rec(ctl);
    if (!r) return;
    Win dlg = r->parent;
    switch (r->ctl->kind) {
    case res::Kind::Radio: check_in_group(ctl); break;
    case res::Kind::Check:
        if (r->mixed || !r->checked || !(r->ctl->style & res::kTriState))
            check_button(dlg, r->id, !r->checked && !r->mixed);
        else
            set_mixed(dlg, r->id);
        break;
    case res::Kind::Button: break;
    default: return;
    }
    notify(dlg, r->id, kNotifyClicked);
}

bool is_full(const WinRec& box) {
    // A limit of zero or less means no limit.
    return box.ctl->limit > 0 && box.text.size() >= static_cast<std::size_t>(box.ctl->limit);
}

// The user's new text for edit box ctl: one line, within the box's limit.
void edit_text(Win ctl, std::string text) {
    WinRec* r = rec(ctl);
    if (!r || r->ctl->kind != res::Kind::Edit || (r->ctl->style & res::kReadOnly)) return;
    // Line breaks are blanked before the cut, so the limit applies to the text as it will be
    // stored.
    blank_line_breaks(text);
    cut_to_limit(*r->ctl, text);
    r->text = std::move(text);
    changed(ctl, Change::Text);
    notify(r->parent, r->id, kNotifyChange);
}

// The entries from a to b, both included, become selected.
void select_range(ListData& l, int a, int b) {
    // Adds to what is selected already; a caller that wants the range alone clears first, as pick
    // does for kSelRange.
    if (a > b) std::swap(a, b);
    for (int i = a; i <= b; ++i) l.selected.insert(l.selected.end(), i);
}

// The user picked entry `index` of a list: it takes the focus, and the
// selection changes as `mode` says (extended lists) or becomes that entry.
void pick(Win ctl, int index, int mode) {
    WinRec* r = rec(ctl);
    ListData& l = *r->list;
    if (!(r->ctl->style & res::kExtended)) mode = kSelPlain;
    switch (mode) {
    case kSelToggle:
        if (!l.selected.erase(index)) l.selected.insert(index);
        l.anchor = index;
        break;
    case kSelRange:
    case kSelRangeAdd:
        if (l.anchor < 0) l.anchor = index;
        if (mode == kSelRange) l.selected.clear();
        select_range(l, l.anchor, index);
        break;
    case kSelCaret: break;
    case kSelAll:
        l.selected.clear();
        for (int i = 0; i < l.size(); ++i) l.selected.insert(l.selected.end(), i);
        break;
    default:
        l.selected = {index};
        l.anchor = index;
        break;
    }
    l.caret = index;
    if (Backend* b = backend_of(ctl)) b->on_list_select(ctl);
}

void list_select(Win ctl, int index, int mode, bool dbl) {
    WinRec* r = rec(ctl);
    // A queued index may be out of date: the list can have shrunk or gone since the input was
    // posted.
    if (!r || !r->list || index < 0 || index >= r->list->size()) return;
    const res::Control* t = r->ctl;
    // A double-click on an entry of an extended selection keeps the selection.
    if (dbl) mode = r->list->selected.count(index) ? kSelCaret : kSelPlain;
    pick(ctl, index, mode);
    // The style governs only the notification; the selection has changed either way.
    if (!(t->style & res::kNotify)) return;
    if (dbl)
        notify(r->parent, t->id, kNotifyDblClk);
    else
        notify(r->parent, t->id, kNotifySelChange);
}

void close_request(Win dlg) {
    WinRec* r = rec(dlg);
    if (!r || !r->proc) return;
    // A procedure that returns 0 has not handled the close, so it gets a cancel command. That is
    // posted, not sent, and arrives only when the queue is read again.
    if (!r->proc(dlg, Msg::Close, 0, 0)) post_command(dlg, kIdCancel, 0);
}

void deliver(Win dlg, QMsg& m) {
    switch (m.kind) {
    case QKind::Command: send_command(dlg, m.id, m.code, m.ctl); break;
    case QKind::Key: key(dlg, m.key, m.code); break;
    case QKind::Click:
        set_focus(m.ctl);
        click_control(m.ctl);
        break;
    case QKind::SetText: edit_text(m.ctl, m.text); break;
    case QKind::TypeChar:
        // A full box takes no more characters.
        if (WinRec* r = rec(m.ctl); r && !is_full(*r)) edit_text(m.ctl, r->text + m.text);
        break;
    case QKind::Backspace:
        if (WinRec* r = rec(m.ctl); r && !r->text.empty())
            edit_text(m.ctl, r->text.substr(0, r->text.size() - 1));
        break;
    case QKind::Focus: set_focus(m.ctl); break;
    case QKind::ListSelect: list_select(m.ctl, m.index, m.code, false); break;
    case QKind::ListDblClk: list_select(m.ctl, m.index, kSelPlain, true); break;
    case QKind::CloseRequest: close_request(dlg); break;
    case QKind::MouseDown:
        if (WinRec* r = rec(dlg); r && r->proc) r->proc(dlg, Msg::LButtonDown, m.id, m.code);
        break;
    case QKind::Canvas:
        if (WinRec* r = rec(m.ctl); r && r->parent == dlg && r->canvas) {
            try {
                r->canvas->input(m.ctl, m.canvas);
            } catch (...) {
                canvas_failed(m.ctl, CanvasWork::Input, &m.canvas, std::current_exception());
            }
        }
        break;
    case QKind::Call:
        if (m.fn) m.fn();
        break;
    case QKind::Quit: break;
    }
}

} // namespace

// Runs the procedure before returning and does not look at modal dialogs, unlike post_command,
// whose message can wait behind one. Returns 0 when the window is gone or has no procedure.
int send_command(Win w, int id, int code, Win ctl) {
    (void)ctl;
    WinRec* r = rec(w);
    if (!r || !r->proc) return 0;
    return r->proc(w, Msg::Command, id, code);
}

void post_command(Win w, int id, int code) {
    if (!w.model()) return;
    QMsg m;
    m.kind = QKind::Command;
    m.target = w;
    m.id = id;
    m.code = code;
    state(w).queue.push_back(std::move(m));
}

void post_quit(Model& model, int code) {
    QMsg m;
    m.kind = QKind::Quit;
    m.code = code;
    model.state().queue.push_back(std::move(m));
}

void post_input(Model& model, QMsg msg) { model.state().queue.push_back(std::move(msg)); }

void close_modal_dialogs(Model& model) {
    const std::vector<Win> open = model.state().modal;
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (WinRec* r = rec(*it); r && !r->ended) close_request(*it);
}

void post_call(Model& model, std::function<void()> fn) {
    QMsg m;
    m.kind = QKind::Call;
    m.fn = std::move(fn);
    model.state().queue.push_back(std::move(m));
}


// Acts like a plain click on the entry, notification included, but does not move the focus.
// Returns -1 without a list or with an index out of range.
int lb_pick(Win dlg, int id, int index) {
    WinRec* c = ctl_rec(dlg, id);
    if (!c || !c->list || index < 0 || index >= c->list->size()) return -1;
    list_select(get_item(dlg, id), index, kSelPlain, false);
    return index;
}

bool get_message(Model& model, QMsg& m) {
    for (;;) {
        if (take_ready(model, m)) {
            if (m.kind != QKind::Quit) return true;
            model.state().quit_code = m.code;
            return false;
        }
        // A modal dialog ended by something the backend ran between two
        // messages (an end request from outside) has no message to come:
        // an empty call hands control back to its loop, which then ends it.
        if (innermost_modal_ended(model)) {
            m = QMsg{};
            m.kind = QKind::Call;
            return true;
        }
        Backend* b = backend(model);
        if (!b || !b->wait_input()) {
            m = QMsg{};
            m.kind = QKind::Quit;
            m.code = -1; // no more input: not a quit message
            return false;
        }
    }
}

bool is_dialog_message(Win dlg, QMsg& m) {
    if (!rec(dlg) || dialog_of(m) != dlg) return false;
    deliver(dlg, m);
    return true;
}

void dispatch_message(Model&, QMsg& m) {
    if (m.kind == QKind::Call) {
        if (m.fn) m.fn();
        return;
    }
    Win d = dialog_of(m);
    if (rec(d)) deliver(d, m);
}

bool is_enabled(Win w) {
    WinRec* r = rec(w);
    if (!r) return false;
    // A control is enabled exactly when its parent dialog takes input.
    return takes_input(r->is_dialog ? w : r->parent);
}

int dialog_box(Model& model, int tmpl, Win owner, DlgProc proc, void* param) {
    Model::State& s = model.state();
    Win prev_focus = focus(model);
    Win d = build_dialog(model, tmpl, owner, proc, true, nullptr, param);
    if (!d) return -1;
    s.modal.push_back(d);
    if (Backend* b = s.backend) b->on_modal(d, true);
    while (rec(d) && !rec(d)->ended) {
        QMsg m;
        if (!get_message(model, m)) {
            if (m.code != -1 || s.quit_code) {
                post_quit(model, s.quit_code); // the outer loop must see it too
                end_dialog(d, 0);
                break;
            }
            // No more input will come: close the dialog as the user would.
            close_request(d);
            QMsg pending;
            while (rec(d) && !rec(d)->ended && take_ready(model, pending))
                if (!is_dialog_message(d, pending)) dispatch_message(model, pending);
            if (rec(d) && !rec(d)->ended) end_dialog(d, -1);
            break;
        }
        if (!is_dialog_message(d, m)) dispatch_message(model, m);
    }
    int result = rec(d) ? rec(d)->result : -1;
    std::erase(s.modal, d);
    if (Backend* b = s.backend) b->on_modal(d, false);
    destroy_window(d);
    if (rec(prev_focus)) set_focus(prev_focus);
    return result;
}

int dialog_box(int tmpl, Win owner, DlgProc proc) {
    return owner.model() ? dialog_box(*owner.model(), tmpl, owner, proc) : -1;
}

namespace model {

Win begin_modal(Model& m, int tmpl, Win owner, DlgProc proc) {
    Win d = build_dialog(m, tmpl, owner, proc, true);
    if (!d) return 0;
    m.state().modal.push_back(d);
    if (Backend* b = m.state().backend) b->on_modal(d, true);
    return d;
}

void pump_modal(Win d) {
    Model& m = *d.model();
    if (Backend* b = m.state().backend) b->poll_input();
    QMsg msg;
    while (rec(d) && !rec(d)->ended && take_ready(m, msg)) {
        if (msg.kind == QKind::Quit) {
            m.state().queue.push_front(std::move(msg)); // for the loop, once the work is done
            break;
        }
        if (!is_dialog_message(d, msg)) dispatch_message(m, msg);
    }
}

void end_modal(Win d, Win prev_focus) {
    Model& m = *d.model();
    std::erase(m.state().modal, d);
    if (Backend* b = m.state().backend) b->on_modal(d, false);
    destroy_window(d);
    if (rec(prev_focus)) set_focus(prev_focus);
}

} // namespace model

} // namespace pf
