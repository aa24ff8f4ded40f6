/*
 * Turns a caught exception into a message box that says what was being done and why it failed.
 * TellCommandFailed, GuardedProc and TellCanvasFailed each name the work from what they are given
 * (a command id, a window message, a canvas input), and all take the cause from Reason, so it is
 * worded alike everywhere. GuardedProc catches the exception itself, while the other two are
 * handed one. Each sets the arrow cursor before its box opens, since the box waits for the user.
 */
#include "editor/command_failure.h"

#include "editor/undo.h"
#include "platform/backend.h"
#include "resources/templates.h"

#include <new>

namespace {

// A menu or control text without its mnemonic mark and trailing dots.
std::string plain(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Drops the mark and takes the next character as it is: "Save &As..." ends as "Save As",
        // and "R&&D" as "R&D". An & at the very end has nothing to mark and is kept.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
    return out;
}

// The command's menu item or control; empty when it has neither.
std::string ItemName(pf::Win window, int id) {
    // Tested after plain, so a menu item with nothing left but dots or spaces gives way to the
    // control's text.
    if (std::string item = plain(pf::menu_item_text(window, id)); !item.empty()) return item;
    if (pf::Win ctl = pf::get_item(window, id))
        if (std::string text = plain(pf::window_text(ctl)); !text.empty()) return text;
    return {};
}

std::string CommandName(pf::Win window, int id, const char* label) {
    if (label && *label) return label;
    if (std::string item = ItemName(window, id); !item.empty()) return item;
    return "the command";
}

// What a message asked of a window, the window named by its template's
// caption (the caption shown may carry counts).
std::string MessageName(pf::Win dlg, pf::Msg msg, int id) {
    // A command without a text of its own falls through to the default case below and is told as
    // the work of its window.
    if (msg == pf::Msg::Command)
        if (std::string item = ItemName(dlg, id); !item.empty()) return item;
    const res::Dialog* t = pf::template_of(dlg);
    const std::string window = t && t->caption && *t->caption ? "the " + std::string(t->caption) + " window" : "the window";
    switch (msg) {
    case pf::Msg::InitDialog: return "opening " + window;
    case pf::Msg::Close:
    case pf::Msg::Destroy: return "closing " + window;
    default: return "the work of " + window;
    }
}

// The input a canvas failed on, as the user gave it.
std::string InputName(const pf::CanvasInput* in) {
    if (!in) return "the input";
    switch (in->event) {
    case pf::CanvasEvent::Press: return "the click on the map";
    case pf::CanvasEvent::Release: return "the click or drag on the map";
    case pf::CanvasEvent::Move: return in->buttons ? "the drag on the map" : "the pointer's move on the map";
    case pf::CanvasEvent::DoubleClick: return "the double-click on the map";
    case pf::CanvasEvent::Drop: return "the drop on the map";
    case pf::CanvasEvent::Wheel: return "the zoom of the map";
    case pf::CanvasEvent::Key: return "the key on the map";
    case pf::CanvasEvent::ContextMenu: return "the map's menu";
    case pf::CanvasEvent::Scroll: return "the scroll of the map";
    case pf::CanvasEvent::Leave: return "the pointer leaving the map";
    }
    return "the input";
}

// The pointer must hold an exception, as rethrowing a null one is undefined. bad_alloc is caught
// before std::exception, its base class, which would otherwise take it and show what() instead of
// the plain sentence.
std::string Reason(std::exception_ptr failed) {
    try {
        std::rethrow_exception(failed);
    } catch (const std::bad_alloc&) {
        return "There is not enough memory.";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "An unexpected error.";
}

} // namespace

std::string CommandFailedText(const std::string& name, std::exception_ptr failed) {
    return "Could not finish " + name + "\n" + Reason(failed);
}

void TellCommandFailed(pf::Win window, int id, const char* label, std::exception_ptr failed) {
    if (pf::Model* m = window.model()) pf::set_cursor(*m, pf::Cursor::Arrow);
    pf::message_box(window, CommandFailedText(CommandName(window, id, label), failed), "Quillmoor", pf::Icon::Error);
}

// A message that succeeds passes on the procedure's own answer, 0 included; the 1 at the end is
// reached only after a failure.
int GuardedProc(pf::DlgProc proc, pf::Win dlg, pf::Msg msg, int id, int code) {
    try {
        return proc(dlg, msg, id, code);
    } catch (...) {
        const std::exception_ptr failed = std::current_exception();
        if (pf::Model* m = dlg.model()) pf::set_cursor(*m, pf::Cursor::Arrow);
        pf::message_box(dlg, CommandFailedText(MessageName(dlg, msg, id), failed), "Quillmoor", pf::Icon::Error);
        // Half opened, the window would show what it could not make.
        if (msg == pf::Msg::InitDialog && pf::is_window(dlg)) pf::destroy_window(dlg);
    }
    return 1;
}

std::string CanvasFailedText(pf::CanvasWork work, const pf::CanvasInput* in, std::exception_ptr failed) {
    switch (work) {
    // Only input has an act of the user to name; the other kinds of work carry a fixed sentence
    // before the reason.
    case pf::CanvasWork::Input: return CommandFailedText(InputName(in), failed);
    case pf::CanvasWork::Resize: return "Could not fit the map to its window\n" + Reason(failed);
    case pf::CanvasWork::Paint: return "Could not draw the map\n" + Reason(failed);
    case pf::CanvasWork::ToolTip: return "Could not show the map's tip\n" + Reason(failed);
    }
    return CommandFailedText("the map's work", failed);
}

void TellCanvasFailed(pf::Win ctl, pf::CanvasWork work, const pf::CanvasInput* in, std::exception_ptr failed) {
    // The box is owned by the canvas's parent window, not by the canvas control.
    const pf::Win window = pf::parent_of(ctl);
    if (pf::Model* m = ctl.model()) pf::set_cursor(*m, pf::Cursor::Arrow);
    pf::message_box(window, CanvasFailedText(work, in, failed), "Quillmoor", pf::Icon::Error);
}
