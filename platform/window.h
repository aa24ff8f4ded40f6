// The window model: dialogs and their controls by handle, the message queue,
// the message loop with dialog keyboard handling, and the modal-dialog runner.
// All state lives here; backends (headless, Qt) are views of it that feed
// user input in through post_input() and are told of every change.
#pragma once

#include "platform/canvas.h"
#include "platform/win.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

using Handle = std::uintptr_t; // procedure instances, fonts, cursors; 0 means none

class Backend;

// One window model: its windows, message queue, focus, modal dialogs, list
// bindings, fonts, cursor and procedure instances, and the backend that
// shows it. Every handle it gives out carries it; the calls that take no
// window take the model.
class Model {
public:
    Model();
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    struct State; // platform/model.h
    State& state() const { return *state_; }

private:
    std::unique_ptr<State> state_;
};

// Messages a dialog procedure receives.
enum class Msg {
    InitDialog,  // dialog created, controls filled from the template
    Command,     // id = command or control id, code = notification
    Close,       // close request (system menu, close box)
    Destroy,     // window is being destroyed
    LButtonDown, // left button in the dialog outside any button; id = x, code = y
    KeyDown,     // a key the dialog handling has no use for; id = the Key
};

// A dialog procedure: returns 1 for a message it handled, 0 otherwise.
using DlgProc = int (*)(Win dlg, Msg msg, int id, int code);

// Notification codes.
enum : int {
    kNotifyClicked = 0,    // push button, radio button, check box
    kNotifySelChange = 1,  // list box: selection changed by the user
    kNotifyDblClk = 2,     // list box: entry double-clicked by the user
    kNotifyChange = 0x300, // edit box: text changed
    kNotifyEnter = 0x400,  // list box: Enter pressed while it has the focus
    kNotifyDelete = 0x401, // list box: Delete pressed while it has the focus
};

// How a user's pick changes the selection of an extended list (QMsg.code of
// ListSelect, and of an arrow Key when an extended list has the focus). The
// picked entry always takes the focus; lists without extended selection
// always select the picked entry alone.
enum : int {
    kSelPlain = 0,    // the entry alone (click, arrow)
    kSelToggle = 1,   // the entry's state flips (Ctrl+click, Ctrl+Space)
    kSelRange = 2,    // the entries from the anchor to it, alone (Shift+click, Shift+arrow)
    kSelRangeAdd = 3, // the same range added to the selection (Ctrl+Shift+click)
    kSelCaret = 4,    // the focus moves, the selection stays (Ctrl+arrow)
    kSelAll = 5,      // every entry; the focus moves to the picked one (Ctrl+A)
};

// Command ids the keyboard handling produces.
enum : int { kIdOk = 1, kIdCancel = 2 };

// The Shift arrows, Plus and Minus reach a dialog as keys of their own only
// where its template has res::kStepKeys; elsewhere Shift with an arrow is the arrow.
enum class Key { Tab, BackTab, Enter, Escape, Up, Down, Left, Right, Delete, F3, ShiftF3,
                 ShiftUp, ShiftDown, ShiftLeft, ShiftRight, Plus, Minus };

// What a queued message carries. Input kinds come from a backend (the user);
// the loop turns them into changes of the model and notifications.
enum class QKind {
    Command,      // posted command: target, id, code
    Quit,         // code = exit code
    Key,          // key pressed in window target (the focused control's dialog);
                  // code = kSel* mode of an arrow in an extended list
    Click,        // user clicked control `ctl`
    SetText,      // user changed edit `ctl` to `text` (one notification)
    TypeChar,     // user typed `text` (one character) at the end of edit `ctl`
    Backspace,    // user removed the last character of edit `ctl`
    Focus,        // user put the focus on control `ctl`
    ListSelect,   // user moved list `ctl` to entry `index`; code = kSel* mode
                  // (extended lists only; other lists select the entry alone)
    ListDblClk,   // user double-clicked entry `index` of list `ctl`
    CloseRequest, // user asked dialog `target` to close
    MouseDown,    // left button at x,y (dialog units) in dialog `target`
    Canvas,       // input `canvas` on canvas control `ctl`
    Call,         // posted call: runs `fn` once no modal dialog runs
};

