// The document's change path as each command uses it: the changes each one
// tells its observers, in order, with index, identity and the old text that
// an undo needs.
#include "dialog_fixture.h"

#include "scenario/document.h"

#include <sstream>

using dlgtest::DialogTest;

namespace {

// One change as a short line: kind, list, index (and field for records).
std::string Describe(const scn::DocChange& c) {
    // The names are picked by the enum's numeric value, so their order has to follow
    // scn::ChangeKind, and a kind added there needs its name at the same position here.
    static const char* const kinds[] = {"ins", "del", "set", "reset", "record", "file", "select", "beside"};
    std::ostringstream out;
    out << kinds[static_cast<int>(c.kind)];
    switch (c.kind) {
    // A record change belongs to no list, so it is told by its field number instead of an index.
    case scn::ChangeKind::Record: out << ' ' << static_cast<int>(c.field); break;
    case scn::ChangeKind::File: break;
    // The index is printed as it stands, so a selection that went away reads "select U-1".
    default: out << (c.list == scn::List::Units ? " U" : " R") << c.index;
    }
    return out.str();
}

// One command with the exact changes expected from it. Whole lists are compared, so an extra,
// missing or reordered change fails the row.
struct Row {
    const char* command;
    std::function<void(DialogTest&, pf::Headless&)> script;
    std::vector<std::string> changes;
};

class Changes : public DialogTest {
protected:
    // The observer is added after both lists are filled. Otherwise the filling would be recorded
    // too, and the identity test, which counts the changes from its start, would find more than
    // four.
    void SetUp() override {
        DialogTest::SetUp();
        Fill(kIdUnits, {"1.1        00 00 05 00 00 00,00 00", "1.2        00 00 03 00 00 00,00 00"});
        Fill(kIdReserves, {"07/01/1863 08:00 0,0 0 1 0", "  2.1"});
        // Add Unit takes its new entry from these current values. "1.5" sorts after 1.1 and 1.2,
        // which is why the insertion is expected at index 2.
        Cur().curr_oob_unit = "1.5";
        Cur().curr_oob_type = 'I';
        Cur().curr_oob_st = 4;
        token = scn::DocObserve(Cur().doc, [this](const scn::Document&, const scn::DocChange& c) {
            seen.push_back(Describe(c));
            all.push_back(c);
        });
    }
    // The callback captures this fixture, so it is taken off before the base class tears down and
    // before seen and all are destroyed.
    void TearDown() override {
        scn::DocUnobserve(Cur().doc, token);
        DialogTest::TearDown();
    }
    int token = 0;
    std::vector<std::string> seen;
    std::vector<scn::DocChange> all;
};

// The rows share one document and are not independent: each index follows from what the earlier
// rows left. After Add Unit and Del Unit the units are 1.2 and 1.5, so the edit rows at index 1
// work on 1.5. Moving or inserting a row can change the expectations of those below it.
TEST_F(Changes, EachCommandTellsWhatItChanged) {
    // Describe prints the field as a number, so the expected strings are built from the same cast
    // and follow the enum if it is renumbered.
    const int victory = static_cast<int>(scn::Field::Victory);
    const int objectives = static_cast<int>(scn::Field::Objectives);
    const int first_turn = static_cast<int>(scn::Field::FirstTurn);
    const int title = static_cast<int>(scn::Field::Title);
    const std::vector<Row> rows = {
        {"Add Unit", [](DialogTest&, pf::Headless& ui) { ui.click(kTmplMain, kIdAddUnit); }, {"ins U2", "select U2"}},
        {"Del Unit",
         [](DialogTest&, pf::Headless& ui) {
             ui.select(kTmplMain, kIdUnits, 0);
             ui.click(kTmplMain, kIdDelUnit);
         },
         {"del U0", "select U-1"}},
        {"Unit Edit OK",
         [](DialogTest&, pf::Headless& ui) {
             ui.double_click(kTmplMain, kIdUnits, 1);
             ui.set_text(kTmplUnitEdit, ids::unit::kX, "7");
             ui.click(kTmplUnitEdit, kOk);
         },
         {"set U1", "select U1"}},
        {"Unit Edit Cancel",
         [](DialogTest&, pf::Headless& ui) {
             // Cancel leaves the entry alone, so no "set" is told, but the selection change still
             // is.
             ui.double_click(kTmplMain, kIdUnits, 1);
             ui.click(kTmplUnitEdit, kCancel);
         },
         {"select U1"}},
        {"Add RSV",
         [](DialogTest&, pf::Headless& ui) {
             ui.click(kTmplMain, kIdAddRsv);
             ui.click(kTmplReserve, kOk);
         },
         {"ins R2"}},
        {"Reserves OK",
         [](DialogTest&, pf::Headless& ui) {
             ui.double_click(kTmplMain, kIdReserves, 0);
             ui.set_text(kTmplReserve, ids::rsv::kX, "3");
             ui.click(kTmplReserve, kOk);
         },
         {"set R0", "select R0"}},
        {"Add RSV unit",
         [](DialogTest&, pf::Headless& ui) {
             // The new member goes in at 1, ahead of 2.1, and the header is rewritten after it. An
             // observer therefore sees the longer group before the header that matches it.
             ui.select(kTmplMain, kIdReserves, 0);
             ui.click(kTmplMain, kIdAddRsvUnit);
         },
         {"ins R1", "set R0", "select R1"}},
        {"Del RSV unit",
         [](DialogTest&, pf::Headless& ui) {
             // Here the header is rewritten first and the member removed second, the reverse of
             // adding one.
             ui.select(kTmplMain, kIdReserves, 1);
             ui.click(kTmplMain, kIdDelRsvUnit);
         },
         {"set R0", "del R1", "select R0"}},
        {"Del RSV",
         [](DialogTest&, pf::Headless& ui) {
             // The group goes from its last member back to its header, so each index told is still
             // right at the moment of its removal. The group added earlier then moves from 2 to 0.
             ui.select(kTmplMain, kIdReserves, 0);
             ui.click(kTmplMain, kIdDelRsv);
         },
         {"del R1", "del R0", "select R-1"}},
        {"Victory OK",
         [](DialogTest&, pf::Headless& ui) {
             ui.menu(kTmplMain, kCmdVictory);
             ui.set_text(kTmplVictory, ids::victory::kInfPts, "11");
             ui.click(kTmplVictory, kOk);
         },
         {"record " + std::to_string(victory)}},
        {"Victory OK unchanged",
         [](DialogTest&, pf::Headless& ui) {
             // OK with nothing edited must tell nothing, or every visit to the dialog would look
             // like a change.
             ui.menu(kTmplMain, kCmdVictory);
             ui.click(kTmplVictory, kOk);
         },
         {}},
        {"Objectives OK",
         [](DialogTest&, pf::Headless& ui) {
             // Adding an objective inside the dialog tells nothing by itself; the one record
             // change comes for the whole visit.
             ui.menu(kTmplMain, kCmdObjectives);
             ui.set_text(kTmplObj, ids::obj::kX, "4");
             ui.click(kTmplObj, ids::obj::kAddObj);
             ui.click(kTmplObj, kOk);
         },
         {"record " + std::to_string(objectives)}},
        {"First Turn", [](DialogTest&, pf::Headless& ui) { ui.click(kTmplMain, kIdUnionMove + 4); },
         {"record " + std::to_string(first_turn)}},
        {"Title typed", [](DialogTest&, pf::Headless& ui) { ui.type(kTmplMain, kIdTitle, "ab"); },
         {"record " + std::to_string(title), "record " + std::to_string(title)}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.command);
        // The recorded changes are cleared for each row, but the document is not.
        seen.clear();
        r.script(*this, ui);
        Run();
        EXPECT_EQ(seen, r.changes);
    }
}

// Removals carry the old text and the entry's identity; an entry keeps its
// identity while the entries before it come and go, and through an edit.
TEST_F(Changes, IdentitiesSurviveIndexShifts) {
    // The identity of "1.2" is taken while it stands at 1. It must still be found at 0 once the
    // entry before it is gone.
    const scn::EntryId second = Cur().doc.units.tag(1);
    ui.click(kTmplMain, kIdAddUnit); // "1.5" sorts after both
    ui.select(kTmplMain, kIdUnits, 0);
    ui.click(kTmplMain, kIdDelUnit);
    Run();
    ASSERT_EQ(all.size(), 4u); // added, selected, removed, selection gone
    EXPECT_EQ(all[2].kind, scn::ChangeKind::Removed);
    EXPECT_EQ(all[2].old_text, "1.1        00 00 05 00 00 00,00 00");
    EXPECT_EQ(Cur().doc.units.tag(0), second);

    // Cleared so that all[0] below is the edit's first change and not the earlier insertion.
    all.clear();
    ui.double_click(kTmplMain, kIdUnits, 0);
    ui.set_text(kTmplUnitEdit, ids::unit::kSt, "9");
    ui.click(kTmplUnitEdit, kOk);
    Run();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all[0].kind, scn::ChangeKind::Replaced);
    EXPECT_EQ(all[0].id, second);
    EXPECT_EQ(all[0].old_text, "1.2        00 00 03 00 00 00,00 00");
    EXPECT_EQ(all[0].text, "1.2        00 00 09 00 00 00,00 00"); // Dir and Loc 0: no button, kept
}

// A record change carries the record as it was before.
TEST_F(Changes, RecordChangesCarryTheOldRecord) {
    // Copied before the dialog runs, since the live record holds the new value by the time of the
    // checks. told stays at -1 if no record change arrives.
    const std::int16_t before = Cur().scn_file.inf_pts;
    std::int16_t told = -1;
    scn::DocObserve(Cur().doc, [&](const scn::Document&, const scn::DocChange& c) {
        // The old record is read inside the callback, and just for record changes, the kind that
        // this test expects to carry one.
        if (c.kind == scn::ChangeKind::Record) told = c.old_record->inf_pts;
    });
    ui.menu(kTmplMain, kCmdVictory);
    ui.set_text(kTmplVictory, ids::victory::kInfPts, "77");
    ui.click(kTmplVictory, kOk);
    Run();
    EXPECT_EQ(told, before);
    EXPECT_EQ(Cur().scn_file.inf_pts, 77);
}

} // namespace
