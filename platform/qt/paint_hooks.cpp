// The paint hooks. A window counts as painted once a paint event for it or
// one of its children has been handled; the picture is taken from the
// loop's next turn, after that paint has ended.
#include "platform/qt/paint_hooks.h"

#include "platform/qt/canvas_widget.h"
#include "platform/qt/help_window.h"
#include "platform/qt/qt_backend.h"
#include "resources/ids.h"
#include "resources/templates.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace pf {

namespace {

// The most recent open dialog of template tmpl in the backend's model.
Win open_dialog(const QtBackend* backend, int tmpl) {
    return backend->model() ? find_dialog(*backend->model(), tmpl) : Win();
}

constexpr int kTick = 10;      // ms between looks at how far start-up has come
constexpr int kGiveUp = 3000;  // ticks: 30 s

// One picture that can be asked for, and how to reach its window. A menu is tried first, then a
// list, then the command. The main window and the About box need none of them, because step()
// takes their pictures before it opens anything.
struct Target {
    const char* name;
    int tmpl;    // the model's dialog; 0 for the help window and Qt's file dialogs
    int command; // the command that opens it; 0 when a double-click does
    int list;    // the list whose first entry is double-clicked
    const char* menu = nullptr; // the main window with this menu of its bar open
    int units = 0; // the first this many units are selected before the command
};
using namespace ids;
constexpr Target kTargets[] = {
    {"main", kTmplMain, 0, 0},
    {"about", kTmplAbout, 0, 0},
    {"unitedit", kTmplUnitEdit, 0, kIdUnits},
    {"editunits", res::kUnitsEditTemplate, kCmdEditUnits, 0, nullptr, 3},
    {"reserves", kTmplReserve, 0, kIdReserves},
    {"victory", kTmplVictory, kCmdVictory, 0},
    {"objectives", kTmplObj, kCmdObjectives, 0},
    {"find", ids::kTmplFind, kCmdFind, 0},
    {"help", 0, kCmdHelp, 0},
    {"open", 0, kCmdOpen, 0},
    {"saveas", 0, kCmdSaveAs, 0},
    {"changeoob", 0, kCmdChangeOob, 0},
    {"check", kTmplCheck, kCmdCheck, 0},
    {"changes", kTmplChanges, kCmdChanges, 0},
    {"map", res::kMapTemplate, kCmdMap, 0},
    {"menu-file", kTmplMain, 0, 0, "File"},
    {"menu-edit", kTmplMain, 0, 0, "Edit"},
    {"menu-view", kTmplMain, 0, 0, "View"},
    {"menu-help", kTmplMain, 0, 0, "Help"},
};
// The names for callers of window_names(), ended by nullptr so that no count is needed. Nothing
// ties them to kTargets: a new target goes into both.
constexpr const char* kNames[] = {"main", "about",  "unitedit", "editunits", "reserves", "victory",  "objectives",
                                  "find", "help",   "open",     "saveas",   "changeoob", "check",
                                  "changes", "map", "menu-file", "menu-edit", "menu-view", "menu-help", nullptr};

// Gives nullptr for an unknown name. The methods below use the result unchecked, because
// from_environment() refuses an unknown name when a picture is asked for, and without a picture no
// step runs.
const Target* target_named(const QString& name) {
    for (const Target& t : kTargets)
        if (name == QLatin1String(t.name)) return &t;
    return nullptr;
}

} // namespace

const char* const* PaintHooks::window_names() { return kNames; }

