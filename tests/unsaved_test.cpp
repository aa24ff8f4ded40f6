// The question before unsaved changes are dropped: its three answers for
// each of New, Open, Exit and closing the main window.
#include "harness.h"

#include "app/given_file.h"

#include "editor/files.h"
#include "editor/state.h"
#include "editor/undo.h"

#include <functional>
#include <optional>

namespace {

using namespace ids;

class Unsaved : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        std::filesystem::copy_file(QM_TEST_DATA "/undo.scn", scn);
        std::filesystem::copy_file(QM_TEST_DATA "/undo.scn", other);
        qmtest::WriteBytes(ini, "[QMW]\ndir=" + dir.string() + "\noob=" QM_TEST_DATA "/oob_worked.oob\n");
        Start();
    }
    // The scenario opened and one unit deleted.
    void OpenAndChange() {
        hl.answer_file(scn.string());
        hl.menu(kTmplMain, kCmdOpen);
        hl.select(kTmplMain, kIdUnits, 0);
        hl.click(kTmplMain, kIdDelUnit);
        Pump();
        ASSERT_TRUE(DocumentModified(Cur()));
        std::filesystem::remove(ini); // written again only when the program ends
        hl.boxes.clear();
        hl.file_requests.clear();
    }
    const std::string original = qmtest::ReadBytes(QM_TEST_DATA "/undo.scn");
    std::filesystem::path scn = dir / "undo.scn", other = dir / "other.scn";
};

// A command is judged by its effect. OpenAndChange deletes the settings file, so for Exit and
// close its return shows that the program ended; Open is told by the file name, since both copies
// have the same content.
struct Command {
    const char* name;
    std::function<void(pf::Headless&)> give;
    // Whether the command went on to its end.
    std::function<bool(const std::filesystem::path& ini, const std::filesystem::path& other)> went_on;
};

const Command kCommands[] = {
    {"New", [](pf::Headless& h) { h.menu(kTmplMain, kCmdNew); },
     [](auto&, auto&) { return pf::window_text(Cur().hwndMain) == "NONAME.SCN" && pf::lb_count(Cur().hwndMain, kIdUnits) == 0; }},
    {"Open",
     [](pf::Headless& h) { h.menu(kTmplMain, kCmdOpen); },
     [](auto&, const std::filesystem::path& other) { return Cur().szScnFile == other.string(); }},
    {"Exit", [](pf::Headless& h) { h.menu(kTmplMain, kCmdExit); },
     [](const std::filesystem::path& ini, auto&) { return !pf::is_window(Cur().hwndMain) && std::filesystem::exists(ini); }},
    {"close", [](pf::Headless& h) { h.close(kTmplMain); },
     [](const std::filesystem::path& ini, auto&) { return std::filesystem::exists(ini); }},
};

TEST_F(Unsaved, EachCommandAsksAndFollowsTheAnswer) {
    for (const Command& c : kCommands) {
        for (int answer : {pf::kResYes, pf::kResNo, pf::kResCancel}) {
            SCOPED_TRACE(std::string(c.name) + " answered " + std::to_string(answer));
            NewRun(hl);
            hl.boxes.clear();
            qmtest::WriteBytes(scn, original);
            qmtest::WriteBytes(ini, "[QMW]\ndir=" + dir.string() + "\noob=" QM_TEST_DATA "/oob_worked.oob\n");
            Start();
            OpenAndChange();
            hl.answer_box(answer);
            if (c.name == std::string("Open") && answer != pf::kResCancel) hl.answer_file(other.string());
            c.give(hl);
            Pump();
            ASSERT_EQ(hl.boxes.size(), 1u);
            EXPECT_EQ(hl.boxes[0].text, "Save changes to " + scn.string() + "?");
            EXPECT_EQ(hl.boxes[0].caption, "Quillmoor");
            EXPECT_EQ(hl.boxes[0].buttons, pf::Buttons::YesNoCancel);
            const std::string saved = ReadFile(scn);
            if (answer == pf::kResYes) {
                EXPECT_NE(saved.find("1.1.2"), std::string::npos);
                EXPECT_EQ(saved.find("1.1.1 "), std::string::npos); // saved without the deleted unit
            } else {
                EXPECT_EQ(saved, original);
            }
            EXPECT_EQ(c.went_on(ini, other), answer != pf::kResCancel);
            if (answer == pf::kResCancel) {
                // Everything as it was: the change is still there, unsaved.
                EXPECT_TRUE(pf::is_window(Cur().hwndMain));
                EXPECT_EQ(pf::lb_count(Cur().hwndMain, kIdUnits), 2);
                EXPECT_TRUE(DocumentModified(Cur()));
                EXPECT_EQ(pf::window_text(Cur().hwndMain), scn.string() + " *");
                EXPECT_TRUE(hl.file_requests.empty()); // Open asks before its file dialog
            }
            hl.clear_script();
        }
    }
}

