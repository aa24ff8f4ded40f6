// The editor program driven by a script of user input: qmedt itself, with a
// driver that waits for each window and gives it real Qt input events
// (mouse clicks, key presses, menu keys), as a user would. The script is the
// file $QMX_DRIVE names, one step a line:
//
//   about                     OK in the About box
//   pick LIST ROW             a click on row ROW of a main-window list
//   double LIST ROW           a double-click on row ROW of a main-window list
//   click TMPL ID             a click on control ID of dialog TMPL
//   type TMPL ID TEXT         a click into edit box ID, End, then TEXT key by key
//   keys TMPL ID SEQUENCE     a key sequence ("Ctrl+Z") to control ID
//   answer BUTTON             the button of that text (Restore, Later, ...) or the standard
//                             button (Yes, No, Ok, Discard, Cancel) of the message box shown;
//                             its text goes to standard output as "BOX text"
//   menu LETTER LETTER        a click on the menu of that mnemonic, then the item's letter
//   expect PATH               PATH gets the bytes Save would write now (the front window)
//   windows PREFIX            PREFIX.1, PREFIX.2, ... get those of each main window, the
//                             front one first; "WINDOW caption" for each on standard output
//   await TMPL                waits until dialog TMPL is shown and takes input
//   await file                waits until a file dialog is shown and takes input
//   await windows N           waits until N main windows are shown, the newest taking input
//   done                      "DONE" on standard output
//
// A step that cannot be taken within 20 s prints "STUCK step" and ends the
// program with 5.
#include "app/app.h"
#include "app/editor_main.h"
#include "editor/state.h"
#include "os/textfile.h"
#include "platform/qt/qt_backend.h"
#include "scenario/writer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The application of the run being driven (EditorMain hands it over).
App*& running() {
    static App* app = nullptr;
    return app;
}
pf::Model& EditorModel() { return running()->model; }

pf::QtBackend* qt() { return dynamic_cast<pf::QtBackend*>(pf::backend(EditorModel())); }

QWidget* shown_dialog(int tmpl) {
    const pf::Win d = pf::find_dialog(EditorModel(), tmpl);
    QWidget* w = d ? qt()->window_of(d) : nullptr;
    return w && w->isVisible() ? w : nullptr;
}

// The control's widget once its dialog is shown and takes input.
QWidget* control(int tmpl, int id) {
    QWidget* win = shown_dialog(tmpl);
    if (!win) return nullptr;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != win) return nullptr;
    if (QApplication::activePopupWidget()) return nullptr;
    QWidget* w = qt()->widget_of(pf::get_item(pf::find_dialog(EditorModel(), tmpl), id));
    return w && w->isVisible() && w->isEnabled() ? w : nullptr;
}

