// The recovery file: kept while there are unsaved changes, as Save would
// write the scenario; gone once they are saved or dropped; kept when the
// program is ended from outside; offered, restored, kept or discarded at
// the next start.
#include "harness.h"

#include "editor/map_picture.h"
#include "editor/recovery.h"
#include "editor/recovery_store.h"
#include "editor/recovery_writer.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "os/filelock.h"
#include "scenario/writer.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <algorithm>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace ids;

class Recovery : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        SetRecoveryDelay(Cur().app, 50);
        fs::copy_file(QM_TEST_DATA "/undo.scn", scn);
        qmtest::WriteBytes(ini, "[QMW]\ndir=" + dir.string() + "\noob=" QM_TEST_DATA "/oob_worked.oob\n");
    }
    void TearDown() override {
        SetRecoveryDelay(Cur().app, 1000);
        Harness::TearDown();
    }
    std::string folder() const { return state_home() + "/qmedt"; }
    std::string own(const char* ext) const { return folder() + "/" + RecoveryRunName(Cur()) + ext; }
    void OpenScenario() {
        hl.answer_file(scn.string());
        hl.menu(kTmplMain, kCmdOpen);
        Pump();
    }
    void DelUnit(int index) {
        hl.select(kTmplMain, kIdUnits, index);
        hl.click(kTmplMain, kIdDelUnit);
        Pump();
    }
    // The bytes Save would write now.
    std::string WouldSave() {
        pf::TextReader old;
        const bool merge = Cur().ScnFileOpen && old.open(scn::MergeSource(Cur().doc));
        scn::SourceOf<pf::TextReader> lines(old);
        scn::StringSink sink;
        scn::WriteScenario(Cur().doc, merge ? &lines : nullptr, sink);
        return qmtest::Crlf(sink.out);
    }
    static bool WaitFor(const std::function<bool()>& ok, int ms = 5000) {
        for (int waited = 0; waited < ms; waited += 5) {
            if (ok()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return ok();
    }
    bool HoldsNow(const std::string& path) {
        const std::string want = WouldSave();
        return WaitFor([&] { return ReadFile(path) == want; });
    }
    // As if the editor were killed: its files stay, its lock goes.
    void Kill() {
        AbandonRecovery(Cur());
        NewRun(hl);
        hl.boxes.clear();
    }
    fs::path scn = dir / "undo.scn";
};

TEST_F(Recovery, KeptAsSaveWouldWriteItWhileThereAreUnsavedChanges) {
    SetRecoveryDelay(Cur().app, 1000); // as the editor runs
    Start();
    OpenScenario();
    EXPECT_FALSE(fs::exists(own(".scn")));
    const std::time_t t0 = std::time(nullptr);
    const auto changed = std::chrono::steady_clock::now();
    DelUnit(0);
    const std::string want = WouldSave();
    ASSERT_TRUE(WaitFor([&] { return ReadFile(own(".scn")) == want; }, 5000));
    EXPECT_LT(std::chrono::steady_clock::now() - changed, std::chrono::seconds(5));
    EXPECT_NE(want.find("8 a later section"), std::string::npos); // merged with the old file
    RecoveryInfo info;
    ASSERT_TRUE(ParseInfo(ReadFile(own(".info")), info));
    EXPECT_EQ(info.path, scn.string());
    EXPECT_GE(info.began, t0);
    EXPECT_LE(info.began, std::time(nullptr));
    EXPECT_TRUE(pf::file_is_locked(own(".lock")));
    EXPECT_EQ(ReadFile(scn), qmtest::ReadBytes(QM_TEST_DATA "/undo.scn")); // never the scenario's own file

    hl.menu(kTmplMain, kCmdVictory);
    hl.set_text(kTmplVictory, victory::kArtPts, "31");
    hl.click(kTmplVictory, kOk);
    Pump();
    EXPECT_TRUE(HoldsNow(own(".scn")));
    hl.menu(kTmplMain, kCmdSave);
    Pump();
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(own(".scn")) && !fs::exists(own(".info")); }));
}

