// Several main windows in one editor: New Window and Open in New Window,
// the Window menu, what one window does seen from another, the close box
// and Exit of them all.
#include "harness.h"

#include "app/app.h"
#include "app/windows.h"
#include "editor/changes_window.h"
#include "editor/check_window.h"
#include "editor/files.h"
#include "editor/map_window.h"
#include "editor/recovery.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "editor/windows.h"
#include "scenario/writer.h"
#include "tests/support/file_faults.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace ids;

class Windows : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        SetRecoveryDelay(Cur().app, 20);
        for (const fs::path& p : {a, b}) fs::copy_file(QM_TEST_DATA "/undo.scn", p);
        qmtest::WriteBytes(ini, "[QMW]\ndir=" + dir.string() + "\noob=" QM_TEST_DATA "/oob_worked.oob\n");
    }
    AppShared& app() { return TheApp().shared; }
    // The windows' menus, each item's text with "*" for a check mark.
    static std::vector<std::string> WindowMenu(pf::Win w) {
        std::vector<std::string> out;
        for (const pf::MenuEntry& e : pf::menu_entries(w, kMenuWindow))
            out.push_back(e.text + (pf::menu_item_checked(w, e.command) ? " *" : ""));
        return out;
    }
    Session& Opened(const fs::path& p) {
        Session* s = OpenInNewWindow(app(), p.string());
        EXPECT_NE(s, nullptr) << p;
        Pump();
        return *s;
    }
    static void DelUnit(Session& s, int index) {
        pf::lb_select(s.hwndMain, kIdUnits, index);
        pf::send_command(s.hwndMain, kIdDelUnit);
    }
    std::string RecoveryFile(Session& s) const {
        return state_home() + "/qmedt/" + RecoveryRunName(s) + ".scn";
    }
    static bool WaitFor(const std::function<bool()>& ok) {
        for (int waited = 0; waited < 5000 && !ok(); waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return ok();
    }
    // Everything of `s` another window could change: the document as Save
    // would write it, the caption, the Edit menu's steps, the unsaved state,
    // the file on disk and the recovery file.
    std::string Seen(Session& s) {
        scn::StringSink sink;
        scn::WriteScenario(s.doc, nullptr, sink);
        const std::string recovery = RecoveryFile(s);
        return sink.out + "|caption " + pf::window_text(s.hwndMain) + "|" + pf::menu_item_text(s.hwndMain, kCmdUndo) +
               "|" + pf::menu_item_text(s.hwndMain, kCmdRedo) + "|modified " + std::to_string(DocumentModified(s)) +
               "|file " + ReadFile(s.szScnFile) + "|recovery " + (fs::exists(recovery) ? ReadFile(recovery) : "none") +
               "|oob " + OobPath(s) + "|dir " + s.szDir + "|checker " + Window(CheckWindow(s), check::kFindings) +
               "|map " + Window(MapWindow(s), 0) + "|list " + std::to_string(pf::lb_selected(s.hwndMain, kIdUnits));
    }
    static std::string Window(pf::Win w, int list) {
        if (!pf::is_window(w)) return "closed";
        return pf::window_text(w) + (list ? " rows " + std::to_string(pf::lb_count(w, list)) : "");
    }
    // The close box of `w`.
    void CloseBox(pf::Win w) {
        pf::QMsg m;
        m.kind = pf::QKind::CloseRequest;
        m.target = w;
        pf::post_input(model(), std::move(m));
        Pump();
    }
    // Two windows, A (the first) holding a.scn and B holding b.scn, each
    // with a unit deleted and its recovery file written; B at the front.
    void TwoChanged() {
        Start();
        Session& one = Cur();
        ASSERT_EQ(OnOpenFile(one.hwndMain, a.c_str()), 1);
        Session& two = Opened(b);
        for (Session* s : {&one, &two}) {
            DelUnit(*s, 0);
            ASSERT_TRUE(WaitFor([&] { return fs::exists(RecoveryFile(*s)); }));
        }
        A = &one;
        B = &two;
    }
    Session* A = nullptr;
    Session* B = nullptr;
    fs::path a = dir / "a.scn", b = dir / "b.scn";
};

