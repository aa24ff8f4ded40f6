// Undo and redo under the Qt backend, with the keys a user presses: each
// command done through the widgets, undone with Ctrl+Z and redone with
// Ctrl+Y and Ctrl+Shift+Z; the Edit menu's items follow; in a modal
// dialog's box Ctrl+Z is the box's own undo.
#include "qt_support.h"
#include "steps.h"

#include "app/frame.h"
#include "editor/files.h"
#include "editor/map_window.h"
#include "editor/state.h"
#include "map/client.h"
#include "map/layout.h"
#include "map/qt/map_widget.h"
#include "scenario/lines.h"

#include <QAction>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <functional>

using namespace qmtest;

namespace {

// Drives the running editor with real mouse and key events and judges undo and redo by comparing
// whole snapshots of the document. Each test builds a list of steps and hands it to run, which
// lets them act in turn from a timer inside the editor's loop, so a step's condition has to wait
// for what the step before it set going. SetUp lays out the scenario and the settings before that
// loop starts. The last step of a test posts the quit message, since run returns only when the
// editor's loop has ended.
class UndoKeys : public QtFixture {
protected:
    void SetUp() override {
        QtFixture::SetUp();
        // Without options copy_file throws when the target exists, so the scratch folder must not
        // hold an undo.scn yet.
        std::filesystem::copy_file(QM_TEST_DATA "/undo.scn", scratch.path() / "undo.scn");
        WriteBytes(scratch.path() / "qmx.ini",
                   "[QMW]\r\ndir=" + scratch.str() + "\r\noob=" QM_TEST_DATA "/oob_worked.oob\r\n");
        // Must be set before run, because the editor starts there and not in SetUp.
        setenv("QMX_INI", (scratch.str() + "/qmx.ini").c_str(), 1);
    }
    void TearDown() override {
        QtFixture::TearDown();
    }

    // A step whose condition never holds ends the editor and fails the test.
    void run(std::vector<Step> steps) {
        EXPECT_EQ(RunSteps(std::move(steps),
                           [this] {
                               pf::post_quit(model(), 0);
                               backend->wake();
                           }),
                  0);
    }
public:
    QWidget* main_window() { return backend->window_of(Cur().hwndMain); }
    template <class W>
    W* main_widget(int id) { return widget<W>(Cur().hwndMain, id); }
public:
    // The order of the tests matters: the main window is looked up only once its handle is set.
    // While a modal box such as About is up this is false, so a step that waits for it also waits
    // for the box to close.
    bool idle() { return Cur().hwndMain && !QApplication::activeModalWidget() && main_window()->isVisible(); }
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the list
    // itself. The row must exist and be in view: an invalid index has an empty rectangle and the
    // click would miss.
    void pick(int list, int row) {
        auto* v = main_widget<QAbstractItemView>(list);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier,
                          v->visualRect(v->model()->index(row, 0)).center());
    }
    // The receiving widget is part of the test: the same keys are sent to a header box, to either
    // list and to the map.
    void keys(QWidget* w, const char* seq) { QTest::keySequence(w, QKeySequence(QString::fromLatin1(seq))); }
protected:
    // Matches by prefix because the text grows with the command: "&Undo" finds "&Undo Add Unit"
    // too. It searches the first level of every top menu, returns the first match, and gives
    // nullptr when there is none.
    QAction* edit_item(const char* text_start) {
        for (QMenuBar* bar : main_window()->findChildren<QMenuBar*>())
            for (QAction* top : bar->actions())
                if (top->menu())
                    for (QAction* a : top->menu()->actions())
                        if (a->text().startsWith(QString::fromLatin1(text_start))) return a;
        return nullptr;
    }
    // The lists and the record, as Save writes them.
    struct Shot {
        std::vector<std::string> units, reserves;
        SCNFILE record;
        // The lists compare entry by entry, so a unit restored at the wrong row counts as a
        // difference.
        bool operator==(const Shot& o) const {
            return units == o.units && reserves == o.reserves && scn::SameRecord(record, o.record);
        }
    };
    // Copies the strings and the record, so a Shot stays as it was while the document changes
    // under it.
    Shot take() {
        Shot s{{}, {}, Cur().scn_file};
        for (int i = 0; i < Cur().doc.units.size(); ++i) s.units.emplace_back(Cur().doc.units.at(i));
        for (int i = 0; i < Cur().doc.reserves.size(); ++i) s.reserves.emplace_back(Cur().doc.reserves.at(i));
        return s;
    }

