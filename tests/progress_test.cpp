// Work that takes long: the busy cursor after 0.2 s, the progress window
// after 1 s with its bar and Cancel, on a clock the test moves; and the
// editor's long work over it: Open, the checker filling, Change OOB with the
// checker open.
#include "harness.h"

#include "editor/check_window.h"
#include "editor/files.h"
#include "editor/save.h"
#include "editor/oob_select.h"
#include "editor/state.h"
#include "platform/progress.h"
#include "os/textfile.h"
#include "resources/ids.h"
#include "support/scenario_gen.h"
#include "tests/support/file_faults.h"

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

int Plain(pf::Win, pf::Msg msg, int, int) { return msg == pf::Msg::InitDialog ? 1 : 0; }

pf::Win ProgressWindow() { return pf::find_dialog(EditorModel(), ids::kTmplProgress); }
std::string Bar() { return pf::get_item_text(ProgressWindow(), ids::progress::kBar); }

class ProgressTest : public qmtest::QmTest {
protected:
    void SetUp() override {
        QmTest::SetUp();
        pf::install_backend(model(), &hl);
        owner = pf::create_dialog(model(), kTmplMain, 0, Plain);
        pf::set_focus(pf::get_item(owner, kIdTitle));
    }
    pf::Clock clock() {
        return [this] { return now; };
    }
    bool busy() const { return !hl.cursors.empty() && hl.cursors.back() == pf::Cursor::Wait; }

    pf::Headless hl;
    pf::Win owner = 0;
    double now = 100.0;
};

TEST_F(ProgressTest, TheCursorComesAfterAFifthOfASecondAndTheWindowAfterASecond) {
    {
        pf::Progress work(owner, "Opening big.scn", clock());
        struct Step {
            double at; // seconds since the work began
            double done;
            bool busy, window;
            const char* bar; // the bar's thousandths, when the window shows
        } steps[] = {
            {0.0, 0.0, false, false, nullptr},  {0.19, 0.1, false, false, nullptr},
            {0.2, 0.2, true, false, nullptr},   {0.99, 0.3, true, false, nullptr},
            {1.0, 0.4, true, true, "400"},      {1.02, 0.5, true, true, "400"}, // drawn at most every 50 ms
            {1.06, 0.5, true, true, "500"},     {3.0, 1.5, true, true, "1000"},
        };
        for (const Step& s : steps) {
            now = 100.0 + s.at;
            EXPECT_TRUE(work.step(s.done)) << s.at;
            EXPECT_EQ(busy(), s.busy) << s.at;
            EXPECT_EQ(bool(ProgressWindow()), s.window) << s.at;
            if (!s.window) continue;
            EXPECT_EQ(work.window(), ProgressWindow());
            EXPECT_EQ(pf::window_text(ProgressWindow()), "Opening big.scn");
            EXPECT_EQ(pf::owner_of(ProgressWindow()), owner);
            EXPECT_EQ(Bar(), s.bar) << s.at;
            EXPECT_FALSE(pf::is_enabled(owner)) << "the window is modal";
        }
        EXPECT_EQ(std::count(hl.cursors.begin(), hl.cursors.end(), pf::Cursor::Wait), 1);
    }
    // Done: the window gone, the cursor and the focus as they were.
    EXPECT_FALSE(ProgressWindow());
    EXPECT_EQ(hl.cursors.back(), pf::Cursor::Arrow);
    EXPECT_TRUE(pf::is_enabled(owner));
    EXPECT_EQ(pf::focus(model()), pf::get_item(owner, kIdTitle));

    // Work done within 0.2 s shows nothing at all.
    hl.cursors.clear();
    {
        pf::Progress work(owner, "Quick", clock());
        now += 0.1;
        EXPECT_TRUE(work.step(0.9));
    }
    EXPECT_TRUE(hl.cursors.empty());
}

TEST_F(ProgressTest, CancelEscapeAndTheCloseBoxStopTheWork) {
    struct Way {
        const char* name;
        void (*act)(pf::Headless&);
    } ways[] = {
        {"Cancel", [](pf::Headless& h) { h.click(ids::kTmplProgress, ids::kCancel); }},
        {"Escape", [](pf::Headless& h) { h.key(ids::kTmplProgress, pf::Key::Escape); }},
        {"close box", [](pf::Headless& h) { h.close(ids::kTmplProgress); }},
        {"end request", [](pf::Headless& h) { h.call([] { pf::close_modal_dialogs(EditorModel()); }); }},
    };
    for (const Way& w : ways) {
        {
            pf::Progress work(owner, "Checking the scenario", clock());
            w.act(hl); // the user's input, taken while the work goes on
            now += 0.5;
            EXPECT_TRUE(work.step(0.1)) << w.name << ": nothing taken before the window shows";
            EXPECT_FALSE(hl.script_empty()) << w.name;
            now += 0.6;
            EXPECT_FALSE(work.step(0.2)) << w.name;
            EXPECT_TRUE(work.cancelled()) << w.name;
            EXPECT_FALSE(ProgressWindow()) << w.name << ": the window closes at once";
            now += 1.0;
            EXPECT_FALSE(work.step(0.3)) << w.name << ": it stays cancelled";
            EXPECT_FALSE(ProgressWindow()) << w.name;
        }
        EXPECT_EQ(hl.cursors.back(), pf::Cursor::Arrow) << w.name;
        EXPECT_TRUE(hl.missed.empty()) << w.name;
    }
}

