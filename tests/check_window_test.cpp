// View, Check scenario in the running editor: the window's rows and caption
// follow every change, a double-click goes to what a finding is about, and
// Open asks before it opens a file that is no scenario.
#include "harness.h"

#include "editor/check_window.h"
#include "editor/files.h"
#include "editor/mainview.h"
#include "editor/state.h"
#include "os/textfile.h"
#include "resources/templates.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// tests/data/check.oob lists 1.1 (strength 5), 1.2 (3), 1.3 and 2.1 (4).
// This scenario's findings: 1.9 is in no side, the group arrives before the
// start, and the victories are out of order.
const char* kScenario =
    "1\r\nChecked\r\n1863 7 1 8 0 0 0 1 8\r\n10 20 30\r\n10 20 30\r\n200 300 600 500\r\n0 0 0\r\n"
    "0 0\r\n0 0 0 0 0 0\r\n1 1.1 1 2 5 3 4 0 12 34\r\n1 1.9 2 4 3 3 4 0 13 20\r\n"
    "2 1863 7 1 7 30 0 20 20 1 0\r\n    2.1\r\n7 20 15 100 0\r\n0\r\n0\r\n";

class CheckWindowTest : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        fs::copy_file(QM_TEST_DATA "/check.oob", dir / "check.oob");
        std::ofstream(ini) << "[QMW]\ndir=" << dir.string() << "\noob=" << (dir / "check.oob").string() << "\n";
        WriteBytes(dir / "a.scn", kScenario);
        Start();
        ASSERT_EQ(OnOpenFile(Main(), (dir / "a.scn").c_str()), 1);
    }
    static void WriteBytes(const fs::path& p, const std::string& bytes) { qmtest::WriteBytes(p, bytes); }
    pf::Win Check() const { return pf::find_dialog(model(), kTmplCheck); }
    std::vector<std::string> Rows() const {
        std::vector<std::string> out;
        std::string t;
        for (int i = 0; i < pf::lb_count(Check(), ids::check::kFindings); ++i) {
            pf::lb_text(Check(), ids::check::kFindings, i, t);
            out.push_back(t);
        }
        return out;
    }
    // Rows as mark, rule and entry: the rule takes 20 columns after the
    // mark, the entry 36.
    std::vector<std::string> Summary() const {
        auto trimmed = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
        std::vector<std::string> out;
        for (const std::string& r : Rows()) {
            std::string s = r[0] == res::kMarkError ? "E " : r[0] == res::kMarkWarning ? "W " : "? ";
            out.push_back(s + trimmed(r.substr(1, 20)) + " " + trimmed(r.substr(21, 36)));
        }
        return out;
    }
    int UnitIndex(const std::string& text) const {
        for (int i = 0; i < pf::lb_count(Main(), kIdUnits); ++i)
            if (ListText(kIdUnits, i) == text) return i;
        return -1;
    }
    void OpenChecker() {
        hl.menu(kTmplMain, kCmdCheck);
        Pump();
        ASSERT_NE(Check(), pf::Win());
    }
    int RowOf(const std::string& rule) const {
        std::vector<std::string> rows = Rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].compare(1, rule.size() + 1, rule + " ") == 0) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(CheckWindowTest, ListsTheFindingsWithTheirCountsInTheCaption) {
    OpenChecker();
    EXPECT_EQ(Summary(), (std::vector<std::string>{"E unknown-id 1.9        02 04 03 03 04 13,20 00",
                                                   "W date-time 07/01/1863 07:30 20,20 0 1 0",
                                                   "W victory-order minor_victory"}));
    EXPECT_EQ(pf::window_text(Check()), "Check scenario: 1 error, 2 warnings");
    EXPECT_NE(Rows()[0].find("unit 1.9 is in neither side of the order of battle"), std::string::npos);
    EXPECT_EQ(pf::owner_of(Check()), Main());
    // A second F7 opens no second window.
    const pf::Win first = Check();
    OpenChecker();
    EXPECT_EQ(Check(), first);
    EXPECT_EQ(pf::focus(model()), pf::get_item(first, ids::check::kFindings));
}