// An empty variable counts as an unset one. A wrong window name ends the program with code 2,
// apart from the 3 of a picture that failed.
std::unique_ptr<PaintHooks> PaintHooks::from_environment(QtBackend* backend) {
    int fd = -1;
    if (const char* v = std::getenv("QMX_PAINT_FD"); v && *v) fd = std::atoi(v);
    QString shot, window = QStringLiteral("main");
    if (const char* v = std::getenv("QMX_SCREENSHOT"); v && *v) shot = QString::fromLocal8Bit(v);
    if (const char* v = std::getenv("QMX_SCREENSHOT_WINDOW"); v && *v) window = QString::fromLocal8Bit(v);
    if (fd < 0 && shot.isEmpty()) return nullptr;
    if (!shot.isEmpty() && !target_named(window)) {
        std::fprintf(stderr, "qmedt: QMX_SCREENSHOT_WINDOW: no window named '%s'\n", qPrintable(window));
        std::fflush(stderr);
        ::_exit(2);
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<PaintHooks>(new PaintHooks(backend, fd, shot, window));
}

// Both hooks need the event filter on the whole application; only a picture needs the timer and
// the stages.
PaintHooks::PaintHooks(QtBackend* backend, int paint_fd, QString shot, QString window)
    : backend_(backend), paint_fd_(paint_fd), shot_(std::move(shot)), window_(std::move(window)) {
    const char* list = std::getenv("QMX_PAINT_LIST");
    paint_list_ = list && std::strcmp(list, "units") == 0 ? kIdUnits : kIdOob;
    qApp->installEventFilter(this);
    if (!shot_.isEmpty()) {
        timer_ = new QTimer(this);
        timer_->setInterval(kTick);
        connect(timer_, &QTimer::timeout, this, &PaintHooks::step);
        timer_->start();
    } else {
        stage_ = Stage::Done;
    }
}

PaintHooks::~PaintHooks() {
    // qApp is null once the application object is gone.
    if (qApp) qApp->removeEventFilter(this);
}

// An item view paints in its viewport, so that is the object to compare. A list without rows does
// not count.
bool PaintHooks::listed(QObject* viewport) const {
    auto* view = qobject_cast<QAbstractItemView*>(backend_->widget_of(get_item(open_dialog(backend_, kTmplMain), paint_list_)));
    return view && viewport == view->viewport() && view->model() && view->model()->rowCount() > 0;
}

// Only watches: it returns false throughout, so that the events go on to their receivers.
bool PaintHooks::eventFilter(QObject* obj, QEvent* ev) {
    // The list's paint has ended when the next event comes.
    if (list_painting_) {
        list_painting_ = false;
        (void)!::write(paint_fd_, "p", 1);
        ::close(paint_fd_);
        // With -1 here listed() is not asked again, and the byte is written once.
        paint_fd_ = -1;
    }
    if (ev->type() != QEvent::Paint) return false;
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w) return false;
    painted_.insert(w->window());
    if (paint_fd_ >= 0 && listed(obj)) list_painting_ = true;
    return false;
}

// Looked up afresh at each tick; nullptr means that the window is not there yet. Qt's file dialogs
// have no template in the model, so they are found as the active modal widget, and a modal widget
// of another kind gives nullptr.
QWidget* PaintHooks::target_window() const {
    const Target* t = target_named(window_);
    if (t->tmpl) return backend_->window_of(open_dialog(backend_, t->tmpl));
    if (window_ == QLatin1String("help")) {
        QWidget* h = backend_->help_window();
        return h && h->isVisible() ? h : nullptr;
    }
    return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
}

// A window without canvases passes the loop at once. In a file dialog, a folder with no rows
// counts as not read yet.
bool PaintHooks::target_ready(QWidget* w) const {
    for (CanvasWidget* c : w->findChildren<CanvasWidget*>())
        if (!c->settled()) return false;
    auto* fd = qobject_cast<QFileDialog*>(w);
    if (!fd) return true;
    // A file dialog reads its folder in the background: wait for the names.
    auto* model = fd->findChild<QFileSystemModel*>();
    return model && model->rowCount(model->index(fd->directory().absolutePath())) > 0;
}

// Everything is posted as input, so that the model opens the window from its own loop. The
// selection goes before the command that works on it.
void PaintHooks::open_target() {
    const Target* t = target_named(window_);
    const Win main = open_dialog(backend_, kTmplMain);
    for (int i = 0; i < t->units; ++i) {
        QMsg pick;
        pick.kind = QKind::ListSelect;
        pick.target = main;
        pick.ctl = get_item(main, kIdUnits);
        pick.index = i;
        // With three units, row 0 is picked plainly and rows 1 and 2 are toggled onto it.
        pick.code = i == 0 ? kSelPlain : kSelToggle;
        backend_->post(std::move(pick));
    }
    QMsg m;
    m.target = main;
    if (t->list) {
        m.kind = QKind::ListDblClk;
        m.ctl = get_item(main, t->list);
        m.index = 0;
    } else {
        m.kind = QKind::Command;
        m.id = t->command;
    }
    backend_->post(std::move(m));
}