TEST_F(Windows, ANewWindowShowsANewScenarioBesideTheFrontOne) {
    Start();
    Session& first = Cur();
    ASSERT_EQ(OnOpenFile(first.hwndMain, a.c_str()), 1);
    DelUnit(first, 0);
    pf::set_window_place(first.hwndMain, {100, 80, 500, 400});
    const std::size_t boxes = hl.boxes.size();
    pf::send_command(first.hwndMain, kCmdNewWindow);
    Pump();
    Session& second = Cur();
    ASSERT_NE(&second, &first);
    ASSERT_TRUE(pf::is_window(second.hwndMain));
    EXPECT_NE(second.hwndMain, first.hwndMain);
    pf::Place p;
    ASSERT_TRUE(pf::window_place(second.hwndMain, p));
    EXPECT_EQ(std::vector<int>({p.x, p.y, p.w, p.h}), std::vector<int>({124, 104, 500, 400}));
    EXPECT_EQ(hl.boxes.size(), boxes); // no About box, no question
    // Untouched and new, as File, New shows it, in the front window's folder
    // with its order of battle.
    EXPECT_EQ(pf::window_text(second.hwndMain), "NONAME.SCN");
    EXPECT_FALSE(DocumentModified(second));
    EXPECT_EQ(pf::lb_count(second.hwndMain, kIdUnits), 0);
    EXPECT_TRUE(second.szScnFile.empty());
    EXPECT_EQ(second.szDir, first.szDir);
    EXPECT_EQ(OobPath(second), OobPath(first));
    EXPECT_EQ(pf::lb_count(second.hwndMain, kIdOob), pf::lb_count(first.hwndMain, kIdOob));
    EXPECT_NE(RecoveryRunName(second), RecoveryRunName(first));
    // The first keeps its scenario and its change.
    EXPECT_EQ(first.szScnFile, a.string());
    EXPECT_TRUE(DocumentModified(first));

    // Near the screen's corner the next one stays on the screen.
    pf::set_window_place(second.hwndMain, {900, 700, 500, 400});
    ASSERT_NE(NewWindow(app()), nullptr);
    ASSERT_TRUE(pf::window_place(Cur().hwndMain, p));
    EXPECT_EQ(std::vector<int>({p.x, p.y, p.w, p.h}), std::vector<int>({0, 0, 500, 400}));
    hl.answer_box(pf::kResNo);
    pf::send_command(first.hwndMain, kCmdExit);
    Pump();
}

TEST_F(Windows, OpenInNewWindowOpensTheChosenFileOrBringsItsWindowForward) {
    Start();
    const pf::Win first = Main();
    hl.answer_file(a.string());
    pf::send_command(first, kCmdOpenInNewWindow);
    Pump();
    Session& opened = Cur();
    ASSERT_NE(opened.hwndMain, first);
    EXPECT_EQ(opened.szScnFile, a.string());
    EXPECT_EQ(pf::window_text(opened.hwndMain), a.string());
    EXPECT_FALSE(DocumentModified(opened));
    EXPECT_EQ(pf::window_text(first), "NONAME.SCN");
    // The same file again: its window comes forward, no other is made.
    ShowInFront(SessionOf(first));
    hl.answer_file(a.string());
    pf::send_command(first, kCmdOpenInNewWindow);
    Pump();
    EXPECT_EQ(&Cur(), &opened);
    EXPECT_EQ(WindowMenu(first).size(), 2u);
    // A file not opened after all: its window goes again.
    const fs::path bad = dir / "bad.scn";
    qmtest::WriteBytes(bad, "not a scenario\n");
    hl.answer_box(pf::kResNo); // not to be opened anyway
    EXPECT_EQ(OpenInNewWindow(app(), bad.string()), nullptr);
    Pump();
    ASSERT_FALSE(hl.boxes.empty());
    EXPECT_EQ(hl.boxes.back().text, "bad.scn does not look like a scenario file. Open it anyway?");
    EXPECT_EQ(WindowMenu(first).size(), 2u);
    EXPECT_EQ(OpenInNewWindow(app(), (dir / "none.scn").string()), nullptr);
    ASSERT_FALSE(hl.boxes.empty());
    EXPECT_EQ(hl.boxes.back().text, (dir / "none.scn").string() + " does not exist.");
    EXPECT_EQ(WindowMenu(first).size(), 2u);
    EXPECT_EQ(&Cur(), &opened);
}