TEST_F(CheckWindowTest, FollowsEveryChangeOfTheScenario) {
    OpenChecker();
    // Add Unit of 1.1 again: both become duplicates; the new one is also
    // neither faced nor placed.
    pf::lb_append(Main(), kIdUnits, "1.1        00 00 05 00 00 00,00 00");
    EXPECT_EQ(pf::window_text(Check()), "Check scenario: 3 errors, 4 warnings");
    EXPECT_EQ(Summary(), (std::vector<std::string>{"E unknown-id 1.9        02 04 03 03 04 13,20 00",
                                                   "E duplicate-id 1.1        01 02 05 03 04 12,34 00",
                                                   "E duplicate-id 1.1        00 00 05 00 00 00,00 00",
                                                   "W dir-loc 1.1        00 00 05 00 00 00,00 00",
                                                   "W position 1.1        00 00 05 00 00 00,00 00",
                                                   "W date-time 07/01/1863 07:30 20,20 0 1 0",
                                                   "W victory-order minor_victory"}));
    EXPECT_EQ(RowOf("duplicate-id"), 1);
    EXPECT_NE(Rows()[1].find("identifier 1.1 is used 2 times"), std::string::npos);
    // Del Unit of it: back to before.
    pf::lb_delete(Main(), kIdUnits, UnitIndex("1.1        00 00 05 00 00 00,00 00"));
    EXPECT_EQ(pf::window_text(Check()), "Check scenario: 1 error, 2 warnings");
    EXPECT_EQ(RowOf("duplicate-id"), -1);
    // A later start moves the group's arrival before it no more: set an
    // earlier start and the date finding goes.
    SCNFILE s = Cur().scn_file;
    s.hour = 7;
    s.major_victory = 700;
    scn::DocSetRecord(Cur().doc, s, scn::Field::Time);
    EXPECT_EQ(Summary(), (std::vector<std::string>{"E unknown-id 1.9        02 04 03 03 04 13,20 00"}));
    // New, its question answered No: nothing of the file is left.
    hl.answer_box(pf::kResNo);
    hl.menu(kTmplMain, kCmdNew);
    Pump();
    EXPECT_EQ(Rows(), std::vector<std::string>{});
    EXPECT_EQ(pf::window_text(Check()), "Check scenario: 0 errors, 0 warnings");
}

TEST_F(CheckWindowTest, OpenWhileItIsOpenShowsTheNewFile) {
    OpenChecker();
    std::string other = kScenario;
    other.replace(other.find("1 1.9 "), 6, "1 1.2 "); // 1.2 is listed: no error left
    WriteBytes(dir / "b.scn", other);
    hl.answer_file((dir / "b.scn").string());
    hl.menu(kTmplMain, kCmdOpen);
    Pump();
    EXPECT_EQ(Summary(), (std::vector<std::string>{"W date-time 07/01/1863 07:30 20,20 0 1 0",
                                                   "W victory-order minor_victory"}));
    EXPECT_EQ(pf::window_text(Check()), "Check scenario: 0 errors, 2 warnings");
    // The findings follow changes again after it.
    pf::lb_append(Main(), kIdUnits, "1.9        01 02 03 03 04 13,20 00");
    EXPECT_EQ(RowOf("unknown-id"), 0);

    // Until the command that opened a file has ended and the findings are
    // worked out again, none of the file before shows.
    WriteBytes(dir / "c.scn", kScenario);
    ASSERT_EQ(OnOpenFile(Main(), (dir / "c.scn").c_str()), 1);
    EXPECT_EQ(Rows(), std::vector<std::string>{});
    EXPECT_EQ(pf::window_text(Check()), "Check scenario: 0 errors, 0 warnings");
    Pump();
    EXPECT_EQ(RowOf("unknown-id"), 0);
    EXPECT_EQ(pf::window_text(Check()), "Check scenario: 1 error, 2 warnings");
}

TEST_F(CheckWindowTest, DoubleClickGoesToTheFinding) {
    OpenChecker();
    // A unit: selected in the Units list, which takes the focus.
    hl.double_click(kTmplCheck, ids::check::kFindings, RowOf("unknown-id"));
    Pump();
    EXPECT_EQ(pf::lb_selected(Main(), kIdUnits), 1);
    EXPECT_EQ(pf::focus(model()), pf::get_item(Main(), kIdUnits));
    // A reserve group: its header in the Reserves list.
    hl.double_click(kTmplCheck, ids::check::kFindings, RowOf("date-time"));
    Pump();
    EXPECT_EQ(pf::lb_selected(Main(), kIdReserves), 0);
    EXPECT_EQ(pf::focus(model()), pf::get_item(Main(), kIdReserves));
    // The victories: Victory Conditions opens.
    bool victory = false;
    hl.double_click(kTmplCheck, ids::check::kFindings, RowOf("victory-order"));
    hl.call([&] { victory = pf::find_dialog(model(), kTmplVictory) != 0; });
    hl.click(kTmplVictory, kCancel);
    Pump();
    EXPECT_TRUE(victory);
    // A header field: its box takes the focus.
    SCNFILE s = Cur().scn_file;
    s.minute = 60;
    scn::DocSetRecord(Cur().doc, s, scn::Field::Time);
    hl.double_click(kTmplCheck, ids::check::kFindings, RowOf("date-time"));
    Pump();
    EXPECT_EQ(pf::focus(model()), pf::get_item(Main(), kIdMinute));
    // An objective: Objectives opens.
    s = Cur().scn_file;
    s.obj[0].side = 3;
    scn::DocSetRecord(Cur().doc, s, scn::Field::Objectives);
    bool objectives = false;
    hl.double_click(kTmplCheck, ids::check::kFindings, RowOf("objective-side"));
    hl.call([&] { objectives = pf::find_dialog(model(), kTmplObj) != 0; });
    hl.click(kTmplObj, kCancel);
    Pump();
    EXPECT_TRUE(objectives);
    EXPECT_TRUE(hl.missed.empty());
}

