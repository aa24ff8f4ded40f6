// View, Changes since Saved in the running editor: the rows follow adds,
// moves, edits and their undoing, Save makes the scenario the saved state
// again, a click goes to the unit, group or objective of a row, a new
// scenario lists everything as added, and the window keeps its place.
#include "harness.h"

#include "editor/changes_window.h"
#include "editor/files.h"
#include "editor/map_window.h"
#include "editor/state.h"
#include "map/client.h"
#include "map/scene.h"
#include "resources/templates.h"
#include "os/textfile.h"
#include "scenario/diff.h"
#include "scenario/writer.h"

#include <filesystem>
#include <functional>
#include <span>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// tests/data/check.oob lists 1.1, 1.2, 1.3 and 2.1.
const char* kScenario =
    "1\r\nChanged\r\n1863 7 1 8 0 0 0 1 8\r\n10 20 30\r\n10 20 30\r\n200 300 400 500\r\n0 0 0\r\n"
    "0 0\r\n0 0 0 0 0 0\r\n1 1.1 1 2 5 3 4 0 12 34\r\n1 1.3 2 4 3 3 4 0 13 20\r\n"
    "2 1863 7 1 9 30 0 20 20 1 0\r\n    2.1\r\n7 20 15 100 0\r\nLATER\r\n";

class ChangesWindowTest : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        fs::copy_file(QM_TEST_DATA "/check.oob", dir / "check.oob");
        std::ofstream(ini) << "[QMW]\ndir=" << dir.string() << "\noob=" << (dir / "check.oob").string()
                           << "\n" << settings;
        qmtest::WriteBytes(dir / "a.scn", kScenario);
        Start();
        ASSERT_EQ(OnOpenFile(Main(), (dir / "a.scn").c_str()), 1);
    }
    pf::Win Changes() const { return pf::find_dialog(model(), kTmplChanges); }
    void OpenChanges() {
        hl.menu(kTmplMain, kCmdChanges);
        Pump();
        ASSERT_NE(Changes(), pf::Win());
    }
    std::vector<std::string> Rows() const {
        std::vector<std::string> out;
        std::string t;
        for (int i = 0; i < pf::lb_count(Changes(), ids::changes::kRows); ++i) {
            pf::lb_text(Changes(), ids::changes::kRows, i, t);
            out.push_back(t);
        }
        return out;
    }
    std::string settings;
};

// The rows `qmscn diff FILE SAVED` prints for the file on disk against
// the document as Save would write it: what the window must show after any
// run of changes.
Lines WholeDiff(const fs::path& file) {
    const std::string bytes = qmtest::ReadBytes(file);
    pf::TextReader r1, r2;
    r1.open_memory(bytes);
    r2.open_memory(bytes);
    scn::SourceOf<pf::TextReader> in1(r1), in2(r2);
    scn::Version a, b;
    EXPECT_TRUE(scn::ReadVersion(in1, in2, a));
    pf::TextReader old;
    old.open_memory(bytes);
    scn::SourceOf<pf::TextReader> old_lines(old);
    scn::StringSink out;
    EXPECT_EQ(scn::WriteScenario(Cur().doc, &old_lines, out), scn::WriteResult::Ok);
    pf::TextReader w1, w2;
    w1.open_memory(out.out);
    w2.open_memory(out.out);
    scn::SourceOf<pf::TextReader> win1(w1), win2(w2);
    EXPECT_TRUE(scn::ReadVersion(win1, win2, b));
    const scn::ScenarioDiff d = scn::DiffVersions(a, b);
    Lines lines;
    const std::span<const scn::Change> all(d.changes);
    for (std::size_t i = 0; i < all.size();) {
        const std::size_t n = scn::EntryRecords(all, i);
        if (all[i].section != scn::DiffSection::Later) lines.push_back(scn::DescribeChanges(all.subspan(i, n)));
        i += n;
    }
    return lines;
}

