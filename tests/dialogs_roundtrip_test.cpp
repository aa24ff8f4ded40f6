// Every dialog's edit survives Save As, New and Open.
#include "dialog_fixture.h"

#include "editor/files.h"
#include "editor/oob_select.h"
#include "support/files.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Drives the editing dialogs through a scripted user interface and compares the editor's state
// before and after a trip through a scenario file. A test queues its clicks and typed texts, then
// SaveNewOpen adds the file commands and runs the whole script. Work that must happen at a certain
// point of the script is wrapped in ui.call; plain statements take effect at once, while the
// script is still being built. Afterwards the tests check the loaded data, reopen the dialog to
// see what it shows, and call Run again for those steps.
std::string Slurp(const std::string& path) { return qmtest::ReadBytes(path); }

class RoundTripTest : public dlgtest::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Taken before the change below, since TearDown has to go back to it.
        saved_cwd = fs::current_path();
        fs::current_path(dir); // Save writes its temporary file here
        path = (dir / "ROUND.SCN").string();
        pf::send_command(main, 2101); // New
    }
    void TearDown() override {
        // The working directory belongs to the whole process, so later tests would otherwise start
        // in this test's scratch directory.
        fs::current_path(saved_cwd);
        // Cur() outlives the test body, so the unit, type and file name set during a test are
        // cleared before the base class takes down its part.
        Cur().curr_oob_unit.clear();
        Cur().curr_oob_type = ' ';
        Cur().szScnFile.clear();
        Cur().ScnFileOpen = 0;
        DialogTest::TearDown();
    }

    // Save As under `path`, New, then Open `path`; the script runs first.
    void SaveNewOpen() {
        // The same path answers both file dialogs, first for Save As and further down for Open.
        ui.answer_file(path);
        ui.call([this] { pf::send_command(main, 2104); }); // Save As
        ui.call([this] {
            // Read between Save As and New, so that a failing test can print the file's text.
            saved = Slurp(path);
            pf::send_command(main, 2101); // New
        });
        ui.call([this] {
            // Proves that New emptied the lists and objectives; what is found after Open must then
            // have come from the file.
            EXPECT_EQ(pf::lb_count(main, kIdUnits), 0);
            EXPECT_EQ(pf::lb_count(main, kIdReserves), 0);
            EXPECT_EQ(Cur().scn_file.num_obj, 0);
        });
        ui.answer_file(path);
        ui.call([this] { pf::send_command(main, 2102); }); // Open
        Run();
        // A message box during the trip is a failure, and its text is reported.
        for (const auto& b : ui.boxes) ADD_FAILURE() << "message box: " << b.text;
        EXPECT_EQ(Cur().szScnFile, path);
    }

    qmtest::ScratchDir scratch{"qm-dlg"};
    // Members are initialised in the order they are declared, so scratch has to stay above dir,
    // which takes its path.
    fs::path saved_cwd, dir = scratch.path();
    std::string path;
    std::string saved; // the file as Save As wrote it
};

TEST_F(RoundTripTest, UnitEdit) {
    Fill(kIdUnits, {"1.2.3      00 00 05 00 00 00,00 00", "2.1        00 00 03 00 00 00,00 00"});
    ui.double_click(kTmplMain, kIdUnits, 0);
    ui.click(kTmplUnitEdit, 107);             // Dir 8
    ui.click(kTmplUnitEdit, 114);             // Loc 16
    dlgtest::SetUnitNumbers(ui, {"40000", "3", "4", "12", "34"}); // ST -25536
    ui.click(kTmplUnitEdit, 124); // ?1, bit 3
    ui.click(kTmplUnitEdit, 142); // Brstwrk, bit 21
    ui.click(kTmplUnitEdit, 5102);
    SaveNewOpen();
    // 40000 does not fit 16 signed bits and becomes 40000 - 65536 = -25536. The last number is bit
    // 3 plus bit 21, 8 + 2097152 = 2097160. The second unit was not edited and must come back
    // unchanged.
    const std::vector<std::string> want = {"1.2.3      08 16 -25536 03 04 12,34 2097160",
                                           "2.1        00 00 03 00 00 00,00 00"};
    EXPECT_EQ(Entries(kIdUnits), want) << saved;

    ui.double_click(kTmplMain, kIdUnits, 0);
    ui.call([] {
        EXPECT_TRUE(Checked(kTmplUnitEdit, 107));
        EXPECT_TRUE(Checked(kTmplUnitEdit, 114));
        EXPECT_TRUE(Checked(kTmplUnitEdit, 124));
        EXPECT_TRUE(Checked(kTmplUnitEdit, 142));
        EXPECT_FALSE(Checked(kTmplUnitEdit, 117));
        EXPECT_EQ(Shown(kTmplUnitEdit, 116), "-25536");
    });
    // Leaves the dialog without changing the entry, as the last check confirms; 5102 is the button
    // that stored the edit.
    ui.click(kTmplUnitEdit, 5103);
    Run();
    EXPECT_EQ(Entries(kIdUnits), want);
}