struct QMsg {
    QKind kind = QKind::Command;
    Win target = 0; // dialog the message is for
    Win ctl = 0;    // control, for input kinds
    int id = 0;
    int code = 0;
    int index = -1;
    Key key = Key::Tab;
    std::string text;
    CanvasInput canvas;
    std::function<void()> fn; // Call
};

// ---- procedure instances -------------------------------------------------
Handle make_proc_instance(Model& m, DlgProc proc); // 0 when none can be made
void free_proc_instance(Model& m, Handle inst);
DlgProc proc_of(Model& m, Handle inst);            // nullptr for an unknown instance

// ---- dialogs -------------------------------------------------------------
// Modeless dialog from template `tmpl`; InitDialog runs before it returns.
// Returns 0 when the template does not exist. The forms without the model
// take the owner's and give 0 without an owner.
Win create_dialog(Model& m, int tmpl, Win owner, DlgProc proc);
Win create_dialog(int tmpl, Win owner, DlgProc proc);
Win create_dialog(int tmpl, std::nullptr_t, DlgProc proc) = delete; // no owner: name the model
// A top-level dialog whose window data is `data` from the start, so that
// its procedure finds it from InitDialog on.
Win create_dialog(Model& m, int tmpl, DlgProc proc, void* data);
// Modal dialog with its own nested loop; returns end_dialog's value, or -1.
// `param` is the caller's record the dialog works on: its procedure finds
// it with dialog_param from InitDialog on, and what it leaves there is the
// dialog's answer.
int dialog_box(Model& m, int tmpl, Win owner, DlgProc proc, void* param = nullptr);
int dialog_box(int tmpl, Win owner, DlgProc proc);
int dialog_box(int tmpl, std::nullptr_t, DlgProc proc) = delete;
void end_dialog(Win dlg, int result);
// Destroys the dialogs w owns first, then sends Destroy and removes w and its
// controls; when the focus was in w it goes back to the owner's last focus.
void destroy_window(Win w);
bool is_window(Win w);

// A pointer the program keeps with a top-level window (one without an
// owner); a control or an owned dialog gives its top-level window's.
// nullptr until set.
void set_window_data(Win dlg, void* data);
void* window_data(Win w);
// The record the dialog `w` is, or is a control of, was run on; nullptr
// for none.
void* dialog_param(Win w);

Win get_item(Win dlg, int id);    // 0 when there is no such control
int item_id(Win ctl);
Win parent_of(Win ctl);

void set_window_text(Win w, std::string_view text);
std::string window_text(Win w);

// Where a dialog's window stands on the screen, in pixels: x, y its top
// left corner, w, h the size of its inside.
struct Place {
    int x = 0, y = 0, w = 0, h = 0;
};
void set_window_place(Win dlg, Place p); // the view moves the window there
// The view tells where the user moved or sized the window; nothing is
// notified.
void note_window_place(Win dlg, Place p);
bool window_place(Win dlg, Place& out); // false while no place is known
void raise_window(Win dlg);             // in front of the others, active

// Check marks of a dialog's menu items, by command.
void check_menu_item(Win dlg, int command, bool checked);
bool menu_item_checked(Win dlg, int command);

// ---- controls ------------------------------------------------------------
// Setting the text of an edit box notifies its dialog (kNotifyChange).
void set_item_text(Win dlg, int id, std::string_view text);
// At most max - 1 characters, as a buffer of `max` holds them.
std::string get_item_text(Win dlg, int id, std::size_t max = 0x10000);
void set_item_int(Win dlg, int id, int value, bool is_signed);
// Unsigned decimal: leading blanks skipped, digits to the first other
// character; no digit or above 65535 gives 0 (and *ok false).
unsigned get_item_uint(Win dlg, int id, bool* ok = nullptr);
std::uint16_t read_uint16(std::string_view text, bool* ok = nullptr);
// Signed decimal, as set_item_int shows a signed value: leading blanks
// skipped, an optional '-', digits to the first other character; no digit
// or a value outside -32768..65535 gives 0 (and *ok false). Stored into a
// 16-bit field, every value shown comes back as the same bit pattern.
int get_item_int(Win dlg, int id, bool* ok = nullptr);
int read_int(std::string_view text, bool* ok = nullptr);
// True when the text holds a number, read as read_int reads it, that lies
// outside -32768..65535 (read_int gives 0 for it). Text without a number is
// not out of range.
bool number_out_of_range(std::string_view text);
// Gives edit box id the focus and selects its whole text, so that typing
// replaces it.
void select_item_text(Win dlg, int id);