// Each step a command the user gives, the rows after it, and the rows
// again after each undo, back to none.
TEST_F(ChangesWindowTest, FollowsAddsMovesEditsAndTheirUndoing) {
    OpenChanges();
    EXPECT_EQ(Rows(), Lines{});
    EXPECT_EQ(pf::window_text(Changes()), "Changes since saved: none");
    const std::string title = "title \"Changed\" -> \"ChangedX\"";
    const std::string moved = "unit 1.1 moved 12,34 -> 13,34, st 5 -> 4";
    const std::string added = "unit 1.2 added: 1.2        00 00 03 00 00 00,00 00";
    const std::string group = "group 2.1 removed: 07/01/1863 09:30 20,20 0 1 0: 2.1";
    const std::string objective = "objective 5,6 added: value 70, side 1";
    struct Step {
        std::function<void(pf::Headless&)> act;
        Lines rows;
    };
    const Step steps[] = {
        {[](pf::Headless& h) { // Add Unit of 1.2
             h.select(kTmplMain, kIdOob, 2);
             h.click(kTmplMain, kIdAddUnit);
         },
         {added}},
        {[](pf::Headless& h) { // Unit Edit of 1.1: moved and weakened
             h.double_click(kTmplMain, kIdUnits, 0);
             h.set_text(kTmplUnitEdit, unit::kX, "13");
             h.set_text(kTmplUnitEdit, unit::kSt, "4");
             h.click(kTmplUnitEdit, kOk);
         },
         {moved, added}},
        {[](pf::Headless& h) {
             h.focus(kTmplMain, kIdTitle);
             h.type(kTmplMain, kIdTitle, "X");
             h.focus(kTmplMain, kIdTurns);
         },
         {title, moved, added}},
        {[](pf::Headless& h) {
             h.select(kTmplMain, kIdReserves, 0);
             h.click(kTmplMain, kIdDelRsv);
         },
         {title, moved, added, group}},
        {[](pf::Headless& h) {
             h.menu(kTmplMain, kCmdObjectives);
             h.set_text(kTmplObj, obj::kX, "5");
             h.set_text(kTmplObj, obj::kY, "6");
             h.set_text(kTmplObj, obj::kValue, "70");
             h.click(kTmplObj, obj::kAddObj);
             h.click(kTmplObj, kOk);
         },
         {title, moved, added, group, objective}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.rows.back());
        s.act(hl);
        Pump();
        EXPECT_EQ(Rows(), s.rows);
        EXPECT_EQ(Rows(), WholeDiff(dir / "a.scn"));
    }
    EXPECT_EQ(pf::window_text(Changes()), "Changes since saved: 5 changes");
    for (std::size_t k = std::size(steps); k-- > 0;) {
        hl.menu(kTmplMain, kCmdUndo);
        Pump();
        EXPECT_EQ(Rows(), k ? steps[k - 1].rows : Lines{});
    }
    EXPECT_EQ(pf::window_text(Changes()), "Changes since saved: none");
    // Redo, then Save: the saved state is the scenario as saved, and the
    // rows follow the changes made after it.
    hl.menu(kTmplMain, kCmdRedo);
    hl.menu(kTmplMain, kCmdRedo);
    Pump();
    EXPECT_EQ(Rows(), (Lines{moved, added}));
    hl.menu(kTmplMain, kCmdSave);
    Pump();
    EXPECT_EQ(Rows(), Lines{});
    hl.menu(kTmplMain, kCmdUndo);
    Pump();
    EXPECT_EQ(Rows(), (Lines{"unit 1.1 moved 13,34 -> 12,34, st 4 -> 5"}));
    EXPECT_EQ(Rows(), WholeDiff(dir / "a.scn"));
}

// Several units of one identifier are matched in list order; rows stand in
// the list's order of the identifiers.
TEST_F(ChangesWindowTest, UnitsOfOneIdentifierAndTheOrderOfTheRows) {
    OpenChanges();
    pf::lb_append(Main(), kIdUnits, "1.1        00 00 05 00 00 00,00 00");
    pf::lb_append(Main(), kIdUnits, "1.10       00 00 05 00 00 01,01 00");
    pf::lb_append(Main(), kIdUnits, "1.0        00 00 05 00 00 02,02 00");
    EXPECT_EQ(Rows(), WholeDiff(dir / "a.scn"));
    EXPECT_EQ(Rows(), (Lines{"unit 1.0 added: 1.0        00 00 05 00 00 02,02 00",
                             "unit 1.1 #1 moved 12,34 -> 0,0, dir 1 -> 0, loc 2 -> 0, fa 3 -> 0, mv 4 -> 0",
                             "unit 1.1 #2 added: 1.1        01 02 05 03 04 12,34 00",
                             "unit 1.10 added: 1.10       00 00 05 00 00 01,01 00"}));
    pf::lb_delete(Main(), kIdUnits, 1); // the new 1.1, first in the list: the saved one is matched again
    EXPECT_EQ(Rows(), (Lines{"unit 1.0 added: 1.0        00 00 05 00 00 02,02 00",
                             "unit 1.10 added: 1.10       00 00 05 00 00 01,01 00"}));
    EXPECT_EQ(Rows(), WholeDiff(dir / "a.scn"));
    pf::lb_delete(Main(), kIdUnits, 0);
    EXPECT_EQ(Rows(), (Lines{"unit 1.10 added: 1.10       00 00 05 00 00 01,01 00"}));
}