TEST_F(RoundTripTest, Reserves) {
    Cur().curr_oob_type = 'B';
    ui.click(kTmplMain, 122); // Add RSV
    dlgtest::SetReserveBoxes(ui, {"9", "8", "1863", "14", "5", "12", "40", "1", "65535"}); // the last reads -1
    ui.click(kTmplReserve, 5102);
    ui.click(kTmplMain, 122); // a second group, default fields
    ui.click(kTmplReserve, 5102);
    ui.select(kTmplMain, kIdReserves, 0);
    for (const char* id : {"1.1", "1.2", "1.3"}) {
        // Captures id by value because the step runs in SaveNewOpen, after this loop has ended.
        ui.call([id] { Cur().curr_oob_unit = id; });
        ui.click(kTmplMain, 124); // Add Unit below the selection
    }
    ui.click(kTmplMain, 125); // Del Unit: the member selected last
    // With 1.3 deleted, rows 0 to 2 are the first group and its two members, so row 3 is the
    // second group's line.
    ui.select(kTmplMain, kIdReserves, 3);
    ui.call([] { Cur().curr_oob_unit = "4.4"; });
    ui.click(kTmplMain, 124);
    SaveNewOpen();
    // The counts 2 and 1 were not typed anywhere; they follow from the members left in each group.
    EXPECT_EQ(Entries(kIdReserves), (std::vector<std::string>{"09/08/1863 14:05 12,40 1 2 -1", "  1.1",
                                                              "  1.2", "07/01/1863 08:00 0,0 0 1 0", "  4.4"}));
    ui.double_click(kTmplMain, kIdReserves, 0);
    ui.call([] {
        EXPECT_EQ(Shown(kTmplReserve, 102), "9");
        EXPECT_EQ(Shown(kTmplReserve, 103), "8");
        EXPECT_EQ(Shown(kTmplReserve, 108), "-1");
    });
    ui.click(kTmplReserve, 5103);
    Run();
}

TEST_F(RoundTripTest, Victory) {
    const int ids[] = {3101, 3102, 3103, 3104, 3105, 3106, 3107, 3108,
                       3109, 3110, 3111, 3112, 3113, 3114, 3115};
    ui.call([this] { pf::send_command(main, 2105); });
    // The values 65535, 7, 14 up to 98 all differ, so two boxes stored in each other's field would
    // be noticed.
    for (int i = 0; i < 15; ++i) ui.set_text(kTmplVictory, ids[i], std::to_string(i == 0 ? 65535 : 7 * i));
    ui.click(kTmplVictory, 5102);
    SaveNewOpen();
    // Listed in the order of ids, so that got[i] is the field behind box ids[i]; for example 3105
    // belongs to inf_pts and holds 28.
    const std::int16_t got[] = {Cur().scn_file.major_defeat, Cur().scn_file.minor_defeat, Cur().scn_file.major_victory,
                                Cur().scn_file.minor_victory, Cur().scn_file.inf_pts, Cur().scn_file.cav_pts,
                                Cur().scn_file.art_pts, Cur().scn_file.inf_q, Cur().scn_file.cav_q, Cur().scn_file.art_q,
                                Cur().scn_file.q1a, Cur().scn_file.q1b, Cur().scn_file.q1c, Cur().scn_file.q2a, Cur().scn_file.q2b};
    // 65535 is stored in 16 signed bits as -1, yet the reopened dialog below shows it as 65535
    // again.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(got[i], i == 0 ? -1 : 7 * i) << ids[i];
    ui.call([this] { pf::send_command(main, 2105); });
    ui.call([&] {
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(Shown(kTmplVictory, ids[i]), std::to_string(i == 0 ? 65535 : 7 * i)) << ids[i];
    });
    ui.click(kTmplVictory, 5103);
    Run();
}

TEST_F(RoundTripTest, Objectives) {
    ui.call([this] { pf::send_command(main, 2106); });
    // The side is chosen before 109 is clicked, which adds the objective from what the boxes then
    // hold; 104 gives Union and 105 Reb.
    auto add = [this](const char* x, const char* y, const char* value, int side) {
        ui.set_text(kTmplObj, 106, x);
        ui.set_text(kTmplObj, 107, y);
        ui.set_text(kTmplObj, 108, value);
        ui.click(kTmplObj, side);
        ui.click(kTmplObj, 109);
    };
    add("20", "15", "100", 104);
    add("5", "10", "40000", 105);
    add("7", "3", "1", 104);
    ui.click(kTmplObj, 5102);
    SaveNewOpen();
    // Stops the test if the count is wrong, because the loop below reads obj[0] to obj[2].
    ASSERT_EQ(Cur().scn_file.num_obj, 3);
    // Added with x as 20, 5 and 7, the objectives come back as 5, 7 and 20, so the order of adding
    // is not kept.
    const std::vector<std::string> want = {" 5,10 -25536 Reb", " 7, 3   1 Union", "20,15 100 Union"};
    std::vector<std::string> got;
    for (int i = 0; i < 3; ++i) got.push_back(FormatObjEntry(Cur().scn_file.obj[i]));
    EXPECT_EQ(got, want);
    ui.call([this] { pf::send_command(main, 2106); });
    ui.call([&] { EXPECT_EQ(Entries(pf::find_dialog(model(), kTmplObj), 101), want); });
    ui.click(kTmplObj, 5103);
    Run();
}

} // namespace