    ScratchDir scratch{"qm_undo_keys"};
    // Members are built before SetUp and destroyed after TearDown, so env exists before setenv
    // changes the variable.
    SavedEnv env{"QMX_INI"};
};

struct KeyCase {
    // Serves twice: as the step's name in a failure and as the text expected after "&Undo " and
    // "&Redo " in the menu.
    const char* label;
    // Gets the fixture as an argument, so the helpers it calls are public: a test's class derives
    // from UndoKeys, and C++ refuses protected members through a plain UndoKeys& there.
    std::function<void(UndoKeys&)> act;
};

// Each command takes seven steps and ends with the document as it began, so the five cases do not
// depend on each other. With three steps to open the file and two to finish, that makes 3 + 5 * 7
// + 2 = 40.
TEST_F(UndoKeys, EachCommandThroughTheWidgetsIsUndoneAndRedoneWithTheKeys) {
    const KeyCase cases[] = {
        {"Add Unit", [](UndoKeys& t) {
             t.pick(109, 2);
             QTest::mouseClick(t.main_widget<QPushButton>(120), Qt::LeftButton);
         }},
        {"Del Unit", [](UndoKeys& t) {
             // The middle one of three units: undo has to put it back between its neighbours, not
             // at the end.
             t.pick(107, 1);
             QTest::mouseClick(t.main_widget<QPushButton>(121), Qt::LeftButton);
         }},
        {"Del RSV", [](UndoKeys& t) {
             t.pick(108, 0);
             QTest::mouseClick(t.main_widget<QPushButton>(123), Qt::LeftButton);
         }},
        {"First Turn", [](UndoKeys& t) { QTest::mouseClick(t.main_widget<QWidget>(118), Qt::LeftButton); }},
        {"Turns", [](UndoKeys& t) {
             auto* box = t.main_widget<QLineEdit>(119);
             QTest::mouseClick(box, Qt::LeftButton);
             // Puts the cursor at the end, so the digit is appended wherever the click landed.
             QTest::keyClick(box, Qt::Key_End);
             QTest::keyClicks(box, "5");
         }},
    };
    std::vector<Step> steps{{"the About box", [&] { return pf::find_dialog(model(), 1) != 0; },
                             [&] { QTest::mouseClick(widget<QPushButton>(pf::find_dialog(model(), 1), 1), Qt::LeftButton); }},
                            {"About closed", [&] { return idle() && !pf::find_dialog(model(), 1); },
                             [&] {
                                 QAction* undo = edit_item("&Undo");
                                 ASSERT_NE(undo, nullptr);
                                 EXPECT_FALSE(undo->isEnabled());
                                 EXPECT_EQ(undo->shortcut(), QKeySequence("Ctrl+Z"));
                                 EXPECT_EQ(edit_item("&Redo")->shortcuts(),
                                           (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
                                 // The step does not wait for the file here; the next one does, by
                                 // the three units in list 107. Otherwise the first command could
                                 // act before the scenario is loaded.
                                 pf::post_call(model(), [this] { OnOpenFile(Cur().hwndMain, (scratch.str() + "/undo.scn").c_str()); });
                                 backend->wake();
                             }},
                            {"opened", [&] { return idle() && pf::lb_count(Cur().hwndMain, 107) == 3; }, [] {}}};
    // Shared by the steps of all cases. They are filled while the editor runs, not in the loop
    // below, and each case overwrites them before it compares.
    Shot before, after;
    for (const KeyCase& c : cases) {
        steps.push_back({c.label, [&] { return idle(); },
                         [&, &c = c] {
                             before = take();
                             c.act(*this);
                         }});
        // The change itself is the condition. A command that alters nothing leaves the step
        // waiting for 1000 ticks of 10 ms, about ten seconds, and then fails under this name.
        steps.push_back({"done", [&] { return idle() && !(take() == before); },
                         [&, &c = c] {
                             after = take();
                             QAction* undo = edit_item("&Undo");
                             EXPECT_EQ(undo->text().toStdString(), std::string("&Undo ") + c.label);
                             EXPECT_TRUE(undo->isEnabled());
                             keys(main_widget<QLineEdit>(101), "Ctrl+Z"); // in a header box: the document's undo
                         }});
        steps.push_back({"undone", [&] { return idle() && take() == before; },
                         [&, &c = c] {
                             EXPECT_EQ(edit_item("&Redo")->text().toStdString(), std::string("&Redo ") + c.label);
                             keys(main_widget<QAbstractItemView>(107), "Ctrl+Y");
                         }});
        steps.push_back({"redone", [&] { return idle() && take() == after; },
                         [&] { keys(main_widget<QAbstractItemView>(107), "Ctrl+Z"); }});
        // The second round is there for the other redo key, Ctrl+Shift+Z, and starts from the same
        // state as the first.
        steps.push_back({"undone again", [&] { return idle() && take() == before; },
                         [&] { keys(main_widget<QAbstractItemView>(108), "Ctrl+Shift+Z"); }});
        steps.push_back({"redone again", [&] { return idle() && take() == after; },
                         [&] { keys(main_widget<QAbstractItemView>(107), "Ctrl+Z"); }});
        // Nothing to do, but the wait is needed: the next case must not take its own snapshot
        // before this last undo has arrived.
        steps.push_back({"back", [&] { return idle() && take() == before; }, [] {}});
    }
    steps.push_back({"nothing left to undo", [&] { return idle(); },
                     [&] {
                         EXPECT_FALSE(edit_item("&Undo")->isEnabled());
                         keys(main_widget<QLineEdit>(101), "Ctrl+Z"); // greyed: the key does nothing
                     }});
    // idle holds already, so this runs at the next timer tick, which gives the key a turn of the
    // loop in which a wrong undo could show.
    steps.push_back({"unchanged", [&] { return idle(); },
                     [&] {
                         EXPECT_EQ(take().units.size(), 3u);
                         pf::post_quit(model(), 0);
                         backend->wake();
                     }});
    run(std::move(steps));
}

// No scenario is opened here, so an enabled Undo item could only come from what was typed in the
// dialog.
TEST_F(UndoKeys, InAModalDialogsBoxCtrlZIsTheBoxsOwnUndo) {
    std::string shown_before;
    run({
        {"the About box", [&] { return pf::find_dialog(model(), 1) != 0; },
         [&] { QTest::mouseClick(widget<QPushButton>(pf::find_dialog(model(), 1), 1), Qt::LeftButton); }},
        {"About closed", [&] { return idle() && !pf::find_dialog(model(), 1); },
         [&] { edit_item("&Victory")->trigger(); }},
        {"Victory open", [&] { return pf::find_dialog(model(), 5) && QApplication::activeModalWidget(); },
         [&] {
             auto* box = widget<QLineEdit>(pf::find_dialog(model(), 5), 3105);
             shown_before = box->text().toStdString();
             QTest::mouseClick(box, Qt::LeftButton);
             QTest::keyClick(box, Qt::Key_End);
             QTest::keyClicks(box, "7");
             EXPECT_EQ(box->text().toStdString(), shown_before + "7");
             QTest::keySequence(box, QKeySequence("Ctrl+Z"));
             EXPECT_EQ(box->text().toStdString(), shown_before); // the box took it back itself
         }},
        {"the model has the box's text", [&] {
             // The widget and the model each hold the text. Pressing the button before they agree
             // could hand over the text with the 7 still in it.
             return pf::get_item_text(pf::find_dialog(model(), 5), 3105) == shown_before;
         },
         [&] {
             EXPECT_FALSE(edit_item("&Undo")->isEnabled()); // nothing reached the document
             QTest::mouseClick(widget<QPushButton>(pf::find_dialog(model(), 5), 5102), Qt::LeftButton);
         }},
        {"closed", [&] { return idle() && !pf::find_dialog(model(), 5); },
         [&] {
             EXPECT_FALSE(edit_item("&Undo")->isEnabled()); // OK on what was there: no step
             pf::post_quit(model(), 0);
             backend->wake();
         }},
    });
}

// A counter dragged on the map with the mouse, then Ctrl+Z pressed in the
// map window: the drag is undone there as from the main window.
TEST_F(UndoKeys, ADragOnTheMapIsUndoneWithCtrlZInTheMapWindow) {
    // Has to come before run: the canvas is later cast to MapWidget, and with another kind of
    // widget the cast gives null and the map step never gets ready.
    hexmap::InstallMapView(*backend);
    // Set by the condition of the map step and used by the steps after it.
    hexmap::MapWidget* canvas = nullptr;
    std::string entry_before;
    Shot before;
    // Looked up at each call, and only valid once the map window and its canvas exist.
    auto scene = [] {
        const pf::Win c = pf::get_item(MapWindow(Cur()), ids::mapwin::kCanvas);
        return &dynamic_cast<const hexmap::MapClient*>(pf::canvas_client(c))->scene();
    };
    auto pixel = [&](const hexmap::Pt& world) {
        const hexmap::Pt at = scene()->view.to_screen(world);
        // Rounds to the nearest pixel: 10.6 becomes 11, where a bare int would give 10.
        return QPoint(int(std::lround(at.x)), int(std::lround(at.y)));
    };
    run({
        {"the About box", [&] { return pf::find_dialog(model(), 1) != 0; },
         [&] { QTest::mouseClick(widget<QPushButton>(pf::find_dialog(model(), 1), 1), Qt::LeftButton); }},
        {"About closed", [&] { return idle() && !pf::find_dialog(model(), 1); },
         [&] {
             pf::post_call(model(), [this] { OnOpenFile(Cur().hwndMain, (scratch.str() + "/undo.scn").c_str()); });
             backend->wake();
         }},
        {"opened", [&] { return idle() && pf::lb_count(Cur().hwndMain, 107) == 3; },
         [&] { keys(main_widget<QAbstractItemView>(107), "Ctrl+M"); }},
        {"the map shows", [&] {
             canvas = MapWindow(Cur()) ? qobject_cast<hexmap::MapWidget*>(backend->widget_of(
                                        pf::get_item(MapWindow(Cur()), ids::mapwin::kCanvas)))
                                  : nullptr;
             return canvas && canvas->isVisible() && !QApplication::activeModalWidget();
         },
         [&] {
             backend->window_of(MapWindow(Cur()))->resize(900, 700);
             // Lets the resize take effect first, as the pixels below are computed from the view
             // as it stands.
             QCoreApplication::processEvents();
             before = take();
             entry_before = before.units[0];
             // Found by the tag of the first unit, not by its row number.
             const hexmap::Item* c = scene()->index().find({hexmap::ItemKind::Counter, Cur().doc.units.tag(0)});
             // ASSERT leaves only this lambda; the editor runs on and the next step then fails as
             // never ready.
             ASSERT_NE(c, nullptr);
             const hexmap::Box b = hexmap::CounterBox(scene()->grid(), *c);
             const QPoint from = pixel({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2});
             const QPoint to = pixel(scene()->grid().center({c->x + 2, c->y + 1}));
             QWidget* v = canvas->viewport();
             QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, from);
             // A stop halfway makes the drag a movement with the button held, not a single jump to
             // the target.
             QTest::mouseMove(v, (from + to) / 2);
             QTest::mouseMove(v, to);
             QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, to);
         }},
        {"moved", [&] { return idle() && !(take() == before); },
         [&] {
             // 1.1.1 stood at 12,34: two columns right, one row down.
             EXPECT_NE(Cur().doc.units.at(0).find(" 14,35 "), std::string::npos) << Cur().doc.units.at(0);
             EXPECT_EQ(edit_item("&Undo")->text().toStdString(), "&Undo Move");
             keys(canvas, "Ctrl+Z");
         }},
        {"undone", [&] { return idle() && take() == before; },
         [&] {
             EXPECT_EQ(std::string(Cur().doc.units.at(0)), entry_before);
             pf::post_quit(model(), 0);
             backend->wake();
         }},
    });
}

} // namespace