TEST_F(Windows, TheWindowMenuListsChecksAndBringsForward) {
    Start();
    Session& one = Cur();
    Session& two = Opened(a);
    Session& three = Opened(b);
    const std::vector<std::string> listed{"&1 NONAME.SCN", "&2 " + a.string(), "&3 " + b.string() + " *"};
    for (Session* s : {&one, &two, &three}) EXPECT_EQ(WindowMenu(s->hwndMain), listed);

    // Chosen in any window, the first comes forward; the order stays.
    pf::send_command(three.hwndMain, WindowListCommand(0));
    Pump();
    EXPECT_EQ(&Cur(), &one);
    EXPECT_EQ(FindSession(pf::focus(model())), &one);
    EXPECT_EQ(hl.dialog_changes.back(), (std::pair{one.hwndMain, pf::Change::Raise}));
    for (Session* s : {&one, &two, &three})
        EXPECT_EQ(WindowMenu(s->hwndMain), (std::vector<std::string>{"&1 NONAME.SCN *", "&2 " + a.string(), "&3 " + b.string()}));

    // The focus in another window makes it the front one.
    pf::set_focus(pf::get_item(two.hwndMain, kIdTitle));
    EXPECT_EQ(&Cur(), &two);
    EXPECT_EQ(WindowMenu(one.hwndMain)[1], "&2 " + a.string() + " *");

    // A rename shows in every window: the first saved under a new name.
    const fs::path c = dir / "c&d.scn";
    hl.answer_file(c.string());
    pf::send_command(one.hwndMain, kCmdSaveAs);
    Pump();
    EXPECT_EQ(WindowMenu(three.hwndMain)[0], "&1 " + (dir / "c&&d.scn").string());
    const pf::Win third = three.hwndMain; // its session goes with its window

    // A window that goes leaves every list; the others keep their numbers' order.
    hl.close(kTmplMain); // the newest main window: the third
    Pump();
    EXPECT_FALSE(pf::is_window(third));
    EXPECT_EQ(WindowMenu(one.hwndMain), (std::vector<std::string>{"&1 " + (dir / "c&&d.scn").string(), "&2 " + a.string() + " *"}));
    EXPECT_EQ(&Cur(), &two);
    EXPECT_EQ(WindowListSession(app(), WindowListCommand(1)), &two);
    EXPECT_EQ(WindowListSession(app(), WindowListCommand(2)), nullptr);

    // Beyond the ninth the items have no digit.
    while (pf::menu_entries(one.hwndMain, kMenuWindow).size() < 11) ASSERT_NE(NewWindow(app()), nullptr);
    const std::vector<std::string> many = WindowMenu(one.hwndMain);
    EXPECT_EQ(many[8], "&9 NONAME.SCN");
    EXPECT_EQ(many[9], "NONAME.SCN");
    EXPECT_EQ(many[10], "NONAME.SCN *");
}

TEST_F(Windows, AnEditAnUndoASaveAndACloseInOneWindowChangeNothingInAnother) {
    TwoChanged();
    Session& one = *A;
    Session& two = *B;
    const pf::Win first = one.hwndMain; // the session goes with its window
    ASSERT_EQ(OnCheckScenario(two.hwndMain), 1);
    ASSERT_EQ(OnMapCommand(two.hwndMain), 1);
    ASSERT_EQ(OnCheckScenario(one.hwndMain), 1);
    ASSERT_EQ(OnMapCommand(one.hwndMain), 1);
    Pump();
    const std::string before = Seen(two);
    ASSERT_NE(before.find("|recovery 1\r\n"), std::string::npos); // B's changes are kept
    ASSERT_EQ(before.find("checker closed"), std::string::npos);
    const std::string a_file = ReadFile(a);
    const struct {
        const char* what;
        std::function<void()> act;
        std::function<bool()> done; // what it did in A
    } rows[] = {
        {"edit", [&] { DelUnit(one, 0); }, [&] { return pf::lb_count(one.hwndMain, kIdUnits) == 1; }},
        {"undo", [&] { pf::send_command(one.hwndMain, kCmdUndo); }, [&] { return pf::lb_count(one.hwndMain, kIdUnits) == 2; }},
        {"save", [&] { pf::send_command(one.hwndMain, kCmdSave); },
         [&] { return !DocumentModified(one) && ReadFile(a) != a_file; }},
        {"close", [&] { CloseBox(first); }, [&] { return !pf::is_window(first); }},
    };
    for (const auto& row : rows) {
        row.act();
        Pump();
        EXPECT_TRUE(row.done()) << row.what;
        std::string expected = before;
        if (row.what == std::string("close")) {
            // Alone now, B's map and checker no longer name their scenario.
            const std::string named = " - " + b.string();
            for (auto at = expected.find(named); at != std::string::npos; at = expected.find(named))
                expected.erase(at, named.size());
        }
        EXPECT_EQ(Seen(two), expected) << row.what;
        EXPECT_TRUE(hl.boxes.empty() || hl.boxes.back().owner != two.hwndMain) << row.what;
    }
    EXPECT_EQ(&Cur(), &two);
    EXPECT_EQ(WindowMenu(two.hwndMain), std::vector<std::string>{"&1 " + b.string() + " *"});
}