// Input for the window under it is not taken while the work goes on, and a
// posted command waits for the work to end.
TEST_F(ProgressTest, OnlyTheProgressWindowTakesInputWhileItShows) {
    std::vector<int> commands;
    static std::vector<int>* seen;
    seen = &commands;
    const pf::Win other = pf::create_dialog(model(), kTmplMain, 0, [](pf::Win, pf::Msg msg, int id, int) {
        if (msg == pf::Msg::Command) seen->push_back(id);
        return msg == pf::Msg::InitDialog ? 1 : 0;
    });
    {
        pf::Progress work(other, "Opening", clock());
        now += 1.0;
        pf::post_command(other, kCmdNew);
        hl.click(kTmplMain, kIdAddUnit); // the newest main window: `other`
        EXPECT_TRUE(work.step(0.5));
        EXPECT_TRUE(ProgressWindow());
        EXPECT_TRUE(hl.script_empty());
        EXPECT_TRUE(commands.empty());
    }
    hl.call([this] { pf::post_quit(model(), 0); });
    pf::QMsg m;
    while (pf::get_message(model(), m)) pf::dispatch_message(model(), m);
    EXPECT_EQ(commands, std::vector<int>{kCmdNew});
}

TEST_F(ProgressTest, HoldPutsTheWindowAndCursorAwayUntilResume) {
    pf::Progress work(owner, "Opening", clock());
    now += 1.5;
    EXPECT_TRUE(work.step(0.5));
    ASSERT_TRUE(ProgressWindow());
    work.hold();
    EXPECT_FALSE(ProgressWindow());
    EXPECT_EQ(hl.cursors.back(), pf::Cursor::Arrow);
    now += 5;
    EXPECT_TRUE(work.step(0.6));
    EXPECT_FALSE(ProgressWindow());
    EXPECT_EQ(hl.cursors.back(), pf::Cursor::Arrow);
    work.resume(); // the times start again
    now += 0.1;
    EXPECT_TRUE(work.step(0.7));
    EXPECT_EQ(hl.cursors.back(), pf::Cursor::Arrow);
    now += 0.15;
    EXPECT_TRUE(work.step(0.7));
    EXPECT_EQ(hl.cursors.back(), pf::Cursor::Wait);
    EXPECT_FALSE(ProgressWindow());
}

// The editor's long work, on a clock that moves 0.4 s each time it is read.
class LongWork : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        fs::copy_file(QM_TEST_DATA "/check.oob", dir / "check.oob");
        std::ofstream(ini) << "[QMW]\ndir=" << dir.string() << "\noob=" << (dir / "check.oob").string() << "\n";
        qmtest::ScenarioShape small;
        small.title = "Small";
        small.units = 3;
        small.groups = 1;
        small.trailing = 2;
        ASSERT_TRUE(qmtest::WriteScenarioFile(dir / "small.scn", small));
        qmtest::ScenarioShape big;
        big.title = "Big";
        big.units = 50000;
        big.groups = 100;
        ASSERT_TRUE(qmtest::WriteScenarioFile(dir / "big.scn", big));
        Start();
        ASSERT_EQ(OnOpenFile(Main(), (dir / "small.scn").c_str()), 1);
        hl.boxes.clear();
        hl.cursors.clear();
        hl.captions.clear();
    }
    void SlowClock() {
        Cur().app.clock = [t = 0.0]() mutable { return t += 0.4; };
    }
    bool ProgressShown(const std::string& title) const {
        return std::find(hl.captions.begin(), hl.captions.end(), title) != hl.captions.end();
    }
    bool WasBusy() const { return std::find(hl.cursors.begin(), hl.cursors.end(), pf::Cursor::Wait) != hl.cursors.end(); }
    bool BusyNow() const { return !hl.cursors.empty() && hl.cursors.back() == pf::Cursor::Wait; }
};

