// One open dialog of the window model as Qt widgets.
#pragma once

#include "platform/qt/client_area.h"
#include "platform/qt/cp1252_validator.h"
#include "platform/qt/dialog_style.h"
#include "platform/qt/dialog_window.h"
#include "platform/qt/entry_list.h"
#include "platform/qt/group_frame.h"
#include "platform/qt/model_buttons.h"
#include "platform/qt/view_support.h"
#include "platform/window.h"
#include "resources/templates.h"

#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QPointer>

#include <map>
#include <vector>

class QAction;
class QKeyEvent;
class QMenu;
class QMenuBar;

namespace pf {

class QtBackend;

class DialogView {
public:
    DialogView(QtBackend* backend, Win dlg, QWidget* owner);
    ~DialogView();

    Win dlg() const { return dlg_; }
    DialogWindow* window() const { return window_; }
    ClientArea* client() const { return client_; }
    res::Base base() const { return base_; }
    QWidget* widget(Win ctl) const;
    Win control_of(const QWidget* w) const;
    bool has(Win ctl) const { return widgets_.count(ctl) != 0; }
    EntryModel* entries(Win list) const;
    ModelList* list_view(Win list) const;

    // Widgets follow the model.
    void sync_all();
    void sync_text(Win ctl);
    void sync_check(Win ctl);
    void sync_enabled(Win ctl);
    void sync_font(Win ctl);
    void sync_caption();
    // Shows the model's selection; `scroll` brings its focus entry into view.
    void sync_list_selection(Win list, bool scroll = true);
    void sync_menu_item(int command);
    void sync_menu_entries(int submenu); // the program's own items of a submenu
    void sync_place();       // the window goes where the model says
    // Beside the owner's window, as place_beside() says; the model is told.
    void place_beside(const QWidget* owner);
    void sync_menu_checks(); // check marks of the menu's items
    void place(QWidget* owner);
    // Puts every control at its template place, moved and widened by the
    // template's Grow rules for the client area's size beyond the template's.
    void lay_out();
    // Whether the key is one of the menu's shortcuts.
    bool is_shortcut(const QKeyEvent* ev) const;
    // The command of the menu item the key chooses; 0 for none.
    int shortcut_command(const QKeyEvent* ev) const;

private:
    void build_menu(int number);
    QAction* add_menu_action(QMenu* into, QAction* before, int command, const QString& text);
    void show_list_selection(ModelList* v, EntryModel* model, Win list, bool scroll);
    QWidget* make_control(Win ctl, const res::Control& c);
    QWidget* make_list(Win ctl, const res::Control& c);

    QtBackend* backend_;
    Win dlg_;
    const res::Dialog* tmpl_;
    QFont font_;
    res::Base base_{};
    QPointer<DialogWindow> window_;
    ClientArea* client_ = nullptr;
    QMenuBar* menu_bar_ = nullptr;
    std::map<int, QAction*> actions_; // menu items by command
    QList<QKeySequence> shortcuts_;
    std::vector<std::pair<QKeySequence, int>> shortcut_commands_;
    std::map<int, QMenu*> submenus_;                  // by the submenu's id
    std::map<int, std::vector<QAction*>> own_actions_; // the program's items of each submenu
    std::map<int, QAction*> checkable_; // menu items with a check mark, by command
    std::map<Win, QWidget*> widgets_;
    std::map<const QWidget*, Win> controls_;
    std::map<Win, EntryModel*> entries_;
};

} // namespace pf
