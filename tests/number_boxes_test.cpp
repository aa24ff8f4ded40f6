// The number boxes of Unit Edit, Reserves and Victory Conditions at OK: a
// number out of range is refused by the box's name, the box is selected and
// the dialog stays open; once it is put right, OK stores it.
#include "dialog_fixture.h"
#include "scenario/lines.h"

#include <functional>

namespace {

using dlgtest::DialogTest;
using NumberBoxesTest = DialogTest;

// Runs a table of rows through one loop: each row opens a dialog, types a number that does not
// fit, clicks OK and expects a refusal with nothing stored. It then types the corrected text,
// clicks OK again and leaves it to check to read the result from the main window's lists or the
// scenario record. The rows share one fixture, so the loop resets the recorded boxes and
// selections, the record and both lists before it opens a dialog.
struct RefusalCase {
    const char* what;
    int tmpl;
    std::function<void(DialogTest&, pf::Headless&)> open;
    int box;
    const char* name;
    const char* typed;
    const char* fixed;                  // typed after the refusal
    std::function<void(DialogTest&)> check; // what OK stored then
};

// Acts on row 0, so the list must be filled before the call; the loop puts one entry there.
void OpenUnit(DialogTest&, pf::Headless& ui) { ui.double_click(kTmplMain, kIdUnits, 0); }
void OpenReserve(DialogTest&, pf::Headless& ui) { ui.double_click(kTmplMain, kIdReserves, 0); }
void OpenVictory(DialogTest&, pf::Headless& ui) {
    ui.call([] { pf::send_command(Cur().hwndMain, kCmdVictory); });
}

std::string FirstEntry(int list) {
    std::string t;
    pf::lb_text(Cur().hwndMain, list, 0, t);
    return t;
}

// The accepted range covers signed and unsigned 16-bit numbers, but the result is a signed 16-bit
// value: 65535 comes back as -1, and 40000 as 40000 - 65536 = -25536. An emptied box is accepted
// and stores 0, shown as 00.
const RefusalCase kCases[] = {
    {"unit strength above", kTmplUnitEdit, OpenUnit, ids::unit::kSt, "ST", "70000", "-32768",
     [](DialogTest&) { EXPECT_EQ(FirstEntry(kIdUnits), "1.1        01 02 -32768 04 05 06,07 00"); }},
    {"unit y below", kTmplUnitEdit, OpenUnit, ids::unit::kY, "Y", " -32769", "65535",
     [](DialogTest&) { EXPECT_EQ(FirstEntry(kIdUnits), "1.1        01 02 03 04 05 06,-1 00"); }},
    {"unit x far above", kTmplUnitEdit, OpenUnit, ids::unit::kX, "X", "99999999999999999999x", "",
     [](DialogTest&) { EXPECT_EQ(FirstEntry(kIdUnits), "1.1        01 02 03 04 05 00,07 00"); }},
    {"reserve year", kTmplReserve, OpenReserve, ids::rsv::kYear, "Year", "65536", "1864",
     [](DialogTest&) { EXPECT_EQ(FirstEntry(kIdReserves), "07/01/1864 08:00 3,4 5 0 6"); }},
    {"reserve last number", kTmplReserve, OpenReserve, ids::rsv::kRsvQ, "?", "-40000", "-5",
     [](DialogTest&) { EXPECT_EQ(FirstEntry(kIdReserves), "07/01/1863 08:00 3,4 5 0 -5"); }},
    {"victory threshold", kTmplVictory, OpenVictory, ids::victory::kMajorVictory, "Major Victory", "70000",
     "40000", [](DialogTest&) { EXPECT_EQ(Cur().scn_file.major_victory, -25536); }},
    {"victory point value", kTmplVictory, OpenVictory, ids::victory::kQ2b, "? 2b", "-32769", "-7",
     [](DialogTest&) { EXPECT_EQ(Cur().scn_file.q2b, -7); }},
};

TEST_F(NumberBoxesTest, ANumberOutOfRangeIsRefusedAtOk) {
    for (const RefusalCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // Boxes and selections add up over the rows; without clearing them, the checks for exactly
        // one would fail from the second row on.
        ui.boxes.clear();
        ui.text_selections.clear();
        Cur().scn_file = SCNFILE{};
        Fill(kIdUnits, {"1.1        01 02 03 04 05 06,07 00"});
        Fill(kIdReserves, {"07/01/1863 08:00 3,4 5 0 6"});
        const std::vector<std::string> units = Entries(kIdUnits), reserves = Entries(kIdReserves);
        c.open(*this, ui);
        ui.set_text(c.tmpl, c.box, c.typed);
        ui.click(c.tmpl, kOk);
        ui.call([&] {
            const pf::Win dlg = pf::find_dialog(model(), c.tmpl);
            ASSERT_NE(dlg, pf::Win()) << "the dialog stays open";
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_EQ(ui.boxes[0].text, std::string("\"") + c.name + "\" must be a number from -32768 to 65535.");
            EXPECT_EQ(ui.boxes[0].caption, "Quillmoor");
            EXPECT_EQ(ui.boxes[0].owner, dlg);
            EXPECT_EQ(pf::focus(model()), pf::get_item(dlg, c.box));
            EXPECT_EQ(ui.text_selections, std::vector<pf::Win>{pf::get_item(dlg, c.box)});
            EXPECT_EQ(Shown(c.tmpl, c.box), c.typed); // left for the user to put right
            // Nothing was stored.
            EXPECT_EQ(Entries(kIdUnits), units);
            EXPECT_EQ(Entries(kIdReserves), reserves);
            // The record was reset before the dialog opened, so equality covers every compared
            // field, not just the one refused.
            EXPECT_TRUE(scn::SameRecord(Cur().scn_file, SCNFILE{}));
        });
        ui.set_text(c.tmpl, c.box, c.fixed);
        ui.click(c.tmpl, kOk);
        Run();
        EXPECT_EQ(pf::find_dialog(model(), c.tmpl), pf::Win());
        // Still the one box from the refusal: the second OK raised none.
        EXPECT_EQ(ui.boxes.size(), 1u);
        c.check(*this);
    }
}

} // namespace