void check_radio(Win dlg, int first, int last, int id); // id outside: all cleared
void check_button(Win dlg, int id, bool checked); // leaves a third state
bool is_checked(Win dlg, int id);
// The third state of a res::kTriState check box (neither checked nor not).
void set_mixed(Win dlg, int id);
bool is_mixed(Win dlg, int id);

Win focus(const Model& m);
void set_focus(Win ctl);
// The control of dlg that has the focus, or had it last; 0 when none had.
Win dialog_focus(Win dlg);
// fn runs after every change of the focus (the program's own bookkeeping;
// dialogs are not notified). One listener; an empty fn removes it.
void set_focus_listener(Model& m, std::function<void(Win old_focus, Win new_focus)> fn);
// fn runs when the focus has left edit box `id` of `dlg`, after the
// listener above, once the focus is where it went. One listener; an empty
// fn removes it.
void set_edit_left_listener(Model& m, std::function<void(Win dlg, int id)> fn);

// ---- menus -----------------------------------------------------------------
// The items of a dialog's menu start with their template's text and state;
// the program may change both. A greyed item cannot be chosen.
void set_menu_item(Win dlg, int command, std::string_view text, bool enabled);
std::string menu_item_text(Win dlg, int command); // empty when there is no such item
bool menu_item_enabled(Win dlg, int command);     // false when there is no such item
// Items the program puts at the top of a submenu (res::MenuItem::submenu,
// by its id), above the template's own, in place of those it put there
// before. Each is chosen as a template item is: its command goes to dlg.
// A checkable one shows the check mark of check_menu_item.
struct MenuEntry {
    int command;
    std::string text;
    bool checkable = false;
};
void set_menu_entries(Win dlg, int submenu, const std::vector<MenuEntry>& entries);
std::vector<MenuEntry> menu_entries(Win dlg, int submenu);

// ---- list boxes (indexes from 0; -1 for an invalid index or no selection) --
int lb_append(Win dlg, int id, std::string_view text);
int lb_insert(Win dlg, int id, int index, std::string_view text);
int lb_delete(Win dlg, int id, int index);
void lb_clear(Win dlg, int id);
int lb_select(Win dlg, int id, int index);
int lb_selected(Win dlg, int id);
int lb_text(Win dlg, int id, int index, std::string& out);
int lb_count(Win dlg, int id);
void lb_suspend_redraw(Win dlg, int id);
void lb_resume_redraw(Win dlg, int id); // draws again and repaints once
bool lb_is_selected(Win dlg, int id, int index); // extended selection state
// The selection of an extended list becomes `indexes` (ascending; those
// outside the entries are left out), the focus entry `caret` (-1: the first
// of them). A plain list selects `caret` alone. Nothing is notified, as
// lb_select; -1 when the list does not exist.
int lb_select_set(Win dlg, int id, const std::vector<int>& indexes, int caret = -1);
// How many entries are selected.
int lb_selected_count(Win dlg, int id);
// As a user's plain click on the entry: it alone is selected and scrolled
// into view, and a list with the notify style notifies its dialog. -1 for
// an invalid index.
int lb_pick(Win dlg, int id, int index);
// Scrolls the entry into view; the selection stays. -1 for an invalid index.
int lb_show(Win dlg, int id, int index);
// The index of the first of the longest entries; -1 for an empty list.
int lb_longest(Win dlg, int id);
// The first entry, from `from` on in the given direction and wrapping at
// the ends, whose text holds `text` with letter case ignored (Windows-1252
// letters); -1 when none does or text is empty. A `from` outside the
// entries starts forward at the first entry, backward at the last.
int lb_find(Win dlg, int id, std::string_view text, int from, bool forward);