// Goes through three ways to lose the file: undo back to the saved state, No at New, and No at
// Exit.
TEST_F(Recovery, GoneWhenUndoneToTheSavedStateOrDroppedAfterNo) {
    Start();
    OpenScenario();
    DelUnit(0);
    ASSERT_TRUE(HoldsNow(own(".scn")));
    hl.menu(kTmplMain, kCmdUndo);
    Pump();
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(own(".scn")); }));
    DelUnit(1);
    ASSERT_TRUE(HoldsNow(own(".scn")));
    hl.answer_box(pf::kResNo);
    hl.menu(kTmplMain, kCmdNew);
    Pump();
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(own(".scn")); }));
    hl.select(kTmplMain, kIdOob, 2);
    hl.click(kTmplMain, kIdAddUnit);
    Pump();
    ASSERT_TRUE(HoldsNow(own(".scn")));
    // Both paths are worked out before Exit ends the run that they are named after.
    const std::string lock = own(".lock"), kept = own(".scn");
    hl.answer_box(pf::kResNo);
    hl.menu(kTmplMain, kCmdExit);
    Pump();
    // There is no wait here: by the time the editor has ended, the files must already be gone.
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_FALSE(fs::exists(lock)); // a run that ends normally leaves nothing
}

TEST_F(Recovery, AnEndSignalEndsTheDialogAsCancelAndKeepsTheChanges) {
    Start();
    OpenScenario();
    DelUnit(0);
    const std::string unit = ListText(kIdUnits, 0);
    hl.double_click(kTmplMain, kIdUnits, 0);
    hl.set_text(kTmplUnitEdit, unit::kSt, "9"); // typed, never confirmed
    std::string kept, lock, expected;
    hl.call([&] {
        expected = WouldSave();
        kept = own(".scn");
        lock = own(".lock");
        OnEndRequest(Cur().hwndMain);
    });
    std::filesystem::remove(ini);
    pf::QMsg m;
    while (pf::get_message(model(), m))
        if (!pf::is_dialog_message(Cur().hwndMain, m)) pf::dispatch_message(model(), m);
    EXPECT_EQ(m.code, 0); // the quit message, not the end of the script
    EXPECT_EQ(pf::find_dialog(model(), kTmplUnitEdit), pf::Win());
    EXPECT_EQ(ListText(kIdUnits, 0), unit);
    EXPECT_EQ(ReadFile(kept), expected); // written before the end, without a wait
    EXPECT_FALSE(pf::file_is_locked(lock));
    EXPECT_TRUE(fs::exists(ini)); // the settings were written
    EXPECT_TRUE(hl.boxes.empty());
}

