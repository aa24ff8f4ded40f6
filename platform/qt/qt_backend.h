// The Qt 6 Widgets backend: every open dialog of the window model is shown as
// a top-level widget with one child widget per control, placed by converting
// the template's dialog units with the dialog font's base units. User actions
// become input messages for the model; the model's hooks keep the widgets in
// step with it.
//
// Hooks for scripts and benchmarks, off unless the environment asks for
// them, are in paint_hooks.h.
#pragma once

#include "platform/backend.h"
#include "resources/templates.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <set>
#include <vector>

class QEventLoop;
class QKeyEvent;
class QWidget;

namespace pf {

class CanvasWidget;
class DialogView;
class EntryModel;
class QtBackend;

// Makes the view of a canvas control (its widget on `parent`).
using CanvasFactory = std::function<CanvasWidget*(QtBackend* backend, Win dlg, Win ctl, QWidget* parent)>;
class HelpWindow;
class PaintHooks;

class QtBackend : public QObject, public Backend {
    Q_OBJECT
public:
    QtBackend();
    ~QtBackend() override;

    // Views.
    void on_create(Win dlg) override;
    void on_show(Win dlg) override;
    void on_destroy(Win dlg) override;
    void on_change(Win w, Change what) override;
    void on_list_repaint(Win list) override;
    void on_list_rows(Win list, Rows what, int index, int count) override;
    void on_list_select(Win list) override;
    void on_list_show(Win list, int index) override;
    void on_modal(Win dlg, bool running) override;
    void on_menu_item(Win dlg, int command) override;
    void on_menu_entries(Win dlg, int submenu) override;
    void on_canvas(Win ctl, const PixelRect* area) override;

    // Services.
    int message_box(Win owner, const std::string& text, const std::string& caption, Icon icon,
                    Buttons buttons) override;
    bool file_dialog(FileRequest& req) override;
    void show_cursor(Cursor c) override;
    int screen_width() override;
    std::vector<Place> screens() override;
    void place_beside_owner(Win dlg) override;
    void help(const std::string& file, int command, long data) override;
    void set_clipboard(const ClipData& data) override;
    ClipData clipboard() override;
    int popup_menu(Win ctl, int x, int y, const std::vector<PopupItem>& items) override;
    bool save_canvas_image(Win ctl, const std::string& path, bool whole) override;
    bool print_canvas(Win ctl, const std::string& title) override;
    bool wait_input() override;
    void poll_input() override;

    // The view code of canvas controls; without one a canvas stays blank.
    void set_canvas_factory(CanvasFactory f) { canvas_factory_ = std::move(f); }
    const CanvasFactory& canvas_factory() const { return canvas_factory_; }

    // For tests and screenshots.
    QWidget* window_of(Win dlg) const;       // the dialog's top-level widget
    QWidget* client_of(Win dlg) const;       // the widget the controls sit on
    QWidget* widget_of(Win ctl) const;       // the control's widget
    res::Base base_units(Win dlg) const;     // {0, 0} for an unknown dialog
    int list_refreshes(Win list) const;      // times the list view was refilled
    void flush_lists();                      // refills the lists whose entries changed
    // Changed rows are told to a list's view once when control returns to
    // the event loop (a command that rewrites 10^5 entries measures and
    // draws once), or before rows come or go there.
    void flush_changed(Win list);
    void flush_all_changed();
    void queue_changed_flush();
    // Draws every visible top-level window at its place into one PNG.
    bool save_screenshot(const QString& path) const;
    HelpWindow* help_window() const { return help_.get(); } // nullptr until help was asked for
    // The folder the program was started from, where help is looked for
    // last; the current folder when the backend was made, until set.
    void set_start_folder(std::string folder) { start_folder_ = std::move(folder); }

    // Requests from outside the program (another copy, a signal).
    void wake();                                   // the model looks at its queue again
    // Runs fn from the model's loop, also while a modal dialog runs.
    void call_from_loop(std::function<void()> fn);
    void bring_to_front(Win dlg);                  // and the modal dialog over it, if any
    // The program is being ended: Qt's own dialogs close, and message boxes
    // and file dialogs from now on answer at once as Escape would.
    void begin_ending();

    // Called by the views: user input for the model.
    void post(QMsg m);
    bool syncing() const { return syncing_ > 0; }
    Win control_at(QWidget* w) const;        // control whose widget is w or holds w; 0 if none

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    struct Sync;
    DialogView* view_of_dialog(Win dlg) const;
    QWidget* first_key_receiver() const;
    bool owner_shortcut(QWidget* w, const QKeyEvent* ev, bool press);
    DialogView* view_of_control(Win ctl) const;
    void apply_focus();
    void focus_changed(QWidget* old_w, QWidget* now_w);

    std::map<Win, std::unique_ptr<DialogView>> views_;
    std::unique_ptr<HelpWindow> help_;
    std::unique_ptr<PaintHooks> hooks_;
    std::vector<std::function<void()>> calls_;
    bool ending_ = false;
    std::set<Win> dirty_lists_;
    std::map<Win, int> pending_show_; // entry to scroll into view once the list is refilled
    bool flush_queued_ = false;
    std::map<Win, std::pair<int, int>> changed_rows_; // first and last row changed, per list
    bool changed_queued_ = false;
    // Rows that came or went per list since control last returned to Qt:
    // past kRowBurst the list is refilled once instead.
    std::map<Win, int> row_burst_;
    int syncing_ = 0;
    bool posted_ = false;
    bool quit_ = false;
    QEventLoop* loop_ = nullptr;
    bool busy_ = false;
    CanvasFactory canvas_factory_;
    std::string start_folder_;
};

// Draws the windows, each with a plain caption strip, at their places
// into one PNG (windows here have no frame of their own to show).
bool save_windows_picture(const std::vector<QWidget*>& windows, const QString& path);

// Qt name filters ("Scenerio (*.[sS][cC][nN])") for the request's filters:
// patterns match without regard to letter case, and "*.*" matches every name.
QStringList qt_name_filters(const std::vector<FileFilter>& filters);

} // namespace pf
