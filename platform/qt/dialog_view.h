// One open dialog of the window model as Qt widgets.
#pragma once

#include "platform/backend.h"
#include "platform/qt/uniform_list.h"
#include "platform/window.h"
#include "resources/templates.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QValidator>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QAction;
class QKeyEvent;
class QMenu;
class QMenuBar;

namespace pf {

class QtBackend;

// Reads the entries of a list control from the model as the view asks for
// them: no item is held per entry, so a list of 10^6 entries costs nothing
// here. Changes come row by row (rows()); refresh() takes the whole list
// again after a refill.
class EntryModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit EntryModel(Win list, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void refresh();
    // The text of the longest entry seen since the last refresh: the view
    // scrolls sideways as far as it reaches.
    const QString& widest() const { return widest_; }
    // Rows index..index+count-1 were inserted, removed or changed.
    void rows(Rows what, int index, int count);
    int refreshes() const { return refreshes_; }
    Win list() const { return list_; }

private:
    void take_widest(int index, int count); // the longest of these rows, when longer
    void take_widest_of_all();

    Win list_;
    int rows_ = 0;
    int refreshes_ = 0;
    QString widest_;
    std::size_t widest_bytes_ = 0;
};

// Sizes each entry of a list as wide as its widest: the view lays every
// entry out at the size of the first, so the sideways scroll must reach
// the end of the longest one.
class EntryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    EntryDelegate(const EntryModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const EntryModel* model_;
};

// A list whose selection is the model's. In an extended list the user's
// clicks, drags and keys go to the model as picks with their mode (Ctrl
// toggles, Shift takes a range), and the view only shows what the model
// answers; a plain list reports its current entry. Taking the focus changes
// nothing: the view keeps the model's current entry, or none.
class ModelList : public UniformList {
    Q_OBJECT
public:
    ModelList(QtBackend* backend, Win dlg, Win ctl, bool extended, QWidget* parent);
    Win control() const { return ctl_; }
    bool extended() const { return extended_; }
    // A press on an entry and the pointer taken out of the list with the
    // button held drags the entry (kEntryMime) onto a canvas.
    void set_drag_out(bool on) { drag_out_ = on; }
    bool focusing() const { return focusing_; }
    // Shows the model's selection again (set by the dialog's view).
    std::function<void()> resync;
    // Whether the model's selection of `row` answers a press of the mouse on
    // it; such a row is on view already, and scrolling would move another
    // row under the pointer before a second click. Asked once per answer.
    bool answers_press(int row);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* ev = nullptr) const override;
    void mousePressEvent(QMouseEvent* ev) override;
    void mouseMoveEvent(QMouseEvent* ev) override;
    void mouseReleaseEvent(QMouseEvent* ev) override;
    void mouseDoubleClickEvent(QMouseEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;
    void focusInEvent(QFocusEvent* ev) override;

private:
    void pick(int row, int mode);
    void press(QMouseEvent* ev);
    void drag_out(int row);

    QtBackend* backend_;
    Win dlg_, ctl_;
    bool extended_;
    bool focusing_ = false;
    int drag_row_ = -1;  // row last picked while the button is held; -1 when not held
    int drag_mode_ = 0;
    int pressed_row_ = -1; // row the last press was on, until the model answers
    bool drag_out_ = false;
    int press_row_ = -1;   // row under the press while the button is held; -1 when none
};

// What a list's entry dragged out carries: "PID LIST ROW" in decimal, the
// process, the list control and the entry; a drop takes only its own
// process's entries.
inline constexpr char kEntryMime[] = "application/x-quillmoor-entry";

// Refuses a user's edit that leaves a character with no Windows-1252 byte,
// with a beep and a tip at the box saying why; line breaks become blanks.
class Cp1252Validator : public QValidator {
    Q_OBJECT
public:
    Cp1252Validator(QtBackend* backend, QWidget* box) : QValidator(box), backend_(backend), box_(box) {}
    State validate(QString& input, int& pos) const override;

private:
    QtBackend* backend_;
    QWidget* box_;
};

// The style elements that draw a radio button or a check box.
struct ButtonLook {
    QStyle::SubElement indicator;
    QStyle::PrimitiveElement indicator_shape;
    QStyle::ControlElement label;
    QStyle::SubElement contents;
};

// Paints a radio button or check box with its text on the left and the
// indicator at the right end, as the text-left style asks.
void paint_text_left(QAbstractButton* b, const ButtonLook& look);

// Radio buttons and check boxes whose check state only the model changes:
// a click is reported, and the model's answer shows. With the text on the
// left, a click anywhere on the control is a click on it.
template <class Button>
class ModelButton : public Button {
public:
    ModelButton(const QString& text, bool text_left, const ButtonLook& look, QWidget* parent)
        : Button(text, parent), text_left_(text_left), look_(look) {}
    bool text_left() const { return text_left_; }
    const ButtonLook& look() const { return look_; }
    QStyleOptionButton option() const {
        QStyleOptionButton o;
        this->initStyleOption(&o);
        return o;
    }

protected:
    void nextCheckState() override {}
    void paintEvent(QPaintEvent* ev) override {
        if (!text_left_) return Button::paintEvent(ev);
        paint_text_left(this, look_);
    }
    bool hitButton(const QPoint& pos) const override {
        return text_left_ ? this->rect().contains(pos) : Button::hitButton(pos);
    }

private:
    bool text_left_;
    ButtonLook look_;
};

class ModelRadio : public ModelButton<QRadioButton> {
    Q_OBJECT
public:
    ModelRadio(const QString& text, bool text_left, QWidget* parent);
};

class ModelCheck : public ModelButton<QCheckBox> {
    Q_OBJECT
public:
    ModelCheck(const QString& text, bool text_left, QWidget* parent);
};

// A group box drawn as a dialog's: one line round the group, broken by the
// title near its top left corner.
class GroupFrame : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* ev) override;
};