TEST_F(Recovery, TheNextStartRestoresItAsAnUnsavedScenarioThatSavesToItsFile) {
    Start();
    OpenScenario();
    DelUnit(2);
    hl.select(kTmplMain, kIdReserves, 0);
    hl.click(kTmplMain, kIdDelRsv);
    Pump();
    const std::string expected = WouldSave();
    const std::vector<std::string> units = {ListText(kIdUnits, 0), ListText(kIdUnits, 1)};
    ASSERT_TRUE(HoldsNow(own(".scn")));
    const std::string earlier = RecoveryRunName(Cur());
    RecoveryInfo info;
    ParseInfo(ReadFile(own(".info")), info);
    Kill();

    pf::change_dir("/");
    hl.answer_box(pf::kResYes);
    Start();
    ASSERT_EQ(hl.boxes.size(), 1u);
    char when[32];
    std::tm tm{};
    localtime_r(&info.began, &tm);
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &tm);
    EXPECT_EQ(hl.boxes[0].text, "Unsaved changes to " + scn.string() + " from " + when + " were found. Restore them?");
    EXPECT_EQ(hl.boxes[0].buttons, pf::Buttons::RestoreLaterDiscard);
    EXPECT_EQ(hl.boxes[0].caption, "Quillmoor");
    EXPECT_NE(RecoveryRunName(Cur()), earlier);
    EXPECT_EQ(pf::window_text(Main()), scn.string() + " *"); // changed, not saved
    EXPECT_EQ(Cur().szScnFile, scn.string());
    EXPECT_EQ(Cur().szDir, dir.string() + "/.");
    EXPECT_NE(fs::path(pf::current_dir()), dir); // the folder is the session's, not the process's
    EXPECT_EQ((std::vector<std::string>{ListText(kIdUnits, 0), ListText(kIdUnits, 1)}), units);
    EXPECT_TRUE(DocumentModified(Cur()));
    EXPECT_EQ(ReadFile(scn), qmtest::ReadBytes(QM_TEST_DATA "/undo.scn")); // not saved by itself

    hl.menu(kTmplMain, kCmdSave);
    Pump();
    EXPECT_EQ(ReadFile(scn), expected);
    EXPECT_FALSE(DocumentModified(Cur()));
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(folder() + "/" + earlier + ".scn"); }));
    EXPECT_FALSE(fs::exists(folder() + "/" + earlier + ".info"));
}

// Each window keeps its own recovery file; killed, both come back at the
// next start, each in a window of its own: the first in the window the
// start shows, the next in a new one.
TEST_F(Recovery, TwoKilledWindowsComeBackAsTwoWindows) {
    Start();
    OpenScenario();
    DelUnit(0);
    Session& opened = Cur();
    const std::string opened_bytes = WouldSave(), opened_run = RecoveryRunName(opened);
    ASSERT_TRUE(HoldsNow(own(".scn")));
    hl.menu(kTmplMain, kCmdNewWindow);
    Pump();
    ASSERT_NE(&Cur(), &opened);
    hl.select(kTmplMain, kIdOob, 2); // the new window's lists: the newest main window's
    hl.click(kTmplMain, kIdAddUnit);
    Pump();
    ASSERT_EQ(pf::lb_count(Main(), kIdUnits), 1);
    const std::string new_bytes = WouldSave();
    EXPECT_NE(RecoveryRunName(Cur()), opened_run); // never one file for two windows
    ASSERT_TRUE(HoldsNow(own(".scn")));
    EXPECT_EQ(ReadFile(folder() + "/" + opened_run + ".scn"), opened_bytes);
    for (const auto& each : TheApp().shared.sessions) AbandonRecovery(*each); // killed
    NewRun(hl);
    hl.boxes.clear();

    hl.answer_box(pf::kResYes);
    hl.answer_box(pf::kResYes);
    Start();
    ASSERT_EQ(hl.boxes.size(), 2u);
    // Asked about one by one (the newest first; here both began in the same second).
    std::vector<std::string> asked;
    for (const pf::Headless::Box& b : hl.boxes) asked.push_back(b.text.substr(0, b.text.find(" from ")));
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"Unsaved changes to " + scn.string(), "Unsaved changes to NONAME.SCN"}));
    std::vector<Session*> sessions;
    for (const auto& each : TheApp().shared.sessions) sessions.push_back(each.get());
    std::vector<std::pair<std::string, std::string>> windows; // caption, what Save would write
    for (Session* each : sessions) {
        ASSERT_TRUE(pf::is_window(each->hwndMain));
        BringToFront(TheApp().shared, *each);
        windows.emplace_back(pf::window_text(each->hwndMain), WouldSave());
        EXPECT_TRUE(DocumentModified(*each));
    }
    std::vector<std::pair<std::string, std::string>> want{{"NONAME.SCN *", new_bytes}, {scn.string() + " *", opened_bytes}};
    std::sort(windows.begin(), windows.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(windows, want);
}