std::string would_save(const Session& s) {
    pf::TextReader old;
    const bool merge = s.ScnFileOpen && old.open(scn::MergeSource(s.doc));
    scn::SourceOf<pf::TextReader> lines(old);
    scn::StringSink sink;
    scn::WriteScenario(s.doc, merge ? &lines : nullptr, sink);
    std::string out;
    for (char c : sink.out) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

class Driver : public QObject {
public:
    explicit Driver(std::vector<std::string> steps) : steps_(std::move(steps)) {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start();
    }

private:
    void tick() {
        if (at_ >= steps_.size()) return;
        if (take(steps_[at_])) {
            ++at_;
            waited_ = 0;
        } else if (++waited_ > 2000) {
            std::printf("STUCK %s\n", steps_[at_].c_str());
            std::fflush(stdout);
            std::_Exit(5);
        }
    }

    // Takes one step; false while its window is not there yet.
    bool take(const std::string& step) {
        std::istringstream in(step);
        std::string what;
        in >> what;
        if (what == "about") {
            QWidget* ok = control(kTmplAbout, 1);
            if (!ok) return false;
            QTest::mouseClick(ok, Qt::LeftButton);
            return true;
        }
        if (what == "pick" || what == "double") {
            int id, row;
            in >> id >> row;
            auto* list = qobject_cast<QAbstractItemView*>(control(2, id));
            if (!list || list->model()->rowCount() <= row) return false;
            const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
            if (what == "pick")
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            else {
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            }
            return true;
        }
        if (what == "await") {
            std::string which;
            in >> which;
            QWidget* modal = QApplication::activeModalWidget();
            if (which == "file") return qobject_cast<QFileDialog*>(modal) && modal->isVisible();
            if (which == "windows") {
                int want = 0, shown = 0;
                in >> want;
                for (const auto& s : running()->shared.sessions)
                    if (s->hwndMain && pf::is_window(s->hwndMain) && qt()->window_of(s->hwndMain)->isVisible()) ++shown;
                return shown == want && !modal && shown_dialog(2);
            }
            QWidget* shown = shown_dialog(std::atoi(which.c_str()));
            return shown && (!modal || modal == shown);
        }
        if (what == "click" || what == "type" || what == "keys") {
            int tmpl, id;
            in >> tmpl >> id;
            std::string rest;
            std::getline(in, rest);
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            QWidget* w = control(tmpl, id);
            if (!w) return false;
            if (what == "click") {
                QTest::mouseClick(w, Qt::LeftButton);
            } else if (what == "type") {
                QTest::mouseClick(w, Qt::LeftButton);
                QTest::keyClick(w, Qt::Key_End);
                QTest::keyClicks(w, QString::fromStdString(rest));
            } else {
                QTest::keySequence(w, QKeySequence(QString::fromStdString(rest)));
            }
            return true;
        }
        if (what == "answer") {
            std::string button;
            in >> button;
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return false;
            // The button of that text (mnemonic aside), else the standard one of that name.
            QAbstractButton* pressed = nullptr;
            for (QAbstractButton* b : box->buttons())
                if (b->text().remove(QLatin1Char('&')) == QString::fromStdString(button)) pressed = b;
            const QMessageBox::StandardButton b = button == "Yes"       ? QMessageBox::Yes
                                                  : button == "No"      ? QMessageBox::No
                                                  : button == "Ok"      ? QMessageBox::Ok
                                                  : button == "Discard" ? QMessageBox::Discard
                                                                        : QMessageBox::Cancel;
            if (!pressed) pressed = box->button(b);
            if (!pressed) return false;
            std::printf("BOX %s\n", box->text().toStdString().c_str());
            std::fflush(stdout);
            QTest::mouseClick(pressed, Qt::LeftButton);
            return true;
        }
        if (what == "menu") {
            char top = 0, item = 0;
            in >> top >> item;
            if (QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                QTest::keyClick(open, item);
                menu_asked_ = false;
                return true;
            }
            QWidget* main = shown_dialog(2);
            if (!main || QApplication::activeModalWidget() || menu_asked_) return false;
            // A click on the bar's menu whose mnemonic is `top`.
            const QString mnemonic = QStringLiteral("&") + QChar(top);
            for (QMenuBar* bar : main->findChildren<QMenuBar*>())
                for (QAction* a : bar->actions())
                    if (a->text().startsWith(mnemonic, Qt::CaseInsensitive)) {
                        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(a).center());
                        menu_asked_ = true; // the item's letter follows once the menu is open
                    }
            return false;
        }
        if (what == "expect") {
            std::string path;
            in >> path;
            std::ofstream(path, std::ios::binary) << would_save(FrontSession(running()->shared));
            return true;
        }
        if (what == "windows") {
            std::string prefix;
            in >> prefix;
            int n = 0;
            for (const auto& s : running()->shared.sessions) {
                if (!s->hwndMain || !pf::is_window(s->hwndMain)) continue;
                std::ofstream(prefix + "." + std::to_string(++n), std::ios::binary) << would_save(*s);
                std::printf("WINDOW %s\n", pf::window_text(s->hwndMain).c_str());
            }
            std::fflush(stdout);
            return true;
        }
        if (what == "done") {
            std::printf("DONE\n");
            std::fflush(stdout);
            return true;
        }
        std::printf("STUCK unknown step %s\n", step.c_str());
        std::fflush(stdout);
        std::_Exit(5);
    }

    std::vector<std::string> steps_;
    std::size_t at_ = 0;
    int waited_ = 0;
    bool menu_asked_ = false;
    QTimer timer_;
};

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> steps;
    if (const char* script = std::getenv("QMX_DRIVE")) {
        std::ifstream in(script);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) steps.push_back(line);
    }
    Driver* driver = nullptr;
    const int result = EditorMain(argc, argv, [&](App& app) {
        running() = &app;
        driver = new Driver(steps);
    });
    delete driver;
    return result;
}
