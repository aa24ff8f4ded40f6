// The services each backend provides, and the view hooks through which the
// model tells a backend what changed. Exactly one backend is installed.
#pragma once

#include "platform/clipboard.h"
#include "platform/window.h"

#include <string>
#include <vector>

namespace pf {

enum class Icon { None, Information, Warning, Error, Question };
// RestoreLaterDiscard: "&Restore", "&Later", "&Discard", answered as kResYes,
// kResNo (also Escape) and kResDiscard. PasteSkipCancel: "&Paste anyway",
// "&Skip those", "Cancel", answered as kResYes, kResNo and kResCancel (also
// Escape).
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RestoreLaterDiscard, PasteSkipCancel };
enum : int { kResOk = 1, kResCancel = 2, kResYes = 6, kResNo = 7, kResDiscard = 12 };

struct FileFilter {
    std::string description; // "Scenerio"
    std::string pattern;     // "*.SCN", matched without regard to case
    // "SCN": while this filter is chosen, a save dialog adds it to a name
    // typed without an extension; empty for none.
    std::string extension{};
};

struct FileRequest {
    Win owner = 0;
    bool save = false;            // Save As dialog; otherwise Open
    std::vector<FileFilter> filters;
    int filter_index = 0;         // the pair chosen when the dialog opens
    std::string initial_dir;
    std::string proposed;         // text in the name box when it opens
    bool must_exist = false;      // file and path must exist (open)
    bool overwrite_prompt = false;// ask before replacing (save)
    bool hide_readonly = false;
    std::string chosen;           // full path, set when the user chose a file
};

// What changed in the model, for views.
// Place, Raise and Menu are dialogs' (their place, raising, menu check marks).
// SelectAll: the program selected the whole text of an edit box.
enum class Change { Text, Check, Enabled, Font, Focus, Caption, Place, Raise, Menu, SelectAll };
enum class Rows { Inserted, Removed, Changed };

class Backend {
public:
    // A view that goes first leaves its model, which then shows none.
    virtual ~Backend();

    // Views.
    virtual void on_create(Win dlg) { (void)dlg; }    // dialog and controls exist
    virtual void on_show(Win dlg) { (void)dlg; }      // after InitDialog
    virtual void on_destroy(Win dlg) { (void)dlg; }
    virtual void on_change(Win w, Change what) { (void)w; (void)what; }
    // The list's entries changed; when redraw is suspended the model calls
    // this only once, at resume.
    virtual void on_list_repaint(Win list) { (void)list; }
    // Rows `index` to index + count - 1 were inserted, removed or changed in
    // a list whose redraw is on. A view that cannot follow rows repaints.
    virtual void on_list_rows(Win list, Rows what, int index, int count) {
        (void)what; (void)index; (void)count;
        on_list_repaint(list);
    }
    virtual void on_list_select(Win list) { (void)list; }
    // The program asked for the entry to be scrolled into view.
    virtual void on_list_show(Win list, int index) { (void)list; (void)index; }
    virtual void on_modal(Win dlg, bool running) { (void)dlg; (void)running; }
    // The text or state of a menu item of the dialog changed.
    virtual void on_menu_item(Win dlg, int command) { (void)dlg; (void)command; }
    // The program's own items of a submenu changed (set_menu_entries).
    virtual void on_menu_entries(Win dlg, int submenu) { (void)dlg; (void)submenu; }
    // Canvas ctl must be drawn again: `area` in its pixels, or all of it.
    virtual void on_canvas(Win ctl, const PixelRect* area) { (void)ctl; (void)area; }

    // Services.
    virtual int message_box(Win owner, const std::string& text, const std::string& caption,
                            Icon icon, Buttons buttons) = 0;
    virtual bool file_dialog(FileRequest& req) = 0;
    virtual void show_cursor(Cursor c) = 0;
    virtual int screen_width() = 0;
    // The areas of the screens that windows may take (panels left out), the
    // primary one first.
    virtual std::vector<Place> screens() { return {{0, 0, screen_width(), screen_width() * 3 / 4}}; }
    // Puts dialog dlg beside its owner, where place_beside() says (the view
    // knows the frames' sizes), and tells the model the place.
    virtual void place_beside_owner(Win dlg) { (void)dlg; }
    virtual void help(const std::string& file, int command, long data) = 0;
    // A context menu at x,y of canvas ctl; the command chosen, 0 for none.
    virtual int popup_menu(Win ctl, int x, int y, const std::vector<PopupItem>& items) {
        (void)ctl, (void)x, (void)y, (void)items;
        return 0;
    }
    // Writes a PNG picture of canvas ctl: what it shows now, or (whole) all
    // of what it can show. False when it cannot.
    virtual bool save_canvas_image(Win ctl, const std::string& path, bool whole) {
        (void)ctl, (void)path, (void)whole;
        return false;
    }
    // Prints what canvas ctl can show, through the system's print dialog,
    // with `title` on each page. False when it was not printed.
    virtual bool print_canvas(Win ctl, const std::string& title) {
        (void)ctl, (void)title;
        return false;
    }

    // The clipboard (platform/clipboard.h). Without a system clipboard the
    // backend keeps what was put there itself.
    virtual void set_clipboard(const ClipData& data) { clip_ = data; }
    virtual ClipData clipboard() { return clip_; }

    // Blocks until the user gives input, which the backend queues with
    // post_input(). Returns false when no more input will ever come.
    virtual bool wait_input() = 0;
    // Queues with post_input() the input the user has given, and draws what
    // changed, without waiting: work on the window thread calls it between
    // its steps while a progress window shows.
    virtual void poll_input() {}

    // The model this backend shows; nullptr until installed.
    Model* model() const { return model_; }

private:
    friend void install_backend(Model& m, Backend* b);
    Model* model_ = nullptr;
    ClipData clip_;
};

// b shows model m from now on (not owned); nullptr leaves m without a view.
void install_backend(Model& m, Backend* b);
Backend* backend(const Model& m);
Backend* backend_of(Win w); // the backend of w's model; nullptr for none

// Convenience wrappers over the installed backend. The forms with a window
// use that window's model; without a backend they answer as Escape would.
int message_box(Model& m, Win owner, const std::string& text, const std::string& caption, Icon icon,
                Buttons buttons = Buttons::Ok);
int message_box(Win owner, const std::string& text, const std::string& caption, Icon icon,
                Buttons buttons = Buttons::Ok);
bool file_dialog(FileRequest& req); // the owner's model
int screen_width(Model& m);
std::vector<Place> screens(Model& m);
void place_beside_owner(Win dlg);
void help(Model& m, const std::string& file, int command, long data);
int popup_menu(Win ctl, int x, int y, const std::vector<PopupItem>& items);
bool save_canvas_image(Win ctl, const std::string& path, bool whole);
bool print_canvas(Win ctl, const std::string& title);

} // namespace pf