// The application style with the indicator sizes and spacing of dialog
// controls, so that labels keep the room their templates give them.
class DialogStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric m, const QStyleOption* opt = nullptr,
                    const QWidget* w = nullptr) const override;
    // Styles show the focus mark only after the focus moved by key; dialog
    // controls show it however the focus came.
    void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p,
                     const QWidget* w = nullptr) const override;
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w = nullptr) const override;
    // The menu bar's extension arrow is drawn here: the style would read it
    // from an image file, which loads every image plugin at start-up.
    QIcon standardIcon(StandardPixmap sp, const QStyleOption* opt = nullptr,
                       const QWidget* w = nullptr) const override;
};

// The top-level window: a close request goes to the model, which decides.
class DialogWindow : public QWidget {
    Q_OBJECT
public:
    DialogWindow(QtBackend* backend, Win dlg, QWidget* parent, Qt::WindowFlags flags);

protected:
    void closeEvent(QCloseEvent* ev) override;
    // Where the user puts the window is noted in the model.
    void moveEvent(QMoveEvent* ev) override;
    void resizeEvent(QResizeEvent* ev) override;

private:
    void note_place();
    QtBackend* backend_;
    Win dlg_;
};

// The client area the controls sit on; a left click on it (labels, frames
// and icons let clicks through) goes to the model in dialog units.
//
// The dialog font may be wider than the one the templates were laid out in,
// so a label's or button's text can be longer than its control. Where the
// template leaves the space to the right of such a control empty, the client
// area draws the rest of the text there, and a click on it is a click on the
// button; the control itself keeps its template place and size.
class ClientArea : public QWidget {
    Q_OBJECT
public:
    ClientArea(QtBackend* backend, Win dlg, res::Base base, QWidget* parent);
    // Text of w may run on up to x = right (exclusive, client pixels).
    void allow_overflow(QWidget* w, int right) { overflow_.push_back({w, right}); }
    // Client pixels where the text of w runs on beyond the part w draws;
    // empty when w draws all of it.
    QRect overflow_rect(const QWidget* w) const;
    // The text or look of w changed: its run-on space is drawn again.
    void redraw_run_on(const QWidget* w);
    // Called when the client area changes size (set by the dialog's view).
    std::function<void()> resized;

protected:
    void mousePressEvent(QMouseEvent* ev) override;
    void paintEvent(QPaintEvent* ev) override;
    void resizeEvent(QResizeEvent* ev) override;

private:
    struct Overflow {
        QWidget* w;
        int right;
    };
    QRect overflow_rect(const Overflow& o) const;

    QtBackend* backend_;
    Win dlg_;
    res::Base base_;
    std::vector<Overflow> overflow_;
};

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

// Captions and message texts often hold a path, whose bytes are the file
// system's (UTF-8 here) rather than Windows-1252: text that is valid UTF-8
// with bytes above 127 is shown as UTF-8, anything else as Windows-1252.
QString caption_text(const std::string& bytes);
// The dialog font of a template: its face when this system has it, else a
// sans-serif face of the same point size.
QFont dialog_font(const res::Dialog& d);
// Dialog base units of a font: the average width of the letters a-z and A-Z,
// and the character height.
res::Base base_units(const QFont& f);
// The font a FontDesc asks for; height is the character cell height in pixels.
QFont font_from_desc(const FontDesc& d);
// Icon 1 and its kin as a pixmap; a null pixmap when there is none.
QPixmap icon_pixmap(int number);
// The largest inside a window may have on the screen that shows `near`
// (else on the primary screen), its frame allowed for.
QSize screen_room(const QWidget* near);
// The screens' available areas, the primary first.
std::vector<Place> screen_areas();

} // namespace pf