// Three starts follow one killed run: No leaves the file for the next start, Discard removes it,
// and the last start asks nothing.
TEST_F(Recovery, NoKeepsItForTheNextStartAndDiscardDeletesIt) {
    Start();
    hl.select(kTmplMain, kIdOob, 2);
    hl.click(kTmplMain, kIdAddUnit); // a new scenario
    Pump();
    ASSERT_TRUE(HoldsNow(own(".scn")));
    const std::string path = own(".scn");
    Kill();

    hl.answer_box(pf::kResNo);
    Start();
    ASSERT_EQ(hl.boxes.size(), 1u);
    // A result of 0 from rfind with position 0 means "starts with"; the time that follows is left
    // unchecked.
    EXPECT_EQ(hl.boxes[0].text.rfind("Unsaved changes to NONAME.SCN from ", 0), 0u);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(pf::lb_count(Main(), kIdUnits), 0);
    Kill();

    hl.answer_box(pf::kResDiscard);
    Start();
    EXPECT_EQ(hl.boxes.size(), 1u);
    EXPECT_FALSE(fs::exists(path));
    Kill();

    Start();
    EXPECT_TRUE(hl.boxes.empty());
}

TEST_F(Recovery, ARestoredNewScenarioAsksForItsNameAtSave) {
    Start();
    hl.select(kTmplMain, kIdOob, 2);
    hl.click(kTmplMain, kIdAddUnit);
    Pump();
    const std::string expected = WouldSave();
    ASSERT_TRUE(HoldsNow(own(".scn")));
    Kill();
    hl.answer_box(pf::kResYes);
    Start();
    EXPECT_EQ(pf::window_text(Main()), "NONAME.SCN *");
    EXPECT_EQ(pf::lb_count(Main(), kIdUnits), 1);
    const fs::path target = dir / "named.scn";
    hl.answer_file(target.string());
    hl.menu(kTmplMain, kCmdSave);
    Pump();
    ASSERT_EQ(hl.file_requests.size(), 1u);
    EXPECT_EQ(ReadFile(target), expected);
}

// The map's picture and fit, kept beside the copy (the copy stays a
// scenario Open reads) once they changed: a picture-only change is enough,
// and the restore brings them back as a change Save writes to the ".map"
// file. Without a picture nothing is kept beside.
TEST_F(Recovery, TheMapPicturesFitAndOpacityComeBackAfterAKill) {
    Start();
    OpenScenario();
    DelUnit(0);
    ASSERT_TRUE(HoldsNow(own(".scn")));
    EXPECT_FALSE(fs::exists(own(".map")));
    hl.menu(kTmplMain, kCmdUndo);
    Pump();
    ASSERT_TRUE(WaitFor([&] { return !fs::exists(own(".scn")); }));

    // The picture alone is unsaved.
    hexmap::MapPicture m;
    m.picture = (dir / "field.png").string();
    m.fitted = true;
    m.fit = hexmap::PictureFit{130.25, 95.5, 52.125, 44.75};
    m.opacity = 0.45;
    m.shown = false;
    {
        CommandStep step(Main(), 0, 0, "Fit Grid");
        SetScenarioPicture(Cur(), m);
    }
    Pump();
    ASSERT_TRUE(DocumentModified(Cur()));
    const std::string earlier = RecoveryRunName(Cur());
    ASSERT_TRUE(WaitFor([&] { return hexmap::ParsePictureFile(ReadFile(own(".map"))) == m; }));
    EXPECT_TRUE(HoldsNow(own(".scn")));
    Kill();

    hl.answer_box(pf::kResYes);
    Start();
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_EQ(pf::window_text(Main()), scn.string() + " *");
    EXPECT_TRUE(DocumentModified(Cur()));
    EXPECT_EQ(ScenarioPicture(Cur(), Main()), m);
    EXPECT_EQ(hl.boxes.size(), 1u); // the scenario's own ".map" file (none) is not read over it
    // The restored session keeps it in its own recovery.
    EXPECT_TRUE(WaitFor([&] { return hexmap::ParsePictureFile(ReadFile(own(".map"))) == m; }));

    hl.menu(kTmplMain, kCmdSave);
    Pump();
    hexmap::MapPicture saved = hexmap::ParsePictureFile(ReadFile(hexmap::PictureFilePath(scn.string())));
    EXPECT_EQ(saved.picture, "field.png"); // relative to the scenario's folder
    saved.picture = m.picture;
    EXPECT_EQ(saved, m);
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(folder() + "/" + earlier + ".map") && !fs::exists(own(".map")); }));
}