// With several main windows, the map, checker and change list of each
// name their scenario as the Window menu does; alone, they do not.
TEST_F(Windows, OwnedWindowsNameTheirScenarioWhileSeveralAreOpen) {
    Start();
    Session& one = Cur();
    ASSERT_EQ(OnOpenFile(one.hwndMain, a.c_str()), 1);
    auto captions = [](Session& s) {
        return std::vector<std::string>{pf::window_text(MapWindow(s)), pf::window_text(CheckWindow(s)),
                                        pf::window_text(ChangesWindowOpen(s))};
    };
    auto named = [](const std::vector<std::string>& alone, const std::string& name) {
        std::vector<std::string> out;
        for (const std::string& c : alone) out.push_back(c + " - " + name);
        return out;
    };
    ASSERT_EQ(OnMapCommand(one.hwndMain), 1);
    ASSERT_EQ(OnCheckScenario(one.hwndMain), 1);
    ASSERT_EQ(OnChangesSinceSaved(one.hwndMain), 1);
    Pump();
    const std::vector<std::string> alone = captions(one);
    EXPECT_EQ(alone[0], "Map");
    EXPECT_EQ(alone[1].find(" - "), std::string::npos) << alone[1];
    EXPECT_EQ(alone[2], "Changes since saved: none");

    // A second window: the first's windows name it, and the second's as they open.
    Session& two = *NewWindow(app());
    Pump();
    EXPECT_EQ(captions(one), named(alone, a.string()));
    ASSERT_EQ(OnMapCommand(two.hwndMain), 1);
    ASSERT_EQ(OnChangesSinceSaved(two.hwndMain), 1);
    Pump();
    EXPECT_EQ(pf::window_text(MapWindow(two)), "Map - NONAME.SCN");
    EXPECT_EQ(pf::window_text(ChangesWindowOpen(two)), "Changes since saved: none - NONAME.SCN");

    // A change of count keeps the name; Open and Save As rename.
    DelUnit(one, 0);
    Pump();
    EXPECT_EQ(pf::window_text(ChangesWindowOpen(one)), "Changes since saved: 1 change - " + a.string());
    pf::send_command(one.hwndMain, kCmdUndo);
    Pump();
    ASSERT_EQ(OnOpenFile(two.hwndMain, b.c_str()), 1);
    Pump();
    EXPECT_EQ(pf::window_text(MapWindow(two)), "Map - " + b.string());
    const fs::path c = dir / "c.scn";
    hl.answer_file(c.string());
    pf::send_command(one.hwndMain, kCmdSaveAs);
    Pump();
    EXPECT_EQ(captions(one), named(alone, c.string()));

    // The second goes: the first's windows are captioned as with one window.
    const pf::Win second = two.hwndMain;
    CloseBox(second);
    ASSERT_FALSE(pf::is_window(second));
    EXPECT_EQ(captions(one), alone);
}

