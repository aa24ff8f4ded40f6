/*
 * Plays a queued script as user input and records what the program asks to have shown. The action
 * methods only append to the script; wait_input takes one action at a time, looks up its dialog
 * and posts it as a message to the model. Calls from the program go the other way: message boxes,
 * file dialogs and context menus are logged first, then answered from their own queues, with a
 * fixed reply when the queue is empty. Queue answers before the action that brings up the question
 * runs.
 */
#include "platform/headless/headless.h"
#include "platform/placement.h"

#include <fstream>

namespace pf {


// Each char is an action of its own, so the program handles one change before the next arrives.
void Headless::type(int tmpl, int id, const std::string& text) {
    for (char c : text) push({QKind::TypeChar, tmpl, id, -1, Key::Tab, std::string(1, c), {}});
}

void Headless::backspace(int tmpl, int id, int times) {
    for (int i = 0; i < times; ++i) push({QKind::Backspace, tmpl, id, -1, Key::Tab, {}, {}});
}

void Headless::set_text(int tmpl, int id, const std::string& text) {
    push({QKind::SetText, tmpl, id, -1, Key::Tab, text, {}});
}

void Headless::click(int tmpl, int id) { push({QKind::Click, tmpl, id, -1, Key::Tab, {}, {}}); }

void Headless::select(int tmpl, int id, int index, int mode) {
    push({QKind::ListSelect, tmpl, id, index, Key::Tab, {}, {}, mode});
}

void Headless::double_click(int tmpl, int id, int index) {
    select(tmpl, id, index);
    push({QKind::ListDblClk, tmpl, id, index, Key::Tab, {}, {}});
}

void Headless::focus(int tmpl, int id) { push({QKind::Focus, tmpl, id, -1, Key::Tab, {}, {}}); }

void Headless::key(int tmpl, Key k, int mode) { push({QKind::Key, tmpl, 0, -1, k, {}, {}, mode}); }

void Headless::close(int tmpl) { push({QKind::CloseRequest, tmpl, 0, -1, Key::Tab, {}, {}}); }

// The point travels in the fields for control and index: a press at 40,25 is stored as id 40 and
// index 25, and wait_input hands it on as m.id 40 and m.code 25.
void Headless::mouse_down(int tmpl, int x, int y) {
    Action a{QKind::MouseDown, tmpl, x, y, Key::Tab, {}, {}};
    push(std::move(a));
}

void Headless::menu(int tmpl, int command) {
    push({QKind::Command, tmpl, command, -1, Key::Tab, {}, {}});
}

void Headless::canvas(int tmpl, int id, const CanvasInput& in) {
    Action a{QKind::Canvas, tmpl, id, -1, Key::Tab, {}, {}};
    a.canvas = in;
    push(std::move(a));
}

// The kind is a mere filler here: wait_input runs a set fn and returns before it looks at the
// kind.
void Headless::call(std::function<void()> fn) {
    push({QKind::Command, 0, 0, -1, Key::Tab, {}, std::move(fn)});
}

// False means that there is nothing left to play or no model; an action whose target is absent
// still counts as input and gives true.
bool Headless::wait_input() {
    if (script_.empty() || !model()) return false;
    // Taken off the script before it runs, since fn may queue more actions or come back here
    // through a nested loop.
    Action a = std::move(script_.front());
    script_.pop_front();
    if (a.fn) {
        a.fn();
        return true;
    }
    QMsg m;
    m.kind = a.kind;
    // Looked up on delivery, not when scripted, so an action can name a dialog that an earlier
    // action opens.
    m.target = find_dialog(*model(), a.tmpl);
    switch (a.kind) {
    case QKind::Command: m.id = a.id; break;
    case QKind::Key:
    case QKind::CloseRequest: break;
    case QKind::MouseDown:
        m.id = a.id;
        m.code = a.index;
        break;
    default:
        m.ctl = get_item(m.target, a.id);
        m.index = a.index;
        m.text = a.text;
        m.canvas = a.canvas;
        // An absent control is noted, but the message is still posted if the dialog exists.
        if (!m.ctl) missed.push_back("control " + std::to_string(a.id) + " of dialog " +
                                     std::to_string(a.tmpl));
        break;
    }
    m.key = a.key;
    // Limited to these kinds because a MouseDown already holds its y in m.code, which a plain copy
    // would overwrite with 0.
    if (a.kind == QKind::Key || a.kind == QKind::ListSelect) m.code = a.code;
    if (!m.target) {
        missed.push_back("dialog " + std::to_string(a.tmpl));
        return true;
    }
    post_input(*model(), std::move(m));
    return true;
}

void Headless::on_change(Win w, Change what) {
    if (what == Change::Caption) captions.push_back(window_text(w));
    if (what == Change::Place || what == Change::Raise || what == Change::Menu) dialog_changes.push_back({w, what});
    if (what == Change::SelectAll) text_selections.push_back(w);
}

// The size comes from the template and the base units, not from a real window. Without a template
// or a known place of the owner the dialog stays where it is.
void Headless::place_beside_owner(Win dlg) {
    const res::Dialog* t = template_of(dlg);
    Place owner;
    if (!t || !window_place(owner_of(dlg), owner)) return;
    const res::Rect size = res::to_pixels(base, 0, 0, t->w, t->h);
    set_window_place(dlg, place_beside(owner, size.w, size.h, size.w, size.h, screen_areas));
}

void Headless::on_canvas(Win ctl, const PixelRect* area) {
    canvas_updates.push_back({ctl, area == nullptr, area ? *area : PixelRect{}});
}

int Headless::popup_menu(Win ctl, int x, int y, const std::vector<PopupItem>& items) {
    popups.push_back({ctl, x, y, items});
    if (popup_answers_.empty()) return 0;
    int c = popup_answers_.front();
    popup_answers_.pop_front();
    return c;
}

bool Headless::print_canvas(Win ctl, const std::string& title) {
    prints.push_back({ctl, title});
    return true;
}

// Leaves an empty file at path, emptying one already there; the result tells whether it could be
// opened.
bool Headless::save_canvas_image(Win ctl, const std::string& path, bool whole) {
    images.push_back({ctl, path, whole});
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    return bool(f);
}

void Headless::on_list_repaint(Win list) { repaints.push_back(list); }

int Headless::message_box(Win owner, const std::string& text, const std::string& caption,
                          Icon icon, Buttons buttons) {
    boxes.push_back({owner, text, caption, icon, buttons});
    // A queued answer is returned as it is, without a check that the box has such a button.
    if (!box_answers_.empty()) {
        int r = box_answers_.front();
        box_answers_.pop_front();
        return r;
    }
    switch (buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel: return kResOk;
    case Buttons::YesNo: return kResYes;
    case Buttons::RestoreLaterDiscard: unanswered.push_back(text); return kResNo;
    default: unanswered.push_back(text); return kResCancel;
    }
}

// A queued nullopt and an empty queue both cancel, but only the former uses up an entry.
bool Headless::file_dialog(FileRequest& req) {
    file_requests.push_back(req);
    if (file_answers_.empty()) return false;
    std::optional<std::string> a = std::move(file_answers_.front());
    file_answers_.pop_front();
    if (!a) return false;
    req.chosen = *a;
    // The request was logged before its answer was known, so the chosen path is added to the log
    // as well.
    file_requests.back().chosen = *a;
    return true;
}

void Headless::show_cursor(Cursor c) { cursors.push_back(c); }

void Headless::help(const std::string& file, int command, long data) {
    help_requests.push_back({file, command, data});
}

} // namespace pf
