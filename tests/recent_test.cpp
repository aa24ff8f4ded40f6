// File, Recent Files: the scenarios opened and saved, the newest first, at
// most eight, kept in the settings across runs; one chosen opens as Open
// does, one that is gone is told and leaves the list.
#include "harness.h"

#include "editor/state.h"
#include "editor/undo.h"
#include "os/ini.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace ids;
namespace fs = std::filesystem;

// Runs the editor against a scripted front end and compares the Recent Files submenu with the
// settings file. A test queues the answers to dialogs, sends the menu command and pumps, then
// reads the list with Shown and the stored keys with Setting. Restart ends the run and starts
// another, so what is seen after it has passed through the settings.
class Recent : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        // Ten files, two more than the list holds.
        for (int i = 0; i < 10; ++i) fs::copy_file(QM_TEST_DATA "/undo.scn", File(i));
        WriteIni("");
        Start();
    }
    void WriteIni(const std::string& more) {
        qmtest::WriteBytes(ini, "[QMW]\ndir=" + dir.string() + "\noob=" QM_TEST_DATA "/oob_worked.oob\n" + more);
    }
    std::string File(int i) const { return (dir / ("s" + std::to_string(i) + ".scn")).string(); }
    void Open(int i) {
        // The answer is queued before the command that asks for it.
        hl.answer_file(File(i));
        hl.menu(kTmplMain, kCmdOpen);
        Pump();
        ASSERT_EQ(Cur().szScnFile, File(i));
    }
    // The submenu's items as shown: "&1 NAME" ...
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const pf::MenuEntry& e : pf::menu_entries(Main(), kMenuRecent)) out.push_back(e.text);
        return out;
    }
    std::vector<std::string> Items(std::initializer_list<int> files) const {
        std::vector<std::string> out;
        // The number comes from the entries so far: Items({9, 8}) gives "&1" with file 9 and "&2"
        // with file 8.
        for (int i : files) out.push_back("&" + std::to_string(out.size() + 1) + " " + File(i));
        return out;
    }
    // The default "-" tells a missing key from an empty one: an unused place within the eight
    // reads "", a ninth reads "-".
    std::string Setting(int n) const { return pf::ini_get(ini.string(), "QMW", "recent" + std::to_string(n), "-", 4096); }
    void Restart() {
        hl.menu(kTmplMain, kCmdExit);
        Pump();
        NewRun(hl);
        Start();
    }
};

TEST_F(Recent, OpenAndSaveAsPutTheFileFirstAndTheListLastsToTheNextRun) {
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(pf::menu_item_enabled(Main(), kCmdRecentClear));
    Open(0);
    Open(1);
    Open(0); // already listed: moved to the top, not listed twice
    EXPECT_EQ(Shown(), Items({0, 1}));
    EXPECT_TRUE(pf::menu_item_enabled(Main(), kCmdRecentClear));
    const std::string saved_as = (dir / "new name.scn").string();
    hl.answer_file(saved_as);
    hl.menu(kTmplMain, kCmdSaveAs);
    Pump();
    ASSERT_EQ(Cur().szScnFile, saved_as);
    const std::vector<std::string> want = {"&1 " + saved_as, "&2 " + File(0), "&3 " + File(1)};
    EXPECT_EQ(Shown(), want);

    Restart();
    EXPECT_EQ(Setting(1), saved_as);
    EXPECT_EQ(Setting(2), File(0));
    EXPECT_EQ(Setting(3), File(1));
    EXPECT_EQ(Setting(4), "");
    EXPECT_EQ(Shown(), want);
}

TEST_F(Recent, AtMostEightTheOldestGoing) {
    for (int i = 0; i < 10; ++i) Open(i);
    // Files 0 and 1, opened first, have dropped out, which leaves file 2 in the eighth place.
    EXPECT_EQ(Shown(), Items({9, 8, 7, 6, 5, 4, 3, 2}));
    Restart();
    EXPECT_EQ(Setting(8), File(2));
    EXPECT_EQ(Setting(9), "-"); // no key beyond the eighth
}

TEST_F(Recent, ChoosingOneOpensItAfterTheQuestionAndOneThatIsGoneIsToldAndRemoved) {
    Open(0);
    Open(1);
    Open(2); // the list: 2, 1, 0
    hl.select(kTmplMain, kIdUnits, 0);
    // An unsaved change, so that choosing a file raises the question.
    hl.click(kTmplMain, kIdDelUnit);
    hl.boxes.clear();
    hl.answer_box(pf::kResNo);
    // Commands count from zero: + 2 is the third entry, file 0.
    hl.menu(kTmplMain, kCmdRecentFirst + 2);
    Pump();
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_EQ(hl.boxes[0].text, "Save changes to " + File(2) + "?");
    EXPECT_EQ(Cur().szScnFile, File(0));
    // Three units again: the deletion was in file 2 and went with the answer No.
    EXPECT_EQ(pf::lb_count(Main(), kIdUnits), 3);
    EXPECT_FALSE(DocumentModified(Cur()));
    EXPECT_EQ(Shown(), Items({0, 2, 1}));

    hl.boxes.clear();
    fs::remove(File(2));
    // The list is now 0, 2, 1, so + 1 is the removed file 2.
    hl.menu(kTmplMain, kCmdRecentFirst + 1);
    Pump();
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_EQ(hl.boxes[0].text, File(2) + " does not exist.");
    EXPECT_EQ(Cur().szScnFile, File(0)); // nothing else happened
    EXPECT_EQ(Shown(), Items({0, 1}));

    hl.menu(kTmplMain, kCmdRecentClear);
    Pump();
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(pf::menu_item_enabled(Main(), kCmdRecentClear));
    Restart();
    EXPECT_EQ(Setting(1), "");
    EXPECT_TRUE(Shown().empty());
}

TEST_F(Recent, SettingsListedTwiceOrEmptyAreSkippedAndAnAmpersandStaysALetter) {
    hl.menu(kTmplMain, kCmdExit);
    Pump();
    NewRun(hl);
    // Written between the two runs, so that the next start reads it. Of the four keys the empty
    // second and the repeated third drop out, and the fourth moves up to "&2"; its ampersand is
    // doubled because a single one marks the access key.
    WriteIni("recent1=" + File(1) + "\nrecent2=\nrecent3=" + File(1) + "\nrecent4=/a&b.scn\n");
    Start();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"&1 " + File(1), "&2 /a&&b.scn"}));
    const std::string before = ReadFile(ini);
    Restart(); // nothing chosen: the settings stay as they were
    EXPECT_EQ(ReadFile(ini), before);
}

} // namespace