TEST_F(ChangesWindowTest, AClickSelectsTheUnitTheGroupOrTheObjectiveOnTheMapToo) {
    hl.menu(kTmplMain, kCmdMap);
    Pump();
    ASSERT_NE(MapWindow(Cur()), pf::Win());
    OpenChanges();
    SCNFILE s = Cur().scn_file;
    s.obj[0].value = 90;
    scn::DocSetRecord(Cur().doc, s, scn::Field::Objectives);
    pf::lb_append(Main(), kIdUnits, "1.2        00 00 03 00 00 05,05 00");
    pf::lb_append(Main(), kIdReserves, "07/01/1863 10:00 20,21 0 1 0");
    pf::lb_append(Main(), kIdReserves, "  1.3");
    ASSERT_EQ(Rows(), (Lines{"unit 1.2 added: 1.2        00 00 03 00 00 05,05 00",
                             "group 1.3 added: 07/01/1863 10:00 20,21 0 1 0: 1.3",
                             "objective 20,15 changed value 100 -> 90"}));
    const pf::Win canvas = pf::get_item(MapWindow(Cur()), ids::mapwin::kCanvas);
    pf::canvas_resized(canvas, 800, 600);
    const hexmap::Scene& scene = dynamic_cast<const hexmap::MapClient*>(pf::canvas_client(canvas))->scene();
    hl.select(kTmplChanges, ids::changes::kRows, 0);
    Pump();
    EXPECT_EQ(pf::lb_selected(Main(), kIdUnits), 1);
    ASSERT_TRUE(scene.selected);
    EXPECT_EQ(scene.selected->kind, hexmap::ItemKind::Counter);
    EXPECT_EQ(scene.selected->id, Cur().doc.units.tag(1));
    hl.select(kTmplChanges, ids::changes::kRows, 1);
    Pump();
    EXPECT_EQ(pf::lb_selected(Main(), kIdReserves), 2);
    EXPECT_EQ(scene.selected->kind, hexmap::ItemKind::Reserve);
    hl.select(kTmplChanges, ids::changes::kRows, 2);
    Pump();
    EXPECT_EQ(scene.selected->kind, hexmap::ItemKind::Objective);
    EXPECT_EQ(scene.selected->id, 0u);
    // A removed unit has nothing to select: the selection stays.
    pf::lb_delete(Main(), kIdUnits, 0);
    hl.select(kTmplChanges, ids::changes::kRows, 1);
    Pump();
    EXPECT_EQ(pf::lb_selected(Main(), kIdUnits), 0);
}

// A new scenario against no file: every unit, group and objective added.
// Open while the window is open compares with the file opened; a window
// opened on a changed scenario reads the file to compare with.
TEST_F(ChangesWindowTest, NewListsEverythingAsAddedAndOpenComparesWithTheFileOpened) {
    OpenChanges();
    hl.menu(kTmplMain, kCmdNew);
    Pump();
    EXPECT_EQ(Rows(), Lines{});
    pf::lb_append(Main(), kIdUnits, "1.2        00 00 03 00 00 05,05 00");
    pf::lb_append(Main(), kIdReserves, "07/01/1863 10:00 20,21 0 1 0");
    pf::lb_append(Main(), kIdReserves, "  1.3");
    EXPECT_EQ(Rows(), (Lines{"unit 1.2 added: 1.2        00 00 03 00 00 05,05 00",
                             "group 1.3 added: 07/01/1863 10:00 20,21 0 1 0: 1.3"}));
    hl.answer_box(pf::kResNo);
    hl.answer_file((dir / "a.scn").string());
    hl.menu(kTmplMain, kCmdOpen);
    Pump();
    EXPECT_EQ(Rows(), Lines{});
    pf::lb_delete(Main(), kIdUnits, 1);
    EXPECT_EQ(Rows(), (Lines{"unit 1.3 removed: 1.3        02 04 03 03 04 13,20 00"}));
    hl.close(kTmplChanges);
    Pump();
    EXPECT_EQ(Changes(), pf::Win());
    EXPECT_EQ(ChangesSavedBytes(Cur()), 0u);
    OpenChanges(); // the scenario was changed: the file is read to compare with
    EXPECT_EQ(Rows(), (Lines{"unit 1.3 removed: 1.3        02 04 03 03 04 13,20 00"}));
    EXPECT_GT(ChangesSavedBytes(Cur()), 0u);
    EXPECT_LE(ChangesSavedBytes(Cur()), fs::file_size(dir / "a.scn") + sizeof(SCNFILE));
}

class ChangesPlaceTest : public ChangesWindowTest {
protected:
    ChangesPlaceTest() { settings = "diffwin=10,20,640,480\n"; }
};

TEST_F(ChangesPlaceTest, TheWindowKeepsItsPlaceInTheSettings) {
    OpenChanges();
    pf::Place p;
    ASSERT_TRUE(pf::window_place(Changes(), p));
    EXPECT_EQ(std::vector<int>({p.x, p.y, p.w, p.h}), std::vector<int>({10, 20, 640, 480}));
    pf::note_window_place(Changes(), {30, 40, 500, 400});
    hl.close(kTmplChanges);
    Pump();
    OpenChanges();
    ASSERT_TRUE(pf::window_place(Changes(), p));
    EXPECT_EQ(std::vector<int>({p.x, p.y, p.w, p.h}), std::vector<int>({30, 40, 500, 400}));
    pf::note_window_place(Changes(), {50, 60, 300, 200});
    hl.menu(kTmplMain, kCmdExit);
    Pump();
    const std::string text = ReadFile(ini);
    EXPECT_NE(text.find("diffwin=50,60,300,200"), std::string::npos) << text;
}

} // namespace
