// The keyboard as users expect it: Tab reaches every list and radio group in
// template order, Enter and Delete act on the focused main-window list,
// Escape cancels the editing dialogs, and Add Unit shows the new entry.
#include "dialog_fixture.h"

#include "editor/files.h"
#include "editor/oob_select.h"
#include "editor/state.h"
#include "oob_worked.h"

#include <functional>

namespace {

using dlgtest::DialogTest;

// ---- Tab order ---------------------------------------------------------------

int Quiet(pf::Win, pf::Msg msg, int, int) { return msg == pf::Msg::InitDialog ? 1 : 0; }

struct RadioCheck {
    int first, last, id;
};

struct TabCase {
    int tmpl;
    std::vector<RadioCheck> radios; // radio groups checked before Tab
    std::vector<int> order;      // the focus from the first stop on, Tab after Tab, once round
};

const TabCase kTabCases[] = {
    {2, {{110, 111, 111}, {113, 118, 116}},
     {101, 102, 103, 104, 105, 106, 107, 108, 109, 111, 116, 119, 120, 121, 122, 123, 124, 125}},
    {3, {{104, 109, 106}, {110, 115, 115}},
     {101, 106, 115, 116, 121, 3117, 119, 120, 117, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132,
      133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 5102, 5103}},
    {4, {{104, 105, 105}}, {106, 107, 108, 105, 109, 110, 101, 5102, 5103}},
    // No radio group checked: Tab enters it at its first button.
    {4, {}, {106, 107, 108, 104, 109, 110, 101, 5102, 5103}},
    {5, {}, {3101, 3102, 3103, 3104, 3105, 3106, 3107, 3108, 3109, 3110, 3111, 3112, 3113, 3114, 3115, 5102, 5103}},
    {6, {}, {102, 103, 104, 105, 106, 119, 120, 107, 108, 5102, 5103}},
};

class Keyboard : public DialogTest {};

TEST_F(Keyboard, TabAndShiftTabVisitEveryStopListAndRadioGroupInTemplateOrder) {
    for (const TabCase& c : kTabCases) {
        SCOPED_TRACE("template " + std::to_string(c.tmpl));
        const pf::Win d = c.tmpl == kTmplMain ? main : pf::create_dialog(c.tmpl, main, Quiet);
        for (const RadioCheck& r : c.radios) pf::check_radio(d, r.first, r.last, r.id);
        pf::set_focus(pf::get_item(d, c.order.front()));
        std::vector<int> forward, back;
        for (std::size_t i = 0; i < c.order.size(); ++i) {
            ui.key(c.tmpl, pf::Key::Tab);
            ui.call([&] { forward.push_back(pf::item_id(pf::focus(model()))); });
        }
        for (std::size_t i = 0; i < c.order.size(); ++i) {
            ui.key(c.tmpl, pf::Key::BackTab);
            ui.call([&] { back.push_back(pf::item_id(pf::focus(model()))); });
        }
        Run();
        std::vector<int> want(c.order.begin() + 1, c.order.end());
        want.push_back(c.order.front()); // round to the first again
        EXPECT_EQ(forward, want);
        EXPECT_EQ(back, std::vector<int>(c.order.rbegin(), c.order.rend()));
        if (d != main) pf::destroy_window(d);
    }
}

TEST_F(Keyboard, TabLeavesARadioGroupFromWhicheverButtonHasTheFocus) {
    pf::check_radio(main, 113, 118, 113);
    // The arrows move the check; Tab then goes on from the group, both ways.
    ui.focus(kTmplMain, 113);
    ui.key(kTmplMain, pf::Key::Right);
    ui.key(kTmplMain, pf::Key::Right);
    ui.call([&] { EXPECT_EQ(pf::item_id(pf::focus(model())), 115); });
    ui.key(kTmplMain, pf::Key::Tab);
    ui.call([&] { EXPECT_EQ(pf::item_id(pf::focus(model())), 119); });
    ui.key(kTmplMain, pf::Key::BackTab);
    ui.call([&] { EXPECT_EQ(pf::item_id(pf::focus(model())), 115); }); // back in at the checked button
    ui.focus(kTmplMain, 117);                                    // focus on an unchecked button
    ui.key(kTmplMain, pf::Key::BackTab);
    ui.call([&] { EXPECT_EQ(pf::item_id(pf::focus(model())), 110); }); // the side group, nothing checked there
    Run();
    EXPECT_TRUE(pf::is_checked(main, 115));
}

// ---- Enter and Delete on the main window's lists ------------------------------

const std::string kUnitA = "1.1        01 01 05 00 00 00,00 00";
const std::string kUnitB = "1.2        01 01 06 00 00 00,00 00";
const std::vector<std::string> kGroups = {"07/02/1863 14:30 12,40 1 2 0", "  1.1", "  1.2",
                                          "07/03/1863 09:00 5,6 0 1 3", "  2.1"};

TEST_F(Keyboard, EnterOnTheUnitsListEditsTheSelectedUnitDeleteRemovesIt) {
    Fill(kIdUnits, {kUnitA, kUnitB});
    ui.select(kTmplMain, kIdUnits, 1);
    ui.key(kTmplMain, pf::Key::Enter); // no focus on the list yet: Enter does nothing here
    ui.call([&] { EXPECT_EQ(pf::find_dialog(model(), kTmplUnitEdit), pf::Win()); });
    ui.focus(kTmplMain, kIdUnits);
    ui.key(kTmplMain, pf::Key::Enter);
    ui.call([&] { EXPECT_EQ(Shown(kTmplUnitEdit, 101), "1.2"); });
    ui.set_text(kTmplUnitEdit, 116, "9");
    ui.click(kTmplUnitEdit, 5102);
    ui.call([&] { EXPECT_EQ(Entries(kIdUnits)[1], "1.2        01 01 09 00 00 00,00 00"); });
    ui.key(kTmplMain, pf::Key::Delete);
    Run();
    EXPECT_EQ(Entries(kIdUnits), std::vector<std::string>{kUnitA});
    EXPECT_EQ(pf::lb_selected(main, kIdUnits), -1);
}

TEST_F(Keyboard, EnterAndDeleteOnTheUnitsListWithoutASelectionDoNothing) {
    Fill(kIdUnits, {kUnitA});
    ui.focus(kTmplMain, kIdUnits);
    ui.key(kTmplMain, pf::Key::Enter);
    ui.key(kTmplMain, pf::Key::Delete);
    ui.call([&] { EXPECT_EQ(pf::find_dialog(model(), kTmplUnitEdit), pf::Win()); });
    Run();
    EXPECT_EQ(Entries(kIdUnits), std::vector<std::string>{kUnitA});
}

// One key on the focused Reserves list with one entry selected.
struct ReserveKeyCase {
    const char* what;
    int selected;
    pf::Key key;
    bool dialog; // the Reserves dialog opens
    std::vector<std::string> after;
};

const ReserveKeyCase kReserveKeys[] = {
    {"Enter on a header opens its dialog", 3, pf::Key::Enter, true, kGroups},
    {"Enter on a member does nothing", 1, pf::Key::Enter, false, kGroups},
    {"Delete on a member is Del Unit of the reserves", 2, pf::Key::Delete, false,
     {"07/02/1863 14:30 12,40 1 1 0", "  1.1", "07/03/1863 09:00 5,6 0 1 3", "  2.1"}},
    {"Delete on a header is Del RSV", 0, pf::Key::Delete, false, {"07/03/1863 09:00 5,6 0 1 3", "  2.1"}},
};

TEST_F(Keyboard, EnterAndDeleteOnTheReservesListActAsItsCommands) {
    for (const ReserveKeyCase& c : kReserveKeys) {
        SCOPED_TRACE(c.what);
        Fill(kIdReserves, kGroups);
        bool opened = false;
        ui.select(kTmplMain, kIdReserves, c.selected);
        ui.focus(kTmplMain, kIdReserves);
        ui.key(kTmplMain, c.key);
        if (c.dialog) {
            ui.call([&] { opened = pf::find_dialog(model(), kTmplReserve) != 0; });
            ui.click(kTmplReserve, 5103);
        }
        Run();
        EXPECT_EQ(opened, c.dialog);
        EXPECT_EQ(pf::find_dialog(model(), kTmplReserve), pf::Win());
        EXPECT_EQ(Entries(kIdReserves), c.after);
    }
}

TEST_F(Keyboard, EnterOnTheOrderOfBattleListAddsTheChosenElement) {
    Fill(kIdOob, kWorkedSide1);
    ui.select(kTmplMain, kIdOob, 2);
    ui.focus(kTmplMain, kIdOob);
    ui.key(kTmplMain, pf::Key::Enter);
    Run();
    EXPECT_EQ(Entries(kIdUnits), std::vector<std::string>{OobUnitEntry("1.1.1", 3)});
    Cur().curr_oob_unit.clear();
    Cur().curr_oob_type = ' ';
}

// ---- Escape in the editing dialogs ------------------------------------------------

struct EscapeCase {
    const char* what;
    std::function<void(pf::Headless&)> open;
    int tmpl, box;
};

TEST_F(Keyboard, EscapeInEachEditingDialogIsItsCancel) {
    Fill(kIdUnits, {kUnitA});
    Fill(kIdReserves, kGroups);
    Cur().scn_file.num_obj = 1;
    Cur().scn_file.obj[0] = OBJECTIVE{20, 0, 5, 10};
    Cur().scn_file.major_defeat = 3;
    const EscapeCase cases[] = {
        {"Unit Edit", [](pf::Headless& u) { u.double_click(kTmplMain, kIdUnits, 0); }, kTmplUnitEdit, 116},
        {"Reserves", [](pf::Headless& u) { u.double_click(kTmplMain, kIdReserves, 0); }, kTmplReserve, 119},
        {"Victory Conditions", [](pf::Headless& u) { u.menu(kTmplMain, 2105); }, kTmplVictory, 3101},
        {"Objectives", [](pf::Headless& u) { u.menu(kTmplMain, 2106); }, kTmplObj, 106},
    };
    const SCNFILE before = Cur().scn_file;
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.open(ui);
        ui.set_text(c.tmpl, c.box, "77");
        if (c.tmpl == kTmplObj) ui.click(kTmplObj, 109); // an objective added, then dropped
        ui.focus(c.tmpl, c.box);
        ui.key(c.tmpl, pf::Key::Escape);
        ui.call([&] { EXPECT_EQ(pf::find_dialog(model(), c.tmpl), pf::Win()); });
        Run();
    }
    EXPECT_EQ(Entries(kIdUnits), std::vector<std::string>{kUnitA});
    EXPECT_EQ(Entries(kIdReserves), kGroups);
    EXPECT_EQ(Cur().scn_file.num_obj, before.num_obj);
    EXPECT_EQ(Cur().scn_file.obj[0].x, 5);
    EXPECT_EQ(Cur().scn_file.major_defeat, 3);
}

