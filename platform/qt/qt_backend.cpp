#include "platform/qt/qt_backend.h"

#include "os/cp1252.h"
#include "os/helpfile.h"
#include "platform/qt/canvas_widget.h"
#include "platform/qt/dialog_view.h"
#include "platform/qt/help_window.h"
#include "platform/qt/paint_hooks.h"
#include "resources/ids.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>

#include <cstdlib>
#include <optional>

namespace pf {

namespace {
// The exit code with which post() ends the input loop; any other code
// means the application is quitting.
constexpr int kInputPosted = 0x51D7;
} // namespace

// Marks the widgets' own signals while the backend changes them to follow
// the model, so that nothing is reported back as user input.
struct QtBackend::Sync {
    QtBackend* b;
    explicit Sync(QtBackend* backend) : b(backend) { ++b->syncing_; }
    ~Sync() { --b->syncing_; }
    Sync(const Sync&) = delete;
    Sync& operator=(const Sync&) = delete;
};

QtBackend::QtBackend() : start_folder_(current_folder()) {
    if (!qobject_cast<DialogStyle*>(QApplication::style()))
        QApplication::setStyle(new DialogStyle(QStyleFactory::create(QApplication::style()->name())));
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &QtBackend::focus_changed);
    const QPixmap ic = icon_pixmap(1);
    if (!ic.isNull()) QApplication::setWindowIcon(QIcon(ic));
    hooks_ = PaintHooks::from_environment(this);
}

QtBackend::~QtBackend() {
    hooks_.reset();
    help_.reset();
    if (qApp) qApp->removeEventFilter(this);
    // Later dialogs first: they are the ones owned by the earlier.
    while (!views_.empty()) views_.erase(std::prev(views_.end()));
    if (busy_) QGuiApplication::restoreOverrideCursor();
}

DialogView* QtBackend::view_of_dialog(Win dlg) const {
    auto it = views_.find(dlg);
    return it == views_.end() ? nullptr : it->second.get();
}

DialogView* QtBackend::view_of_control(Win ctl) const {
    DialogView* v = view_of_dialog(parent_of(ctl));
    return v && v->has(ctl) ? v : nullptr;
}

QWidget* QtBackend::window_of(Win dlg) const {
    DialogView* v = view_of_dialog(dlg);
    return v ? v->window() : nullptr;
}

QWidget* QtBackend::client_of(Win dlg) const {
    DialogView* v = view_of_dialog(dlg);
    return v ? v->client() : nullptr;
}

QWidget* QtBackend::widget_of(Win ctl) const {
    DialogView* v = view_of_control(ctl);
    return v ? v->widget(ctl) : nullptr;
}

res::Base QtBackend::base_units(Win dlg) const {
    DialogView* v = view_of_dialog(dlg);
    return v ? v->base() : res::Base{0, 0};
}

int QtBackend::list_refreshes(Win list) const {
    DialogView* v = view_of_control(list);
    EntryModel* m = v ? v->entries(list) : nullptr;
    return m ? m->refreshes() : 0;
}

Win QtBackend::control_at(QWidget* w) const {
    if (!w) return 0;
    for (auto& [dlg, v] : views_)
        if (Win c = v->control_of(w)) return c;
    return 0;
}

// ---- views -----------------------------------------------------------------

void QtBackend::on_create(Win dlg) {
    if (view_of_dialog(dlg) || !template_of(dlg)) return;
    Sync s(this);
    views_[dlg] = std::make_unique<DialogView>(this, dlg, window_of(owner_of(dlg)));
}

