// Undo and redo of the editor's commands, driven as a user drives them: each
// command undone gives back the lists, the record, the selection and the
// saved bytes of before, and redone those of after.
#include "harness.h"

#include "editor/state.h"
#include "editor/undo.h"
#include "scenario/lines.h"
#include "scenario/writer.h"

#include <functional>

namespace {

using namespace ids;

// What the user sees and what Save writes.
struct Shot {
    std::vector<std::string> units, reserves;
    SCNFILE record;
    int sel_units, sel_reserves;
    std::string saved; // the bytes Save would write now
};

// Each test starts with the editor running on its own copy of the test scenario, just opened, so
// the history is empty and the document counts as unmodified.
class Undo : public Harness {
protected:
    // The scenario and the ini are written before Start, and the ini names the unit file whose
    // list the Add Unit cases select from. The file dialog's answer is given before Pump, so it is
    // there when Open asks for a name.
    void SetUp() override {
        Harness::SetUp();
        std::filesystem::copy_file(QM_TEST_DATA "/undo.scn", scn);
        qmtest::WriteBytes(ini, "[QMW]\ndir=" + dir.string() + "\noob=" QM_TEST_DATA "/oob_worked.oob\n");
        Start();
        hl.answer_file(scn.string());
        hl.menu(kTmplMain, kCmdOpen);
        Pump();
        // The tests pick units by fixed row, so a scenario that failed to open must stop the test
        // here and not show up later as a wrong undo.
        ASSERT_EQ(pf::lb_count(Main(), kIdUnits), 3);
    }
    std::vector<std::string> Items(int id) {
        std::vector<std::string> out;
        for (int i = 0; i < pf::lb_count(Main(), id); ++i) out.push_back(ListText(id, i));
        return out;
    }
    // Gathers a shot without touching the disk copy: the document is written into a string through
    // the same writer, with the merge source as its second input. A new reader is opened on each
    // call because writing takes lines from it.
    Shot Take() {
        Shot s{Items(kIdUnits), Items(kIdReserves), Cur().scn_file, pf::lb_selected(Main(), kIdUnits),
               pf::lb_selected(Main(), kIdReserves), {}};
        pf::TextReader old;
        EXPECT_TRUE(old.open(scn::MergeSource(Cur().doc)));
        scn::SourceOf<pf::TextReader> lines(old);
        scn::StringSink sink;
        EXPECT_EQ(scn::WriteScenario(Cur().doc, &lines, sink), scn::WriteResult::Ok);
        // The sink holds LF line ends. They become CR LF here so that the text can be compared
        // with the bytes of a saved file.
        s.saved = qmtest::Crlf(sink.out);
        return s;
    }
    // Uses EXPECT throughout, so one failing comparison still lets the others report; what tells
    // the undone shot from the redone one.
    static void ExpectSame(const Shot& a, const Shot& b, const std::string& what) {
        EXPECT_EQ(a.units, b.units) << what;
        EXPECT_EQ(a.reserves, b.reserves) << what;
        EXPECT_TRUE(scn::SameRecord(a.record, b.record)) << what;
        EXPECT_EQ(a.sel_units, b.sel_units) << what;
        EXPECT_EQ(a.sel_reserves, b.sel_reserves) << what;
        EXPECT_EQ(a.saved, b.saved) << what;
    }
    // Pump follows the whole script, so dialogs are opened, filled and closed before the caller
    // checks anything.
    void Run(const std::function<void()>& script) {
        script();
        Pump();
    }
    std::string UndoText() { return pf::menu_item_text(Main(), kCmdUndo); }
    std::string RedoText() { return pf::menu_item_text(Main(), kCmdRedo); }
    bool CanUndo() { return pf::menu_item_enabled(Main(), kCmdUndo); }
    bool CanRedo() { return pf::menu_item_enabled(Main(), kCmdRedo); }

