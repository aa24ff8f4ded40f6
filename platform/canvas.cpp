// Canvas controls, window places and menu check marks of the model.
#include "platform/model.h"

#include <optional>

namespace pf {

using namespace model;

namespace {

// Null for a record without a control as well as for another kind of control, so the canvas
// functions ignore a wrong handle.
WinRec* canvas_rec(Win ctl) {
    WinRec* r = rec(ctl);
    return r && r->ctl && r->ctl->kind == res::Kind::Canvas ? r : nullptr;
}

WinRec* dialog_rec(Win dlg) {
    WinRec* r = rec(dlg);
    return r && r->is_dialog ? r : nullptr;
}

} // namespace

// Only the pointer is kept, so a client that goes away first must be taken off with nullptr.
void set_canvas_client(Win ctl, CanvasClient* client) {
    if (WinRec* r = canvas_rec(ctl)) r->canvas = client;
}

CanvasClient* canvas_client(Win ctl) {
    WinRec* r = canvas_rec(ctl);
    return r ? r->canvas : nullptr;
}

// An empty area is dropped; it must not turn into a null one, which means the whole canvas to
// on_canvas().
void canvas_invalidate(Win ctl, PixelRect area) {
    if (!canvas_rec(ctl) || area.w <= 0 || area.h <= 0) return;
    if (Backend* b = backend_of(ctl)) b->on_canvas(ctl, &area);
}

void canvas_invalidate_all(Win ctl) {
    if (!canvas_rec(ctl)) return;
    if (Backend* b = backend_of(ctl)) b->on_canvas(ctl, nullptr);
}

void canvas_resized(Win ctl, int w, int h) {
    WinRec* r = canvas_rec(ctl);
    if (!r) return;
    // Stored before the client is told, so canvas_size() called from resized() gives the new size.
    // A report of -5 by 40 is kept as 0 by 40.
    r->canvas_size = {0, 0, w < 0 ? 0 : w, h < 0 ? 0 : h};
    if (!r->canvas) return;
    try {
        r->canvas->resized(ctl, r->canvas_size.w, r->canvas_size.h);
    } catch (...) {
        // The client's exception goes to the failure listener instead of unwinding into the caller
        // that reported the size.
        canvas_failed(ctl, CanvasWork::Resize, nullptr, std::current_exception());
    }
}

void set_canvas_failure_listener(Model& m, CanvasFailure fn) { m.state().canvas_failure = std::move(fn); }

void canvas_failed(Win ctl, CanvasWork work, const CanvasInput* in, std::exception_ptr failed) {
    if (!canvas_rec(ctl)) return;
    // Copied because the posted call can run after `in` is gone.
    const std::optional<CanvasInput> input = in ? std::optional<CanvasInput>(*in) : std::nullopt;
    post_call(*ctl.model(), [ctl, work, input, failed] {
        const CanvasFailure& tell = state(ctl).canvas_failure;
        if (canvas_rec(ctl) && tell) tell(ctl, work, input ? &*input : nullptr, failed);
    });
}

PixelRect canvas_size(Win ctl) {
    WinRec* r = canvas_rec(ctl);
    return r ? r->canvas_size : PixelRect{};
}

void set_window_place(Win dlg, Place p) {
    WinRec* r = dialog_rec(dlg);
    if (!r) return;
    r->place = p;
    r->placed = true;
    changed(dlg, Change::Place);
}

// Sends no Change::Place, unlike set_window_place(), so a view that reports a place here is not
// asked to apply it again.
void note_window_place(Win dlg, Place p) {
    if (WinRec* r = dialog_rec(dlg)) {
        r->place = p;
        r->placed = true;
    }
}

bool window_place(Win dlg, Place& out) {
    WinRec* r = dialog_rec(dlg);
    // Until a place was set or noted, out stays as it was.
    if (!r || !r->placed) return false;
    out = r->place;
    return true;
}

void raise_window(Win dlg) {
    if (dialog_rec(dlg)) changed(dlg, Change::Raise);
}

void check_menu_item(Win dlg, int command, bool checked) {
    WinRec* r = dialog_rec(dlg);
    // Checking an item already checked (count 1, checked true) ends here, so the view is told only
    // of real changes.
    if (!r || (r->menu_checked.count(command) != 0) == checked) return;
    if (checked)
        r->menu_checked.insert(command);
    else
        r->menu_checked.erase(command);
    changed(dlg, Change::Menu);
}

bool menu_item_checked(Win dlg, int command) {
    WinRec* r = dialog_rec(dlg);
    return r && r->menu_checked.count(command) != 0;
}

} // namespace pf