void QtBackend::on_show(Win dlg) {
    if (!view_of_dialog(dlg)) on_create(dlg);
    DialogView* v = view_of_dialog(dlg);
    if (!v) return;
    {
        Sync s(this);
        v->sync_all();
        v->window()->show();
        v->window()->raise();
        v->window()->activateWindow();
    }
    apply_focus();
    // A window without owner (the main window) paints before the program
    // goes on, so that it shows finished before any dialog opens over it.
    if (!owner_of(dlg)) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtBackend::on_destroy(Win dlg) {
    auto it = views_.find(dlg);
    if (it == views_.end()) return;
    Sync s(this);
    views_.erase(it);
}

void QtBackend::on_change(Win w, Change what) {
    Sync s(this);
    if (DialogView* v = view_of_dialog(w)) {
        // A dialog's own enabled state is shown by Qt's window modality.
        if (what == Change::Caption || what == Change::Text) v->sync_caption();
        if (what == Change::Focus) apply_focus();
        if (what == Change::Place) v->sync_place();
        if (what == Change::Menu) v->sync_menu_checks();
        if (what == Change::Raise && v->window()->isVisible()) {
            v->window()->showNormal();
            v->window()->raise();
            v->window()->activateWindow();
        }
        return;
    }
    DialogView* v = view_of_control(w);
    if (!v) return;
    switch (what) {
    case Change::Text:
    case Change::Caption: v->sync_text(w); break;
    case Change::Check: v->sync_check(w); break;
    case Change::Enabled: v->sync_enabled(w); break;
    case Change::Font: v->sync_font(w); break;
    case Change::Focus: apply_focus(); break;
    case Change::SelectAll:
        if (auto* e = qobject_cast<QLineEdit*>(widget_of(w))) e->selectAll();
        break;
    case Change::Place:
    case Change::Raise:
    case Change::Menu: break; // dialogs' only
    }
}

void QtBackend::on_list_repaint(Win list) {
    // Refill the view once when control returns to the event loop, however
    // many entries changed before.
    dirty_lists_.insert(list);
    if (flush_queued_) return;
    flush_queued_ = true;
    QMetaObject::invokeMethod(this, [this] { flush_lists(); }, Qt::QueuedConnection);
}

namespace {
constexpr int kRowBurst = 256;
} // namespace

void QtBackend::on_list_rows(Win list, Rows what, int index, int count) {
    if (dirty_lists_.count(list)) return; // the refill to come shows these rows too
    DialogView* v = view_of_control(list);
    EntryModel* m = v ? v->entries(list) : nullptr;
    if (!m) return;
    if (what == Rows::Changed && count > 0) {
        // A changed row leaves the selection as it is; the view hears of it
        // with the other rows changed before control returns to Qt.
        auto [it, fresh] = changed_rows_.try_emplace(list, index, index + count - 1);
        if (!fresh) {
            it->second.first = std::min(it->second.first, index);
            it->second.second = std::max(it->second.second, index + count - 1);
        }
        queue_changed_flush();
        return;
    }
    if (++row_burst_[list] > kRowBurst) {
        // Many rows come or go at once (Del Units, Paste, their undo): the
        // view is refilled once, as after a refill of the list.
        changed_rows_.erase(list);
        on_list_repaint(list);
        return;
    }
    queue_changed_flush();
    flush_changed(list); // before the rows shift
    Sync s(this);
    m->rows(what, index, count);
    v->sync_list_selection(list, false); // entries changed, not the selection: the view stays put
}

void QtBackend::flush_changed(Win list) {
    auto it = changed_rows_.find(list);
    if (it == changed_rows_.end()) return;
    const auto [first, last] = it->second;
    changed_rows_.erase(it);
    DialogView* v = dirty_lists_.count(list) ? nullptr : view_of_control(list);
    EntryModel* m = v ? v->entries(list) : nullptr;
    if (!m) return;
    Sync s(this);
    m->rows(Rows::Changed, first, last - first + 1);
}

void QtBackend::queue_changed_flush() {
    if (changed_queued_) return;
    changed_queued_ = true;
    QMetaObject::invokeMethod(this, [this] { flush_all_changed(); }, Qt::QueuedConnection);
}

void QtBackend::flush_all_changed() {
    changed_queued_ = false;
    row_burst_.clear();
    while (!changed_rows_.empty()) flush_changed(changed_rows_.begin()->first);
}

void QtBackend::flush_lists() {
    flush_queued_ = false;
    const std::set<Win> lists = std::move(dirty_lists_);
    dirty_lists_.clear();
    Sync s(this);
    for (Win list : lists) {
        DialogView* v = view_of_control(list);
        EntryModel* m = v ? v->entries(list) : nullptr;
        if (!m) continue;
        m->refresh();
        v->sync_list_selection(list);
        if (auto it = pending_show_.find(list); it != pending_show_.end()) {
            if (ModelList* lv = v->list_view(list); lv && it->second < m->rowCount())
                lv->scrollTo(m->index(it->second));
            pending_show_.erase(it);
        }
    }
}

void QtBackend::on_list_show(Win list, int index) {
    if (dirty_lists_.count(list)) {
        pending_show_[list] = index; // the refill comes first
        return;
    }
    DialogView* v = view_of_control(list);
    ModelList* lv = v ? v->list_view(list) : nullptr;
    if (!lv || index >= lv->model()->rowCount()) return;
    Sync s(this);
    lv->scrollTo(lv->model()->index(index, 0));
}

void QtBackend::on_list_select(Win list) {
    if (dirty_lists_.count(list)) return; // the refill shows the selection
    DialogView* v = view_of_control(list);
    if (!v) return;
    Sync s(this);
    v->sync_list_selection(list);
}

void QtBackend::on_modal(Win dlg, bool running) {
    DialogView* v = view_of_dialog(dlg);
    if (!v || !running) return;
    QWidget* w = v->window();
    if (w->windowModality() == Qt::ApplicationModal) return;
    Sync s(this);
    const bool shown = w->isVisible();
    if (shown) w->hide(); // modality takes effect only when the window is shown again
    w->setWindowModality(Qt::ApplicationModal);
    if (shown) {
        w->show();
        w->raise();
        w->activateWindow();
    }
    apply_focus();
}

void QtBackend::on_menu_item(Win dlg, int command) {
    if (DialogView* v = view_of_dialog(dlg)) v->sync_menu_item(command);
}

void QtBackend::on_menu_entries(Win dlg, int submenu) {
    if (DialogView* v = view_of_dialog(dlg)) v->sync_menu_entries(submenu);
}

void QtBackend::on_canvas(Win ctl, const PixelRect* area) {
    if (auto* c = qobject_cast<CanvasWidget*>(widget_of(ctl))) c->invalidate(area);
}

int QtBackend::popup_menu(Win ctl, int x, int y, const std::vector<PopupItem>& items) {
    auto* c = qobject_cast<CanvasWidget*>(widget_of(ctl));
    if (!c || items.empty()) return 0;
    QMenu menu(c);
    for (const PopupItem& it : items) {
        QAction* a = menu.addAction(QString::fromStdString(cp1252_to_utf8(it.text)));
        a->setData(it.command);
        a->setEnabled(it.enabled);
    }
    QAction* chosen = menu.exec(c->viewport()->mapToGlobal(QPoint(x, y)));
    return chosen ? chosen->data().toInt() : 0;
}

bool QtBackend::print_canvas(Win ctl, const std::string& title) {
    auto* c = qobject_cast<CanvasWidget*>(widget_of(ctl));
    return c && c->print(title);
}

bool QtBackend::save_canvas_image(Win ctl, const std::string& path, bool whole) {
    auto* c = qobject_cast<CanvasWidget*>(widget_of(ctl));
    return c && c->save_image(QString::fromLocal8Bit(path.data(), qsizetype(path.size())), whole);
}

void QtBackend::apply_focus() {
    QWidget* w = model() ? widget_of(focus(*model())) : nullptr;
    if (!w || w == QApplication::focusWidget()) return;
    Sync s(this);
    if (w->window()->isVisible() && !w->window()->isActiveWindow()) w->window()->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
}

void QtBackend::focus_changed(QWidget* old_w, QWidget* now_w) {
    (void)old_w;
    if (syncing()) return;
    const Win ctl = control_at(now_w);
    if (!ctl || !model() || ctl == focus(*model())) return;
    QMsg m;
    m.kind = QKind::Focus;
    m.target = parent_of(ctl);
    m.ctl = ctl;
    post(std::move(m));
}

// ---- input -----------------------------------------------------------------

void QtBackend::post(QMsg m) {
    if (!model()) return;
    post_input(*model(), std::move(m));
    posted_ = true;
    if (loop_) loop_->exit(kInputPosted);
}

// Keys travel up the parents when a widget ignores them: each is taken once, at its first receiver.
QWidget* QtBackend::first_key_receiver() const {
    return QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
}

// In a window whose template gives it its owner's keys, a shortcut of the
// owner's menu chooses the owner's item, as it would in the owner (a greyed
// one does nothing). `press`: the key is pressed now, not only offered.
bool QtBackend::owner_shortcut(QWidget* w, const QKeyEvent* ev, bool press) {
    if (!w) return false;
    for (auto& [d, v] : views_) {
        if (w->window() != v->window()) continue;
        const res::Dialog* t = template_of(d);
        if (!t || !(t->style & res::kOwnerKeys)) return false;
        const Win owner = owner_of(d);
        DialogView* ov = view_of_dialog(owner);
        const int command = ov ? ov->shortcut_command(ev) : 0;
        if (!command) return false;
        if (press && w == first_key_receiver() && menu_item_enabled(owner, command)) {
            QMsg m;
            m.kind = QKind::Command;
            m.target = owner;
            m.id = command;
            post(std::move(m));
        }
        return true;
    }
    return false;
}

namespace {

// The keys a dialog of res::kStepKeys takes from its edit boxes as well.
std::optional<Key> step_key(Win dlg, int qt_key, bool shift) {
    const res::Dialog* t = template_of(dlg);
    if (!t || !(t->style & res::kStepKeys)) return std::nullopt;
    switch (qt_key) {
    case Qt::Key_Up: return shift ? Key::ShiftUp : Key::Up;
    case Qt::Key_Down: return shift ? Key::ShiftDown : Key::Down;
    case Qt::Key_Left: return shift ? Key::ShiftLeft : Key::Left;
    case Qt::Key_Right: return shift ? Key::ShiftRight : Key::Right;
    case Qt::Key_Plus:
    case Qt::Key_Equal: return Key::Plus; // + unshifted on most keyboards
    case Qt::Key_Minus: return Key::Minus;
    default: return std::nullopt;
    }
}

// Cut, Copy and Paste keys in an edit box that can be typed into edit its
// own text, as they would without a menu.
bool edits_own_text(QWidget* w, int command) {
    if (command != ids::kCmdCut && command != ids::kCmdCopy && command != ids::kCmdPaste) return false;
    const auto* edit = qobject_cast<QLineEdit*>(w);
    return edit && (!edit->isReadOnly() || command == ids::kCmdCopy);
}

} // namespace

bool QtBackend::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::ShortcutOverride || ev->type() == QEvent::KeyPress) {
        // A menu's shortcut keys belong to the menu in every control of its
        // window: an edit box does not take Ctrl+Z for its own undo there, and
        // a greyed item's key does nothing. Cut, Copy and Paste stay the edit
        // box's.
        auto* w = qobject_cast<QWidget*>(obj);
        const auto* ke = static_cast<QKeyEvent*>(ev);
        for (auto& [d, v] : views_)
            if (w && w->window() == v->window() && v->is_shortcut(ke))
                return !edits_own_text(w, v->shortcut_command(ke));
        for (auto& [d, v] : views_)
            if (w && w->window() == v->window()) {
                const Win owner = owner_of(d);
                const DialogView* ov = owner ? view_of_dialog(owner) : nullptr;
                if (ov && edits_own_text(w, ov->shortcut_command(ke))) return false;
            }
        if (owner_shortcut(w, static_cast<QKeyEvent*>(ev), ev->type() == QEvent::KeyPress)) return true;
    }
    if (ev->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w || w != first_key_receiver()) return false;

    // Keys for a control of ours, or for a dialog with no control focused;
    // the menu bar and other windows keep their own keys.
    Win ctl = control_at(w);
    Win dlg = ctl ? parent_of(ctl) : 0;
    if (!dlg) {
        for (auto& [d, v] : views_)
            if (v->window() == w || v->client() == w) dlg = d;
        if (!dlg) return false;
    }
    const auto* ke = static_cast<QKeyEvent*>(ev);
    const Qt::KeyboardModifiers mods = ke->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods == Qt::AltModifier && !ke->text().isEmpty() && ke->text().at(0).isPrint()) {
        // Alt+letter is a menu mnemonic: the menu bar takes those it has
        // before the key gets here; any other is no text for a box.
        return true;
    }
    if (mods != Qt::NoModifier) return false;
    const res::Control* c = ctl ? control_template(ctl) : nullptr;
    const bool shift = ke->modifiers() & Qt::ShiftModifier;
    if (const std::optional<Key> step = step_key(dlg, ke->key(), shift)) {
        QMsg m;
        m.kind = QKind::Key;
        m.target = dlg;
        m.ctl = ctl;
        m.key = *step;
        post(std::move(m));
        return true;
    }
    Key key;
    switch (ke->key()) {
    case Qt::Key_Tab: key = (ke->modifiers() & Qt::ShiftModifier) ? Key::BackTab : Key::Tab; break;
    case Qt::Key_Backtab: key = Key::BackTab; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: key = Key::Enter; break;
    case Qt::Key_Escape: key = Key::Escape; break;
    case Qt::Key_Up: key = Key::Up; break;
    case Qt::Key_Down: key = Key::Down; break;
    case Qt::Key_Left: key = Key::Left; break;
    case Qt::Key_Right: key = Key::Right; break;
    case Qt::Key_F3: key = shift ? Key::ShiftF3 : Key::F3; break;
    case Qt::Key_Delete:
        // Edit boxes keep Delete for their text.
        if (!c || c->kind != res::Kind::List) return false;
        key = Key::Delete;
        break;
    default: return false;
    }
    if (key == Key::Up || key == Key::Down || key == Key::Left || key == Key::Right) {
        // Edit boxes and lists use the arrows themselves; between buttons they
        // are the dialog's keyboard handling.
        if (c && c->kind != res::Kind::Button && c->kind != res::Kind::Radio && c->kind != res::Kind::Check)
            return false;
    }
    QMsg m;
    m.kind = QKind::Key;
    m.target = dlg;
    m.ctl = ctl;
    m.key = key;
    post(std::move(m));
    return true;
}