TEST_F(LongWork, CancelOfOpenKeepsTheScenarioAndItsFileState) {
    const std::string file = Cur().szScnFile, folder = Cur().szDir, cwd = pf::current_dir(), caption = pf::window_text(Main());
    const int open = Cur().ScnFileOpen;
    const std::vector<std::string> units = {ListText(kIdUnits, 0), ListText(kIdUnits, 1), ListText(kIdUnits, 2)};
    SlowClock();
    hl.click(ids::kTmplProgress, ids::kCancel);
    EXPECT_EQ(OnOpenFile(Main(), (dir / "big.scn").c_str()), 0);
    EXPECT_TRUE(hl.script_empty());
    EXPECT_TRUE(ProgressShown("Opening big.scn"));
    EXPECT_FALSE(ProgressWindow());
    EXPECT_TRUE(hl.boxes.empty()) << hl.boxes.front().text; // cancelled: nothing to tell
    EXPECT_TRUE(WasBusy());
    EXPECT_FALSE(BusyNow());
    EXPECT_EQ(Cur().szScnFile, file);
    EXPECT_EQ(Cur().ScnFileOpen, open);
    EXPECT_EQ(Cur().szDir, folder);
    EXPECT_EQ(pf::current_dir(), cwd);
    EXPECT_EQ(pf::window_text(Main()), caption);
    EXPECT_EQ(Cur().scn_file.title, "Small");
    ASSERT_EQ(pf::lb_count(Main(), kIdUnits), 3);
    EXPECT_EQ((std::vector<std::string>{ListText(kIdUnits, 0), ListText(kIdUnits, 1), ListText(kIdUnits, 2)}), units);
    EXPECT_TRUE(pf::is_enabled(Main()));

    // Save still merges with the scenario shown: its trailing lines stay.
    ASSERT_EQ(OnSaveFile(Main(), 0), 1);
    EXPECT_NE(ReadFile(file).find("trailing section line"), std::string::npos);
    EXPECT_EQ(ReadFile(dir / "big.scn").find("Small"), std::string::npos);

    // Not cancelled, the same Open reads the whole file.
    hl.cursors.clear();
    EXPECT_EQ(OnOpenFile(Main(), (dir / "big.scn").c_str()), 1);
    EXPECT_EQ(pf::lb_count(Main(), kIdUnits), 50000);
    EXPECT_EQ(Cur().szScnFile, (dir / "big.scn").string());
    EXPECT_FALSE(ProgressWindow());
    EXPECT_TRUE(WasBusy());
    EXPECT_FALSE(BusyNow());
}

TEST_F(LongWork, TheBusyCursorGoesAlsoWhenTheReadFails) {
    SlowClock();
    qmtest::file_faults().read_after = 1 << 20; // past the first steps
    EXPECT_EQ(OnOpenFile(Main(), (dir / "big.scn").c_str()), 0);
    qmtest::file_faults() = pf::FileFaults{};
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_EQ(hl.boxes[0].text.rfind("Could not read scn file", 0), 0u) << hl.boxes[0].text;
    EXPECT_TRUE(ProgressShown("Opening big.scn"));
    EXPECT_FALSE(ProgressWindow());
    EXPECT_TRUE(WasBusy());
    EXPECT_FALSE(BusyNow());
    EXPECT_EQ(Cur().scn_file.title, "Small");
    EXPECT_TRUE(pf::is_enabled(Main()));
}

// Cancel of the checker's filling closes its window: the findings of a part
// of the scenario would tell wrong counts. The scenario stays as it is.
TEST_F(LongWork, CancelOfTheCheckerFillingClosesItsWindow) {
    struct Case {
        const char* name;
        std::function<void()> start; // on a clock that does not move
        std::function<void()> fill;  // the user's command, if any, on the slow clock
    } cases[] = {
        {"F7", [] {}, [this] { hl.menu(kTmplMain, kCmdCheck); }},
        {"Open with the checker open", // the findings are worked out once Open is done
         [this] {
             OnCheckScenario(Main());
             ASSERT_EQ(OnOpenFile(Main(), (dir / "big.scn").c_str()), 1);
         },
         [] {}},
        {"Change OOB with the checker open", [this] { OnCheckScenario(Main()); },
         [this] {
             hl.answer_file((dir / "check.oob").string());
             hl.menu(kTmplMain, kCmdChangeOob);
         }},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(OnOpenFile(Main(), (dir / "big.scn").c_str()), 1) << c.name;
        c.start();
        SlowClock();
        hl.cursors.clear();
        hl.captions.clear();
        c.fill();
        hl.click(ids::kTmplProgress, ids::kCancel);
        Pump();
        EXPECT_TRUE(ProgressShown("Checking the scenario")) << c.name;
        EXPECT_FALSE(pf::find_dialog(model(), kTmplCheck)) << c.name;
        EXPECT_FALSE(ProgressWindow()) << c.name;
        EXPECT_FALSE(BusyNow()) << c.name;
        EXPECT_EQ(pf::lb_count(Main(), kIdUnits), 50000) << c.name;
        EXPECT_TRUE(pf::is_enabled(Main())) << c.name;
        Cur().app.clock = [] { return 0.0; };
        hl.captions.clear();
    }
    // Not cancelled, the window fills as before.
    SlowClock();
    hl.menu(kTmplMain, kCmdCheck);
    Pump();
    EXPECT_TRUE(ProgressShown("Checking the scenario"));
    ASSERT_TRUE(pf::find_dialog(model(), kTmplCheck));
    EXPECT_GT(pf::lb_count(pf::find_dialog(model(), kTmplCheck), ids::check::kFindings), 0);
    EXPECT_FALSE(ProgressWindow());
    CloseCheckWindow(Cur());
}

} // namespace