// Runs at each tick. A case that returns without changing stage_ is tried again at the next tick.
// The way is About, Main, MainPainted, then Target or Menu; a picture or a failure ends in Done.
// The tick count is not reset between stages, so the 30 s cover the whole way.
void PaintHooks::step() {
    if (++ticks_ > kGiveUp) return fail("the window never painted");
    switch (stage_) {
    case Stage::About: {
        // The About box opens at every start, over the finished main window.
        const Win about = open_dialog(backend_, kTmplAbout);
        QWidget* w = backend_->window_of(about);
        if (!w || !painted_.count(w)) return;
        if (window_ == QLatin1String("about")) return shoot(w);
        QMsg m;
        m.kind = QKind::CloseRequest;
        m.target = about;
        backend_->post(std::move(m));
        stage_ = Stage::Main;
        return;
    }
    case Stage::Main: {
        QWidget* w = backend_->window_of(open_dialog(backend_, kTmplMain));
        // The close was only posted, so the About box may still be open for some ticks.
        if (open_dialog(backend_, kTmplAbout) || !w) return;
        painted_.erase(w); // painted again without the About box
        // update() only queues a paint, which therefore comes after the erase above and counts as
        // a new one.
        w->update();
        stage_ = Stage::MainPainted;
        return;
    }
    case Stage::MainPainted: {
        QWidget* w = backend_->window_of(open_dialog(backend_, kTmplMain));
        auto* oob = qobject_cast<QAbstractItemView*>(backend_->widget_of(get_item(open_dialog(backend_, kTmplMain), kIdOob)));
        // The Order of Battle must have rows before any other window is opened, not just for a
        // picture of the main window.
        if (!w || !painted_.count(w) || !oob || !oob->model() || oob->model()->rowCount() == 0) return;
        if (window_ == QLatin1String("main")) return shoot(w);
        if (target_named(window_)->menu) {
            if (!open_menu(w)) return fail("the menu bar has no such menu");
            stage_ = Stage::Menu;
            return;
        }
        // Called once: the stage moves on in the same tick, and later ticks only wait.
        open_target();
        stage_ = Stage::Target;
        return;
    }
    case Stage::Menu: {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return;
        // Asks for a paint and looks again at the next tick.
        if (!painted_.count(menu)) {
            menu->update();
            return;
        }
        return shoot_menu(backend_->window_of(open_dialog(backend_, kTmplMain)), menu);
    }
    case Stage::Target: {
        QWidget* w = target_window();
        if (!w || !target_ready(w)) return;
        if (!painted_.count(w)) {
            w->update();
            return;
        }
        return shoot(w);
    }
    case Stage::Done: return;
    }
}

void PaintHooks::shoot(QWidget* w) {
    // Stopped before the call is queued, so that no later tick can start a second picture.
    stage_ = Stage::Done;
    timer_->stop();
    // Turns null if the window is destroyed before the queued call runs; the program then ends
    // with code 3.
    QPointer<QWidget> target(w);
    const QString path = shot_;
    QMetaObject::invokeMethod(
        this,
        [target, path] {
            const bool ok = target && save_windows_picture({target.data()}, path);
            if (!ok) std::fprintf(stderr, "qmedt: could not write %s\n", qPrintable(path));
            // _exit() does not flush the C streams, so it is done here.
            std::fflush(nullptr);
            ::_exit(ok ? 0 : 3);
        },
        Qt::QueuedConnection);
}

// Compares without the mnemonic mark, so "&File" is found as "File". False lets step() fail at
// once instead of waiting out the time.
bool PaintHooks::open_menu(QWidget* main) {
    const QString name = QString::fromLatin1(target_named(window_)->menu);
    for (QMenuBar* bar : main->findChildren<QMenuBar*>())
        for (QAction* a : bar->actions())
            if (a->text().remove(QLatin1Char('&')) == name) {
                bar->setActiveAction(a);
                return true;
            }
    return false;
}

// The main window as every picture shows it, with the open menu over it.
void PaintHooks::shoot_menu(QWidget* main, QWidget* menu) {
    stage_ = Stage::Done;
    timer_->stop();
    QPointer<QWidget> m(main), open(menu);
    const QString path = shot_;
    QMetaObject::invokeMethod(
        this,
        [m, open, path] {
            // The window's picture goes to the file first, then is read back, gets the menu
            // painted over it and is saved to the same path.
            bool ok = m && open && save_windows_picture({m.data()}, path);
            QImage img;
            if (ok) ok = img.load(path);
            if (ok) {
                constexpr int strip = 20; // the caption save_windows_picture draws
                // Both positions are on the screen, so their difference is the menu's place in the
                // window. A window at (100, 80) and a menu at (100, 101) give (0, 21), and (0, 41)
                // below the strip.
                const QPoint at = open->geometry().topLeft() - m->geometry().topLeft() + QPoint(0, strip);
                // The picture grows where the menu reaches past the window: 800 by 620 with a menu
                // 200 by 600 at (0, 41) becomes 800 by 641. The fill shows where neither is drawn.
                QImage all(img.size().expandedTo(QSize(at.x() + open->width(), at.y() + open->height())),
                           QImage::Format_RGB32);
                all.fill(QColor(0, 128, 128));
                QPainter p(&all);
                p.drawImage(0, 0, img);
                p.drawPixmap(at, open->grab());
                // Painting must be finished before the image is saved.
                p.end();
                ok = all.save(path, "PNG");
            }
            if (!ok) std::fprintf(stderr, "qmedt: could not write %s\n", qPrintable(path));
            std::fflush(nullptr);
            ::_exit(ok ? 0 : 3);
        },
        Qt::QueuedConnection);
}

// Ends the program directly, with no queued call, since there is no paint to wait for.
void PaintHooks::fail(const char* why) {
    stage_ = Stage::Done;
    timer_->stop();
    std::fprintf(stderr, "qmedt: no picture of '%s': %s\n", qPrintable(window_), why);
    std::fflush(nullptr);
    ::_exit(3);
}

} // namespace pf