void QtBackend::wake() {
    posted_ = true;
    if (loop_) loop_->exit(kInputPosted);
}

void QtBackend::call_from_loop(std::function<void()> fn) {
    if (fn) calls_.push_back(std::move(fn));
    wake();
}

void QtBackend::bring_to_front(Win dlg) {
    QWidget* w = window_of(dlg);
    if (!w) return;
    if (w->isMinimized()) w->showNormal();
    w->raise();
    w->activateWindow();
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != w) {
        modal->raise();
        modal->activateWindow();
    }
}

void QtBackend::begin_ending() {
    ending_ = true;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
}

bool QtBackend::wait_input() {
    // Calls from outside run here, between two messages of the model.
    if (!calls_.empty()) {
        std::vector<std::function<void()>> calls = std::move(calls_);
        calls_.clear();
        for (auto& fn : calls) fn();
        posted_ = false;
        return true;
    }
    if (quit_) return false;
    if (posted_) {
        posted_ = false;
        return true;
    }
    QEventLoop loop;
    loop_ = &loop;
    while (!posted_ && !quit_) {
        if (loop.exec() != kInputPosted) quit_ = true;
    }
    loop_ = nullptr;
    if (!calls_.empty()) return wait_input();
    // Input that came with the quit is still handed on; the next call says no more.
    const bool got = posted_;
    posted_ = false;
    return got;
}

void QtBackend::poll_input() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // An end request stops the work: its window closes as Cancel would.
    if (ending_ && model()) close_modal_dialogs(*model());
}

std::vector<Place> QtBackend::screens() { return screen_areas(); }

void QtBackend::place_beside_owner(Win dlg) {
    DialogView* v = view_of_dialog(dlg);
    DialogView* owner = view_of_dialog(owner_of(dlg));
    if (v && owner) v->place_beside(owner->window());
}

int QtBackend::screen_width() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 1024;
}

void QtBackend::show_cursor(Cursor c) {
    if (c == Cursor::Wait) {
        if (!busy_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        busy_ = true;
    } else if (busy_) {
        QGuiApplication::restoreOverrideCursor();
        busy_ = false;
    }
}

} // namespace pf