TEST_F(CheckWindowTest, TakesNoInputWhileAModalDialogRuns) {
    OpenChecker();
    const std::size_t rows = Rows().size();
    bool disabled = false;
    hl.menu(kTmplMain, kCmdObjectives);
    hl.call([&] { disabled = !pf::is_enabled(Check()); });
    hl.double_click(kTmplCheck, ids::check::kFindings, RowOf("unknown-id"));
    hl.close(kTmplCheck);
    hl.click(kTmplObj, kCancel);
    Pump();
    EXPECT_TRUE(disabled);
    ASSERT_NE(Check(), pf::Win()); // the close request was not taken
    EXPECT_EQ(pf::lb_selected(Main(), kIdUnits), -1);
    EXPECT_EQ(Rows().size(), rows);
    hl.close(kTmplCheck);
    Pump();
    EXPECT_EQ(Check(), pf::Win());
}

TEST_F(CheckWindowTest, ChangeOobWorksTheFindingsOutAgain) {
    OpenChecker();
    // An order of battle in which 1.9 exists, with the strength of 1.1 another.
    std::ofstream(dir / "other.oob") << "Other\nUnion\nBegin\n U 4 1 1 1 1 1 A\n"
                                     << " B\n B\n B\n B\n B\n B\n B\n U 3 1 1 1 1 1 I\nEnd\n"
                                     << "Confederate\nBegin\n U 4 1 1 1 1 1 R\nEnd\n";
    hl.answer_file((dir / "other.oob").string());
    hl.menu(kTmplMain, kCmdChangeOob);
    Pump();
    EXPECT_EQ(Summary(), (std::vector<std::string>{"W strength 1.1        01 02 05 03 04 12,34 00",
                                                   "W date-time 07/01/1863 07:30 20,20 0 1 0",
                                                   "W victory-order minor_victory"}));
    // One that cannot be read: its rules are skipped.
    hl.answer_file((dir / "none.oob").string());
    hl.answer_box(pf::kResCancel);
    hl.menu(kTmplMain, kCmdChangeOob);
    Pump();
    EXPECT_EQ(RowOf("strength"), -1);
    EXPECT_EQ(RowOf("unknown-id"), -1);
    // The window says what it could not check, in its caption and first row.
    const std::string unchecked = "Order of battle " + (dir / "none.oob").string() + " not found: identifiers not checked";
    EXPECT_EQ(pf::window_text(Check()), "Check scenario: 0 errors, 2 warnings - " + unchecked);
    ASSERT_FALSE(Rows().empty());
    EXPECT_EQ(Rows()[0], std::string(1, res::kMarkWarning) + unchecked);
    EXPECT_EQ(Summary()[1], "W date-time 07/01/1863 07:30 20,20 0 1 0");
    // The findings keep their rows below it as the scenario changes.
    hl.select(kTmplMain, kIdUnits, UnitIndex("1.9        02 04 03 03 04 13,20 00"));
    hl.click(kTmplMain, kIdDelUnit);
    hl.double_click(kTmplCheck, ids::check::kFindings, 1); // the date-time finding: its group
    Pump();
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Rows()[0], std::string(1, res::kMarkWarning) + unchecked);
    EXPECT_EQ(pf::lb_selected(Main(), kIdReserves), 0);
    hl.double_click(kTmplCheck, ids::check::kFindings, 0); // goes nowhere
    Pump();
    // A readable one again: the row goes.
    hl.answer_file((dir / "check.oob").string());
    hl.menu(kTmplMain, kCmdChangeOob);
    Pump();
    EXPECT_EQ(pf::window_text(Check()), "Check scenario: 0 errors, 2 warnings");
    EXPECT_EQ(Summary(), (std::vector<std::string>{"W date-time 07/01/1863 07:30 20,20 0 1 0",
                                                   "W victory-order minor_victory"}));
}

// The order of battle the settings name relative to the working folder is
// made absolute once, at start: after Open makes another folder current,
// the list and the checker still read that one file, and the settings keep
// the name as written.
class RelativeOob : public Harness {};