// ---- Add Unit brings the new entry into view ----------------------------------------

// Records the entries the program brings into view.
class Shows : public pf::Headless {
public:
    void on_list_show(pf::Win list, int index) override { shown.push_back({pf::item_id(list), index}); }
    std::vector<std::pair<int, int>> shown;
};

TEST_F(Keyboard, AfterOpenTheListsStartAtTheirFirstEntries) {
    Shows shows;
    pf::install_backend(model(), &shows);
    ASSERT_EQ(OnOpenFile(main, QM_TEST_DATA "/undo.scn"), 1);
    pf::install_backend(model(), &ui);
    EXPECT_EQ(shows.shown, (std::vector<std::pair<int, int>>{{kIdUnits, 0}, {kIdReserves, 0}}));
}

TEST_F(Keyboard, AddUnitSelectsTheNewUnitAndAddRsvBringsTheNewEntryIntoView) {
    Shows shows;
    pf::install_backend(model(), &shows);
    pf::lb_append(main, kIdUnits, "3.1        00 00 05 00 00 00,00 00");
    pf::lb_append(main, kIdUnits, "9.9        00 00 05 00 00 00,00 00");
    pf::lb_select(main, kIdUnits, 1);
    Fill(kIdReserves, kGroups);
    pf::lb_select(main, kIdReserves, 3);
    Cur().curr_oob_unit = "5.5";
    Cur().curr_oob_type = 'I';
    Cur().curr_oob_st = 2;
    shows.menu(kTmplMain, 120); // Add Unit: sorted in at 1, and selected
    shows.menu(kTmplMain, 124); // Add Unit of the reserves: the new member is selected, which shows it
    shows.menu(kTmplMain, 122); // Add RSV: appended at 6
    shows.click(kTmplReserve, 5103);
    pf::QMsg m;
    while (pf::get_message(model(), m))
        if (!pf::is_dialog_message(main, m)) pf::dispatch_message(model(), m);
    pf::install_backend(model(), &ui);
    EXPECT_TRUE(shows.missed.empty());
    EXPECT_EQ(shows.shown, (std::vector<std::pair<int, int>>{{kIdReserves, 6}}));
    EXPECT_EQ(pf::lb_selected(main, kIdUnits), 1); // the unit added
    EXPECT_EQ(Entries(kIdReserves)[4], "  5.5");
    EXPECT_EQ(pf::lb_selected(main, kIdReserves), 4);
    Cur().curr_oob_unit.clear();
    Cur().curr_oob_type = ' ';
}

} // namespace