// ---- lists whose entries live elsewhere ------------------------------------
// A bound list shows its owner's store and hands the list operations above
// to the owner, which changes the store and then tells every list showing it
// through the store_* calls below. Selection stays the list control's own.
class ListStore;
class ListOwner {
public:
    virtual ~ListOwner() = default;
    virtual int append(std::string_view text) = 0;             // index, or -1
    virtual int insert(int index, std::string_view text) = 0;  // index, or -1
    virtual bool erase(int index) = 0;
    virtual void clear() = 0;
    virtual void selected(int index) { (void)index; }          // a selection made by code
};
// Every list control (template tmpl, control id) made from now on shows
// `store` and hands its changes to `owner`; nullptr store ends the binding
// (also one made by bind_rows).
void bind_list(Model& m, int tmpl, int id, ListStore* store, ListOwner* owner);
// The owner changed its store: the lists showing it shift their selection
// and tell the view, row by row.
void store_inserted(Model& m, const ListStore* store, int index, int count);
void store_removed(Model& m, const ListStore* store, int index, int count);
void store_changed(Model& m, const ListStore* store, int index, int count);
void store_reset(Model& m, const ListStore* store);

// The rows of a bound list made by their owner when the list asks for them,
// so that the list keeps no text per row: the view asks for the rows it
// shows, lb_text for one, lb_find and lb_longest walk them.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int size() const = 0;
    // The text of row `index` (0 to size() - 1) into `out`.
    virtual void text(int index, std::string& out) const = 0;
    // The first of the longest rows; -1 when there are none. By default
    // every row is made once.
    virtual int longest() const;
};
// As bind_list, for lists that show the rows of `rows`; their list
// operations go to `owner`, and do nothing without one.
void bind_rows(Model& m, int tmpl, int id, RowSource* rows, ListOwner* owner);
// The source's rows changed, as the store_* calls above tell it of a store.
void rows_inserted(Model& m, const RowSource* rows, int index, int count);
void rows_removed(Model& m, const RowSource* rows, int index, int count);
void rows_changed(Model& m, const RowSource* rows, int index, int count);
void rows_reset(Model& m, const RowSource* rows);

// ---- messages ------------------------------------------------------------
int send_command(Win w, int id, int code = 0, Win ctl = 0); // runs at once
void post_command(Win w, int id, int code = 0);
void post_quit(Model& m, int code);
void post_input(Model& m, QMsg msg); // backends queue user input here
// Runs fn from the loop as soon as no modal dialog runs, in the order of
// posting among commands: a request from outside the program (a file handed
// over by another copy) waits, like a posted command, for the dialog to end.
void post_call(Model& m, std::function<void()> fn);
// Asks every running modal dialog to close, the innermost first, as its
// close box would; each ends as its procedure handles the request.
void close_modal_dialogs(Model& m);

// Takes the next message; false when it is the quit message (its code in
// m.code) or when the backend has no more input to give.
bool get_message(Model& m, QMsg& msg);
// Dialog keyboard handling and delivery of input for dlg and its controls.
bool is_dialog_message(Win dlg, QMsg& m);
void dispatch_message(Model& m, QMsg& msg);

// ---- fonts and cursors -----------------------------------------------------
struct FontDesc {
    int height = 12;
    int weight = 400;
    bool fixed_pitch = true;
    std::string face;
};
Handle create_font(Model& m, const FontDesc& f); // 0 on failure
void delete_font(Model& m, Handle font);
void set_font(Win ctl, Handle font);   // no immediate redraw
Handle font_of(Win ctl);
const FontDesc* font_desc(const Model& m, Handle font);

enum class Cursor : Handle { None = 0, Arrow = 1, Wait = 2 };
Handle set_cursor(Model& m, Cursor c); // returns the cursor shown before
void restore_cursor(Model& m, Handle c);

// ---- fault seams for tests -------------------------------------------------
// The n-th call from now (1 = next) of make_proc_instance / create_font fails.
void fail_proc_instance_after(Model& m, int n);
void fail_create_font_after(Model& m, int n);

} // namespace pf

// ---- for views -------------------------------------------------------------
namespace res { struct Dialog; struct Control; }
namespace pf {
const res::Dialog* template_of(Win dlg);
const res::Control* control_template(Win ctl);
std::vector<Win> children(Win dlg); // in template order
Win owner_of(Win dlg);
Win find_dialog(const Model& m, int tmpl); // most recent open dialog of template tmpl; 0 if none
bool is_enabled(Win w);             // false while a modal dialog above it runs
bool ctl_checked(Win ctl);
bool ctl_mixed(Win ctl);
std::vector<int> ctl_selection(Win list); // selected entries of a list, ascending
} // namespace pf