TEST_F(RelativeOob, ANameFromTheSettingsStaysTheOneFileAfterOpenElsewhere) {
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere);
    fs::copy_file(QM_TEST_DATA "/check.oob", dir / "check.oob");
    qmtest::WriteBytes(elsewhere / "a.scn", kScenario);
    std::ofstream(ini) << "[QMW]\ndir=" << dir.string() << "\noob=check.oob\n";
    const std::string cwd = pf::current_dir();
    struct Back {
        std::string to;
        ~Back() { pf::change_dir(to); }
    } back{cwd};
    ASSERT_TRUE(pf::change_dir(dir.string()));
    Start();
    ASSERT_EQ(OnOpenFile(Main(), (elsewhere / "a.scn").c_str()), 1);
    EXPECT_EQ(pf::full_path(pf::current_dir()), pf::full_path(dir.string())); // Open leaves the working folder
    hl.menu(kTmplMain, kCmdCheck);
    hl.click(kTmplMain, kIdRebs);
    Pump();
    const pf::Win check = pf::find_dialog(model(), kTmplCheck);
    ASSERT_NE(check, pf::Win());
    EXPECT_EQ(pf::window_text(check), "Check scenario: 1 error, 2 warnings"); // 1.9 is unknown
    EXPECT_EQ(pf::lb_count(Main(), kIdOob), 2); // its Confederate side
    EXPECT_EQ(ListText(kIdOob, 1).substr(0, 4), "2.1 ");
    EXPECT_TRUE(hl.boxes.empty()); // no "Could not open oob file"
    EXPECT_EQ(Cur().File_OOB, "check.oob");
    hl.menu(kTmplMain, kCmdExit);
    Pump();
    EXPECT_NE(qmtest::ReadBytes(ini).find("oob=check.oob"), std::string::npos);
}

TEST_F(CheckWindowTest, ExitClosesTheWindow) {
    OpenChecker();
    hl.menu(kTmplMain, kCmdExit);
    Pump();
    EXPECT_EQ(Check(), pf::Win());
    EXPECT_EQ(CheckWindow(Cur()), pf::Win());
}

// Open of a file that is no scenario asks first; No leaves everything as
// it was, Yes opens it.
TEST_F(CheckWindowTest, OpenOfAnOrderOfBattleFileAsksFirst) {
    fs::create_directory(dir / "armies");
    fs::copy_file(QM_EXAMPLES "/main.oob", dir / "armies/MAIN.OOB");
    const std::string file = Cur().szScnFile, folder = Cur().szDir, cwd = pf::current_dir();
    const std::vector<std::string> units = {ListText(kIdUnits, 0), ListText(kIdUnits, 1)};
    const std::string caption = pf::window_text(Main());
    const std::string before = ReadFile(dir / "armies/MAIN.OOB");
    hl.boxes.clear();

    hl.answer_box(pf::kResNo);
    hl.answer_file((dir / "armies/MAIN.OOB").string());
    EXPECT_EQ(OnOpenFile(Main(), nullptr), 0);
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_EQ(hl.boxes[0].text, "MAIN.OOB does not look like a scenario file. Open it anyway?");
    EXPECT_EQ(hl.boxes[0].caption, "Quillmoor");
    EXPECT_EQ(hl.boxes[0].buttons, pf::Buttons::YesNo);
    EXPECT_EQ(Cur().szScnFile, file);
    EXPECT_EQ(Cur().ScnFileOpen, 1);
    EXPECT_EQ(Cur().szDir, folder);
    EXPECT_EQ(pf::current_dir(), cwd);
    EXPECT_EQ(pf::lb_count(Main(), kIdUnits), 2);
    EXPECT_EQ((std::vector<std::string>{ListText(kIdUnits, 0), ListText(kIdUnits, 1)}), units);
    EXPECT_EQ(pf::window_text(Main()), caption);
    EXPECT_EQ(Cur().scn_file.title, "Checked");
    EXPECT_TRUE(hl.cursors.empty() || hl.cursors.back() != pf::Cursor::Wait);

    hl.answer_box(pf::kResYes);
    EXPECT_EQ(OnOpenFile(Main(), (dir / "armies/MAIN.OOB").c_str()), 1);
    EXPECT_EQ(Cur().szScnFile, (dir / "armies/MAIN.OOB").string());
    EXPECT_EQ(hl.boxes.size(), 2u);
    EXPECT_EQ(ReadFile(dir / "armies/MAIN.OOB"), before);
    // A scenario is opened without a question.
    EXPECT_EQ(OnOpenFile(Main(), (dir / "a.scn").c_str()), 1);
    EXPECT_EQ(hl.boxes.size(), 2u);
}

} // namespace