    // The base class is built first, so dir can be used in this initializer. The member doesn't
    // hide the namespace of the same name in front of "::", where lookup passes over variables.
    std::filesystem::path scn = dir / "undo.scn";
};

struct CommandCase {
    const char* name;  // the step's label in the Edit menu
    // Kept apart from act because the first shot is taken between the two: the selection made here
    // belongs to the state that undo must restore.
    std::function<void(pf::Headless&)> prepare; // selections the command works on
    std::function<void(pf::Headless&)> act;
};

// Every case runs on a freshly opened file, so row numbers refer to the scenario as shipped and
// the order of cases doesn't matter. Labels repeat on purpose: adding or deleting a unit inside a
// reserve group has the same label as in the unit list.
const CommandCase kCommands[] = {
    {"Add Unit", [](pf::Headless& h) { h.select(kTmplMain, kIdOob, 2); },
     [](pf::Headless& h) { h.click(kTmplMain, kIdAddUnit); }},
    {"Del Unit", [](pf::Headless& h) { h.select(kTmplMain, kIdUnits, 1); },
     [](pf::Headless& h) { h.click(kTmplMain, kIdDelUnit); }},
    {"Unit Edit", [](pf::Headless& h) { h.select(kTmplMain, kIdUnits, 0); },
     [](pf::Headless& h) {
         // A changed text and a clicked flag are confirmed by one OK, and must come back with one
         // Undo.
         h.double_click(kTmplMain, kIdUnits, 0);
         h.set_text(kTmplUnitEdit, unit::kSt, "9");
         h.click(kTmplUnitEdit, unit::kFlagBoxes[3]);
         h.click(kTmplUnitEdit, kOk);
     }},
    {"Add RSV", [](pf::Headless&) {},
     [](pf::Headless& h) {
         h.click(kTmplMain, kIdAddRsv);
         h.set_text(kTmplReserve, rsv::kX, "33");
         h.click(kTmplReserve, kOk);
     }},
    {"Reserves", [](pf::Headless& h) { h.select(kTmplMain, kIdReserves, 3); },
     [](pf::Headless& h) {
         // This row opens the same dialog as Add RSV, so it has to be a group and not a unit
         // within one.
         h.double_click(kTmplMain, kIdReserves, 3);
         h.set_text(kTmplReserve, rsv::kY, "44");
         h.click(kTmplReserve, kOk);
     }},
    {"Add Unit", [](pf::Headless& h) {
         // Two selections matter here: the unit to add and the reserve row it goes to.
         h.select(kTmplMain, kIdOob, 2);
         h.select(kTmplMain, kIdReserves, 1);
     },
     [](pf::Headless& h) { h.click(kTmplMain, kIdAddRsvUnit); }},
    {"Del Unit", [](pf::Headless& h) { h.select(kTmplMain, kIdReserves, 2); },
     [](pf::Headless& h) { h.click(kTmplMain, kIdDelRsvUnit); }},
    {"Del RSV", [](pf::Headless& h) { h.select(kTmplMain, kIdReserves, 0); },
     [](pf::Headless& h) { h.click(kTmplMain, kIdDelRsv); }},
    {"Victory", [](pf::Headless&) {},
     [](pf::Headless& h) {
         h.menu(kTmplMain, kCmdVictory);
         h.set_text(kTmplVictory, victory::kInfPts, "77");
         h.set_text(kTmplVictory, victory::kQ2b, "65535");
         h.click(kTmplVictory, kOk);
     }},
    {"Objectives", [](pf::Headless&) {},
     [](pf::Headless& h) {
         // One objective is added and another deleted before OK. Both changes together must form a
         // single step.
         h.menu(kTmplMain, kCmdObjectives);
         h.set_text(kTmplObj, obj::kX, "5");
         h.set_text(kTmplObj, obj::kY, "6");
         h.set_text(kTmplObj, obj::kValue, "70");
         h.click(kTmplObj, obj::kAddObj);
         h.select(kTmplObj, obj::kList, 2);
         h.click(kTmplObj, obj::kDelObj);
         h.click(kTmplObj, kOk);
     }},
    {"First Turn", [](pf::Headless&) {}, [](pf::Headless& h) { h.click(kTmplMain, kIdRebOffFire); }},
    {"Title", [](pf::Headless& h) { h.focus(kTmplMain, kIdTitle); },
     [](pf::Headless& h) {
         // The net change is one added X, so the saved bytes differ although a key was taken back.
         h.type(kTmplMain, kIdTitle, "XY");
         h.backspace(kTmplMain, kIdTitle);
         h.focus(kTmplMain, kIdTurns); // the step ends with the focus
     }},
    {"Turns", [](pf::Headless& h) { h.focus(kTmplMain, kIdTurns); },
     [](pf::Headless& h) {
         // The box passes through empty and "4" on its way to "40"; neither may become a step of
         // its own.
         h.set_text(kTmplMain, kIdTurns, "");
         h.type(kTmplMain, kIdTurns, "40");
         h.focus(kTmplMain, kIdTitle);
     }},
};

TEST_F(Undo, EveryCommandIsUndoneAndRedoneByteForByteThroughSave) {
    for (const CommandCase& c : kCommands) {
        SCOPED_TRACE(c.name);
        Run([&] { c.prepare(hl); });
        const Shot before = Take();
        // Shows two things: making a selection is no step, and opening the file again dropped the
        // previous case's history.
        ASSERT_FALSE(CanUndo());
        Run([&] { c.act(hl); });
        const Shot after = Take();
        EXPECT_NE(after.saved, before.saved); // the command changed bytes
        EXPECT_TRUE(DocumentModified(Cur()));
        EXPECT_EQ(UndoText(), std::string("&Undo ") + c.name);
        EXPECT_TRUE(CanUndo());
        EXPECT_FALSE(CanRedo());

        hl.menu(kTmplMain, kCmdUndo);
        Pump();
        ExpectSame(Take(), before, "undone");
        EXPECT_FALSE(DocumentModified(Cur())); // back where the file was opened
        // Empty after one Undo, so the command made exactly one step, however many fields it
        // changed.
        EXPECT_FALSE(CanUndo());
        EXPECT_EQ(RedoText(), std::string("&Redo ") + c.name);

        hl.menu(kTmplMain, kCmdRedo);
        Pump();
        ExpectSame(Take(), after, "redone");
        EXPECT_TRUE(DocumentModified(Cur()));

        // Saved, then undone and saved again: the file holds each state.
        hl.menu(kTmplMain, kCmdSave);
        // The Save before this made the redone state the saved one. Undo therefore returns to the
        // original content, yet the document now counts as modified.
        hl.menu(kTmplMain, kCmdUndo);
        Pump();
        EXPECT_TRUE(DocumentModified(Cur())); // differs from what was saved
        hl.menu(kTmplMain, kCmdSave);
        Pump();
        // Ties the shots to the real Save: the file on disk must equal the text composed in memory
        // before the command ran.
        EXPECT_EQ(ReadFile(scn), before.saved);
        EXPECT_TRUE(hl.boxes.empty());

        // The next case starts from the file as it was.
        std::filesystem::remove(scn);
        // copy_file fails when its target exists, which is why the saved file is removed first.
        std::filesystem::copy_file(QM_TEST_DATA "/undo.scn", scn);
        hl.answer_file(scn.string());
        // The document was saved just now, so Open has no changes to ask about.
        hl.menu(kTmplMain, kCmdOpen);
        Pump();
    }
}

// Whether a step is made depends on the result, not on the button pressed. All the attempts run in
// one go, so a step from any of them fails the checks below.
TEST_F(Undo, ResultsEqualToWhatWasThereAreNoStep) {
    const Shot before = Take();
    Run([&] {
        hl.double_click(kTmplMain, kIdUnits, 1); // Unit Edit's Cancel
        hl.set_text(kTmplUnitEdit, unit::kSt, "9");
        hl.click(kTmplUnitEdit, kCancel);
        hl.double_click(kTmplMain, kIdUnits, 1); // OK on what was shown
        hl.click(kTmplUnitEdit, kOk);
        hl.menu(kTmplMain, kCmdVictory);
        hl.click(kTmplVictory, kOk);
        hl.click(kTmplMain, kIdRebMove); // the First Turn button already checked
        hl.focus(kTmplMain, kIdTitle);
        hl.type(kTmplMain, kIdTitle, "ab"); // typed and taken back in one focus
        hl.backspace(kTmplMain, kIdTitle, 2);
        // Typing is closed when the focus leaves, so without this move the title edit would still
        // be open when the checks run.
        hl.focus(kTmplMain, kIdTurns);
    });
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(DocumentModified(Cur()));
    EXPECT_EQ(Take().saved, before.saved);
    hl.menu(kTmplMain, kCmdExit); // nothing unsaved: nothing asks
    Pump();
    EXPECT_TRUE(hl.boxes.empty());
}

TEST_F(Undo, TypingInOneBoxIsOneStepUntilTheFocusLeaves) {
    const std::string title = Cur().scn_file.title;
    Run([&] {
        hl.focus(kTmplMain, kIdTitle);
        hl.type(kTmplMain, kIdTitle, "abc");
    });
    // The label is already there while the focus is still in the box, before the step is closed.
    EXPECT_EQ(UndoText(), "&Undo Title");
    Run([&] {
        // Leaving the box and coming back splits the typing: "abc" is the first step and "d" the
        // second.
        hl.focus(kTmplMain, kIdYear);
        hl.focus(kTmplMain, kIdTitle);
        hl.type(kTmplMain, kIdTitle, "d");
    });
    // The record follows the keys at once and doesn't wait for the focus to leave.
    EXPECT_EQ(Cur().scn_file.title, title + "abcd");
    // Undo while typing ends the typing first and takes it back as one step.
    hl.menu(kTmplMain, kCmdUndo);
    Pump();
    EXPECT_EQ(Cur().scn_file.title, title + "abc");
    EXPECT_EQ(pf::get_item_text(Main(), kIdTitle), title + "abc"); // the box shows it
    hl.menu(kTmplMain, kCmdUndo);
    Pump();
    EXPECT_EQ(Cur().scn_file.title, title);
    EXPECT_FALSE(CanUndo());
    // The box reports its own filling as changes: no step, and redo stays.
    EXPECT_EQ(RedoText(), "&Redo Title");
    hl.menu(kTmplMain, kCmdRedo);
    // The second Redo is the proof: had the first one's refilling of the box been taken for
    // typing, a new step would have emptied the redo list and "d" would not return.
    hl.menu(kTmplMain, kCmdRedo);
    Pump();
    EXPECT_EQ(Cur().scn_file.title, title + "abcd");
}

TEST_F(Undo, NewStepDropsTheRedoListAndOpenOrNewEmptiesTheHistory) {
    Run([&] {
        hl.select(kTmplMain, kIdUnits, 0);
        hl.click(kTmplMain, kIdDelUnit);
        // Leaves Del Unit on the redo list, so that the First Turn click has something to drop.
        hl.menu(kTmplMain, kCmdUndo);
        hl.click(kTmplMain, kIdRebOffFire);
    });
    EXPECT_FALSE(CanRedo());
    EXPECT_EQ(UndoText(), "&Undo First Turn");
    hl.menu(kTmplMain, kCmdSave); // no step: the history stays
    Pump();
    EXPECT_FALSE(DocumentModified(Cur()));
    EXPECT_EQ(UndoText(), "&Undo First Turn");
    hl.menu(kTmplMain, kCmdNew);
    Pump();
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(CanRedo());
    // With no step to name, the item falls back to its bare text.
    EXPECT_EQ(UndoText(), "&Undo");
    EXPECT_FALSE(DocumentModified(Cur()));
}

TEST_F(Undo, UndoOfDelRsvPutsBackTheGroupWithItsEntriesAndTheirIdentities) {
    std::vector<scn::EntryId> ids;
    // Tags are noted before the deletion because equal row texts alone would not show whether the
    // same entries came back or new ones like them.
    for (int i = 0; i < Cur().doc.reserves.size(); ++i) ids.push_back(Cur().doc.reserves.tag(i));
    Run([&] {
        hl.select(kTmplMain, kIdReserves, 0);
        hl.click(kTmplMain, kIdDelRsv);
    });
    // Deleting the group's header row takes its members along; only the rows outside the group
    // remain.
    ASSERT_EQ(Cur().doc.reserves.size(), 2);
    hl.menu(kTmplMain, kCmdUndo);
    Pump();
    // Must hold before the loop, which uses the list's size to index ids.
    ASSERT_EQ(Cur().doc.reserves.size(), static_cast<int>(ids.size()));
    for (int i = 0; i < Cur().doc.reserves.size(); ++i) EXPECT_EQ(Cur().doc.reserves.tag(i), ids[i]) << i;
    EXPECT_EQ(pf::lb_selected(Main(), kIdReserves), 0);
}

TEST_F(Undo, TheDeleteKeysStepIsNamedAfterTheCommandItRuns) {
    const struct {
        int list, index;
        const char* label;
    } cases[] = {
        {kIdUnits, 1, "&Undo Del Unit"},
        {kIdReserves, 0, "&Undo Del RSV"},  // a group's header
        {kIdReserves, 1, "&Undo Del Unit"}, // a member of the group
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Shot before = Take();
        hl.select(kTmplMain, c.list, c.index);
        // The key goes to the list with the focus, so selecting a row is not enough.
        hl.focus(kTmplMain, c.list);
        hl.key(kTmplMain, pf::Key::Delete);
        Pump();
        EXPECT_EQ(UndoText(), c.label);
        EXPECT_NE(Take().saved, before.saved);
        hl.menu(kTmplMain, kCmdUndo);
        Pump();
        // Also resets the document for the next case, whose row number counts from the full lists.
        EXPECT_EQ(Take().saved, before.saved);
    }
}

TEST_F(Undo, TheCaptionEndsInAStarWhileThereAreUnsavedChanges) {
    const std::string name = scn.string();
    EXPECT_EQ(pf::window_text(Main()), name);
    Run([&] {
        hl.select(kTmplMain, kIdUnits, 0);
        hl.click(kTmplMain, kIdDelUnit);
    });
    EXPECT_EQ(pf::window_text(Main()), name + " *");
    hl.menu(kTmplMain, kCmdUndo); // back to the state saved last
    Pump();
    EXPECT_EQ(pf::window_text(Main()), name);
    hl.menu(kTmplMain, kCmdRedo);
    Pump();
    EXPECT_EQ(pf::window_text(Main()), name + " *");
    // Cancel keeps the document and its unsaved change, which the Save below then writes.
    hl.answer_box(pf::kResCancel);
    hl.menu(kTmplMain, kCmdNew);
    Pump();
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_EQ(hl.boxes[0].text, "Save changes to " + name + "?"); // the name without the mark
    // From here the state without the unit is the saved one, so the star's meaning turns round:
    // Undo now brings it on where it took it off before.
    hl.menu(kTmplMain, kCmdSave);
    Pump();
    EXPECT_EQ(pf::window_text(Main()), name);
    hl.menu(kTmplMain, kCmdUndo); // away from the state saved last
    Pump();
    EXPECT_EQ(pf::window_text(Main()), name + " *");
    hl.menu(kTmplMain, kCmdNew);
    // No discards the change and lets New go on, so the caption ends without a star.
    hl.answer_box(pf::kResNo);
    Pump();
    EXPECT_EQ(pf::window_text(Main()), "NONAME.SCN");
}

} // namespace