// The close box closes its window alone, asking only about its changes;
// the settings are written once, as the last window closes.
TEST_F(Windows, TheCloseBoxClosesItsWindowAloneAndTheLastOneEndsTheRun) {
    TwoChanged();
    const std::string settings = ReadFile(ini);
    const std::string a_seen = Seen(*A);
    const pf::Win second = B->hwndMain; // its session goes with its window
    hl.answer_box(pf::kResNo);
    CloseBox(second);
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_EQ(hl.boxes[0].text, "Save changes to " + b.string() + "?");
    EXPECT_FALSE(pf::is_window(second));
    EXPECT_TRUE(pf::is_window(A->hwndMain));
    EXPECT_EQ(Seen(*A), a_seen);
    EXPECT_EQ(&Cur(), A);
    EXPECT_EQ(FindSession(pf::focus(model())), A); // the next window takes over
    EXPECT_NE(std::find(hl.dialog_changes.begin(), hl.dialog_changes.end(), std::pair{A->hwndMain, pf::Change::Raise}),
              hl.dialog_changes.end());
    EXPECT_EQ(ReadFile(ini), settings); // not yet
    EXPECT_EQ(WindowMenu(A->hwndMain), std::vector<std::string>{"&1 " + a.string() + " *"});

    const std::string a_recovery = RecoveryFile(*A);
    hl.answer_box(pf::kResNo);
    CloseBox(A->hwndMain);
    EXPECT_EQ(hl.boxes.size(), 2u);
    EXPECT_NE(ReadFile(ini).find("recent1=" + b.string()), std::string::npos) << ReadFile(ini);
    EXPECT_FALSE(fs::exists(a_recovery));
}

// Exit asks every window with changes, the front one first, and does
// nothing until each has answered: Cancel anywhere keeps both windows,
// their changes and their recovery files.
TEST_F(Windows, ExitAsksEveryWindowAndCancelAnywhereKeepsBoth) {
    const struct {
        std::vector<int> answers; // B's (the front), then A's
        bool closed;
        bool a_saved, b_saved;
        bool save_fails = false; // no file can be made: B's save fails, A's is not tried
    } cases[] = {
        {{pf::kResCancel}, false, false, false},
        {{pf::kResYes, pf::kResCancel}, false, false, false},
        {{pf::kResNo, pf::kResCancel}, false, false, false},
        {{pf::kResNo, pf::kResYes}, true, true, false},
        {{pf::kResYes, pf::kResNo}, true, false, true},
        {{pf::kResYes, pf::kResYes}, false, false, false, true},
    };
    for (const auto& c : cases) {
        const std::string at = "answers " + std::to_string(c.answers.size()) + " first " + std::to_string(c.answers[0]);
        NewRun(hl);
        fs::remove_all(state_home() + "/qmedt"); // what the run before kept is not asked about
        SetRecoveryDelay(Cur().app, 20);
        hl.boxes.clear();
        for (const fs::path& p : {a, b}) {
            fs::remove(p);
            fs::copy_file(QM_TEST_DATA "/undo.scn", p);
        }
        TwoChanged();
        const std::string a_seen = Seen(*A), b_seen = Seen(*B);
        const std::string a_recovery = RecoveryFile(*A), b_recovery = RecoveryFile(*B);
        const pf::Win a_window = A->hwndMain, b_window = B->hwndMain; // a session goes with its window
        hl.boxes.clear();
        for (int answer : c.answers) hl.answer_box(answer);
        if (c.save_fails) qmtest::file_faults().create = EACCES;
        pf::send_command(B->hwndMain, kCmdExit);
        Pump();
        qmtest::file_faults() = pf::FileFaults{};
        std::vector<std::string> asked;
        for (const auto& box : hl.boxes) asked.push_back(box.text);
        std::vector<std::string> questions{"Save changes to " + b.string() + "?", "Save changes to " + a.string() + "?"};
        questions.resize(c.answers.size());
        ASSERT_EQ(asked.size(), questions.size() + (c.save_fails ? 1 : 0)) << at;
        asked.resize(questions.size()); // after them, the failed save's message
        EXPECT_EQ(asked, questions) << at;
        EXPECT_EQ(ReadFile(a) != qmtest::ReadBytes(QM_TEST_DATA "/undo.scn"), c.a_saved) << at;
        EXPECT_EQ(ReadFile(b) != qmtest::ReadBytes(QM_TEST_DATA "/undo.scn"), c.b_saved) << at;
        EXPECT_EQ(pf::is_window(a_window), !c.closed) << at;
        EXPECT_EQ(pf::is_window(b_window), !c.closed) << at;
        if (c.closed) {
            EXPECT_FALSE(fs::exists(a_recovery)) << at;
            EXPECT_FALSE(fs::exists(b_recovery)) << at;
            continue;
        }
        EXPECT_EQ(Seen(*A), a_seen) << at;
        EXPECT_EQ(Seen(*B), b_seen) << at;
        EXPECT_EQ(&Cur(), c.answers.size() == 1 ? B : A) << at; // the one asked last
    }
}

} // namespace