TEST_F(Unsaved, YesOnANewScenarioSavesAsAndACancelledSaveStopsTheCommand) {
    hl.select(kTmplMain, kIdOob, 2);
    hl.click(kTmplMain, kIdAddUnit);
    hl.answer_box(pf::kResYes);
    hl.answer_file(std::nullopt); // Save As cancelled
    hl.menu(kTmplMain, kCmdNew);
    Pump();
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_EQ(hl.boxes[0].text, "Save changes to NONAME.SCN?");
    ASSERT_EQ(hl.file_requests.size(), 1u);
    EXPECT_TRUE(hl.file_requests[0].save);
    EXPECT_EQ(pf::lb_count(Cur().hwndMain, kIdUnits), 1); // New did not happen

    const std::filesystem::path target = dir / "new.scn";
    hl.answer_box(pf::kResYes);
    hl.answer_file(target.string());
    hl.menu(kTmplMain, kCmdExit);
    Pump();
    EXPECT_FALSE(pf::is_window(Cur().hwndMain));
    EXPECT_NE(ReadFile(target).find("1.1.1"), std::string::npos);
}

TEST_F(Unsaved, UndoneBackToTheSavedStateNothingAsks) {
    hl.answer_file(scn.string());
    hl.menu(kTmplMain, kCmdOpen);
    hl.select(kTmplMain, kIdUnits, 0);
    hl.click(kTmplMain, kIdDelUnit);
    // Undo takes back the one deletion. No box answer is queued, because closing must not raise
    // the question.
    hl.menu(kTmplMain, kCmdUndo);
    hl.close(kTmplMain);
    Pump();
    EXPECT_TRUE(hl.boxes.empty());
    EXPECT_TRUE(std::filesystem::exists(ini));
}

// A file from the command line or another copy: one that is gone is reported
// and nothing is asked or opened; one that is there opens in a window of
// its own, the changed scenario left as it is without a question.
TEST_F(Unsaved, AGivenFileThatIsMissingIsReportedAndOneThatIsThereOpensBesideTheChanges) {
    OpenAndChange();
    const std::string missing = (dir / "missing.scn").string();
    hl.call([&] { EXPECT_EQ(OpenGivenFile(Cur().app, missing), 0); });
    Pump();
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_EQ(hl.boxes[0].text, missing + " does not exist.");
    EXPECT_EQ(hl.boxes[0].buttons, pf::Buttons::Ok);
    EXPECT_EQ(Cur().szScnFile, scn.string());
    EXPECT_TRUE(DocumentModified(Cur()));

    hl.boxes.clear();
    Session& changed = Cur();
    hl.call([&] { EXPECT_EQ(OpenGivenFile(Cur().app, other.string()), 1); });
    Pump();
    EXPECT_TRUE(hl.boxes.empty());
    EXPECT_EQ(Cur().szScnFile, other.string());
    EXPECT_NE(&Cur(), &changed);
    EXPECT_EQ(changed.szScnFile, scn.string());
    EXPECT_TRUE(DocumentModified(changed));
}

} // namespace