TEST_F(Recovery, RunningEditorsAreNotAskedAboutAndAnUnreadableFileIsToldAndKept) {
    fs::create_directories(folder());
    RecoveryInfo alive_info{scn.string(), std::time(nullptr), {}};
    const int held = pf::create_locked_file(folder() + "/run-alive.lock"); // an editor still running
    ASSERT_GE(held, 0);
    qmtest::WriteBytes(folder() + "/run-alive.info", InfoText(alive_info));
    qmtest::WriteBytes(folder() + "/run-alive.scn", "1\nAlive\n");
    RecoveryInfo broken_info{scn.string(), std::time(nullptr) - 60, {}};
    qmtest::WriteBytes(folder() + "/run-broken.info", InfoText(broken_info));
    fs::create_directory(folder() + "/run-broken.scn"); // cannot be read as a file

    hl.answer_box(pf::kResYes);
    Start();
    ASSERT_EQ(hl.boxes.size(), 2u);
    EXPECT_EQ(hl.boxes[0].text.rfind("Unsaved changes to " + scn.string(), 0), 0u);
    EXPECT_EQ(hl.boxes[1].text, "The recovery file could not be read:\n" + folder() +
                                    "/run-broken.scn\nIt is kept as it is.");
    EXPECT_TRUE(fs::is_directory(folder() + "/run-broken.scn"));
    EXPECT_EQ(pf::window_text(Main()), "NONAME.SCN");
    EXPECT_FALSE(DocumentModified(Cur()));
    EXPECT_TRUE(fs::exists(folder() + "/run-alive.scn"));
    pf::release_locked_file(held);
}

TEST_F(Recovery, AFailedWriteIsToldOnceAndTriedAgainAtTheNextChange) {
    Start();
    OpenScenario();
    TheRecoveryWriter(Cur()).fail_with(ENOSPC);
    DelUnit(0);
    ASSERT_TRUE(WaitFor([] { return TheRecoveryWriter(Cur()).failures() >= 1; }));
    EXPECT_TRUE(hl.boxes.empty()); // told after the next command, never in the middle of one
    DelUnit(0);
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_NE(hl.boxes[0].text.find("No space left on device"), std::string::npos) << hl.boxes[0].text;
    ASSERT_TRUE(WaitFor([] { return TheRecoveryWriter(Cur()).failures() >= 2; }));
    EXPECT_EQ(pf::lb_count(Main(), kIdUnits), 1); // editing went on
    TheRecoveryWriter(Cur()).fail_with(0);
    DelUnit(0);
    EXPECT_TRUE(HoldsNow(own(".scn")));
    EXPECT_EQ(hl.boxes.size(), 1u);
}

TEST_F(Recovery, AnEarlierRunsFileIsNeverWrittenOver) {
    Start();
    OpenScenario();
    DelUnit(0);
    ASSERT_TRUE(HoldsNow(own(".scn")));
    // Name and bytes are kept from the first run; the second run edits the same scenario, yet must
    // write under another name and leave these bytes alone.
    const std::string earlier = own(".scn"), bytes = ReadFile(earlier);
    Kill();
    hl.answer_box(pf::kResNo);
    Start();
    OpenScenario();
    DelUnit(1);
    ASSERT_TRUE(HoldsNow(own(".scn")));
    EXPECT_NE(own(".scn"), earlier);
    EXPECT_EQ(ReadFile(earlier), bytes);
}

} // namespace
