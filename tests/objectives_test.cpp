// The Objectives dialog and its entry format, driven by scripted user actions.
#include "dialog_fixture.h"

#include <functional>

namespace {

using dlgtest::DialogTest;
using ObjectivesTest = DialogTest;

// Checks objectives first as text entries, formatted and parsed without a dialog, then through the
// dialog itself. The dialog tests load objectives into the current scenario record, open the
// dialog by command, work its controls, and read the record again once it has ended. The list
// entries are the working copy: the record changes at OK, when the entries are stored in list
// order. Obj takes x, y, value, side, while the struct's own order is value, side, x, y, so build
// test objectives through it; each number is narrowed to 16 bits.
OBJECTIVE Obj(int x, int y, int value, int side) {
    return OBJECTIVE{std::int16_t(value), std::int16_t(side), std::int16_t(x), std::int16_t(y)};
}

// Objectives compared as text, so that a failure shows every field.
std::string Str(const OBJECTIVE& o) {
    return "(" + std::to_string(o.x) + "," + std::to_string(o.y) + " value " + std::to_string(o.value) +
           " side " + std::to_string(o.side) + ")";
}

// Columns have minimum widths of 2, 2 and 3, and wider numbers push the rest along, as in "123,-4
// -25536 Reb". A side other than 0 is written as Reb and read as 1, so side 2 does not survive the
// round trip; that is why the expected result has a field of its own.
TEST(ObjectiveEntry, FormatAndParse) {
    struct Case {
        OBJECTIVE o;
        const char* text;
        OBJECTIVE back;
    } cases[] = {
        {Obj(5, 10, 20, 0), " 5,10  20 Union", Obj(5, 10, 20, 0)},
        {Obj(0, 0, 0, 1), " 0, 0   0 Reb", Obj(0, 0, 0, 1)},
        {Obj(123, -4, -25536, 2), "123,-4 -25536 Reb", Obj(123, -4, -25536, 1)},
        {Obj(12, 3, 1000, 0), "12, 3 1000 Union", Obj(12, 3, 1000, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatObjEntry(c.o), c.text);
        // Starts from values no row expects, so a field the parser left alone would show up as 9.
        OBJECTIVE o = Obj(9, 9, 9, 0);
        EXPECT_EQ(ParseObjEntry(c.text, o), 4) << c.text;
        EXPECT_EQ(Str(o), Str(c.back)) << c.text;
    }
    // Parsing stops at the first part that does not match, and the result is the number of parts
    // read. "7 8" gives 1, since a comma must follow the 7. Numbers not reached become 0 and a
    // side not reached becomes 1.
    struct Bad {
        const char* text;
        int fields;
        OBJECTIVE back;
    } bad[] = {
        {" 1, 2   3 union", 4, Obj(1, 2, 3, 1)}, // only "Union" exactly is side 0
        {" 1, 2   3 Unionist", 4, Obj(1, 2, 3, 1)},
        {" 1, 2   3", 3, Obj(1, 2, 3, 1)},
        {" 1, 2", 2, Obj(1, 2, 0, 1)},
        {"7 8", 1, Obj(7, 0, 0, 1)},
        {"", 0, Obj(0, 0, 0, 1)},
        {"Union", 0, Obj(0, 0, 0, 1)},
    };
    for (const Bad& c : bad) {
        OBJECTIVE o = Obj(9, 9, 9, 0);
        EXPECT_EQ(ParseObjEntry(c.text, o), c.fields) << c.text;
        EXPECT_EQ(Str(o), Str(c.back)) << c.text;
    }
}

enum class End { Ok, Cancel, Close };

struct DialogCase {
    const char* what;
    std::vector<OBJECTIVE> initial;
    std::function<void(pf::Headless&)> act;
    End end;
    std::vector<std::string> list; // the list just before the dialog ends
    std::vector<OBJECTIVE> stored; // obj[0..num_obj) afterwards
};

// Types into the x, y and value boxes, picks a side and clicks Add Obj. A side_button of 0 leaves
// the side as it stands.
void Add(pf::Headless& ui, const char* x, const char* y, const char* value, int side_button) {
    ui.set_text(kTmplObj, 106, x);
    ui.set_text(kTmplObj, 107, y);
    ui.set_text(kTmplObj, 108, value);
    if (side_button) ui.click(kTmplObj, side_button);
    ui.click(kTmplObj, 109);
}

// Stands in for an action because calling an empty std::function throws.
void Nothing(pf::Headless&) {}

// Text order puts a blank before a digit, so " 5,10" comes before "12, 3". Duplicates stay, and OK
// stores what the list holds at that moment.
const DialogCase kDialogCases[] = {
    {"no objectives, OK", {}, Nothing, End::Ok, {}, {}},
    {"Add Obj with empty boxes and no side gives Reb 0,0 0", {},
     [](pf::Headless& ui) { ui.click(kTmplObj, 109); }, End::Ok, {" 0, 0   0 Reb"}, {Obj(0, 0, 0, 1)}},
    {"the list is in text order, and so is obj after OK", {Obj(12, 3, 5, 0), Obj(5, 10, 7, 1)}, Nothing,
     End::Ok, {" 5,10   7 Reb", "12, 3   5 Union"}, {Obj(5, 10, 7, 1), Obj(12, 3, 5, 0)}},
    {"a side of 2 shows as Reb and is stored as 1", {Obj(1, 1, 1, 2)}, Nothing, End::Ok, {" 1, 1   1 Reb"},
     {Obj(1, 1, 1, 1)}},
    {"Union and Reb buttons, boxes kept between adds", {},
     [](pf::Headless& ui) {
         Add(ui, "4", "5", "6", 104);
         ui.click(kTmplObj, 109); // the same again: duplicates are kept
         // 40000 is accepted as a value and wraps to 40000 - 65536 = -25536, whereas 70000 typed
         // as y in the next row gives 0.
         Add(ui, "40", "2", "40000", 105);
     },
     End::Ok, {" 4, 5   6 Union", " 4, 5   6 Union", "40, 2 -25536 Reb"},
     {Obj(4, 5, 6, 0), Obj(4, 5, 6, 0), Obj(40, 2, -25536, 1)}},
    {"bad numbers give 0", {}, [](pf::Headless& ui) { Add(ui, "-5", "70000", "x", 104); }, End::Ok,
     {" 0, 0   0 Union"}, {Obj(0, 0, 0, 0)}},
    {"Del Obj removes the selected entry", {Obj(1, 1, 1, 0), Obj(2, 2, 2, 0), Obj(3, 3, 3, 0)},
     [](pf::Headless& ui) {
         // Row 1 is (2,2). Deleting it leaves no selection, which is what makes the second Del Obj
         // click harmless to the two entries that remain.
         ui.select(kTmplObj, 101, 1);
         ui.click(kTmplObj, 110);
         ui.call([] { EXPECT_EQ(pf::lb_selected(pf::find_dialog(EditorModel(), kTmplObj), 101), -1); });
         ui.click(kTmplObj, 110); // nothing selected: nothing happens
     },
     End::Ok, {" 1, 1   1 Union", " 3, 3   3 Union"}, {Obj(1, 1, 1, 0), Obj(3, 3, 3, 0)}},
    {"deleting every entry stores none", {Obj(1, 1, 1, 0), Obj(2, 2, 2, 1)},
     [](pf::Headless& ui) {
         // Row 0 both times, because the remaining entry moves up after the first deletion.
         for (int i = 0; i < 2; ++i) {
             ui.select(kTmplObj, 101, 0);
             ui.click(kTmplObj, 110);
         }
     },
     End::Ok, {}, {}},
    {"Cancel drops every change", {Obj(1, 1, 1, 0), Obj(2, 2, 2, 1)},
     [](pf::Headless& ui) {
         // The new entry sorts last, so row 0 is still (1,1). The list then differs from the
         // record by one addition and one removal, and Cancel must discard both.
         Add(ui, "9", "9", "9", 104);
         ui.select(kTmplObj, 101, 0);
         ui.click(kTmplObj, 110);
     },
     End::Cancel, {" 2, 2   2 Reb", " 9, 9   9 Union"}, {Obj(1, 1, 1, 0), Obj(2, 2, 2, 1)}},
    {"closing drops every change", {Obj(1, 1, 1, 0)}, [](pf::Headless& ui) { Add(ui, "9", "9", "9", 104); },
     End::Close, {" 1, 1   1 Union", " 9, 9   9 Union"}, {Obj(1, 1, 1, 0)}},
};

// Every row gets a fresh record and a newly opened dialog, so rows do not depend on their order.
TEST_F(ObjectivesTest, EditAndStore) {
    for (const DialogCase& c : kDialogCases) {
        SCOPED_TRACE(c.what);
        Cur().scn_file = SCNFILE{};
        for (std::size_t i = 0; i < c.initial.size(); ++i) Cur().scn_file.obj[i] = c.initial[i];
        Cur().scn_file.num_obj = std::int16_t(c.initial.size());
        Cur().scn_file.obj[19] = Obj(77, 77, 77, 1); // past num_obj: never touched
        ui.call([&] { pf::send_command(main, 2106); }); // Edit, Objectives
        ui.call([&] {
            // Opening: boxes empty, no side chosen.
            for (int id : {106, 107, 108}) EXPECT_EQ(Shown(kTmplObj, id), "");
            EXPECT_FALSE(Checked(kTmplObj, 104));
            EXPECT_FALSE(Checked(kTmplObj, 105));
        });
        c.act(ui);
        // The list has to be read now: once the dialog ends it can no longer be found.
        ui.call([&] { EXPECT_EQ(Entries(pf::find_dialog(model(), kTmplObj), 101), c.list); });
        switch (c.end) {
        case End::Ok: ui.click(kTmplObj, 5102); break;
        case End::Cancel: ui.click(kTmplObj, 5103); break;
        case End::Close: ui.close(kTmplObj); break;
        }
        Run();
        EXPECT_EQ(pf::find_dialog(model(), kTmplObj), pf::Win());
        // For Cancel and closing, stored equals initial, so the same checks prove that the record
        // was left alone.
        EXPECT_EQ(Cur().scn_file.num_obj, std::int16_t(c.stored.size()));
        for (std::size_t i = 0; i < c.stored.size(); ++i) EXPECT_EQ(Str(Cur().scn_file.obj[i]), Str(c.stored[i])) << i;
        EXPECT_EQ(Str(Cur().scn_file.obj[19]), Str(Obj(77, 77, 77, 1)));
    }
}

// The 21st Add Obj is refused where it is typed, rather than dropped at OK.
TEST_F(ObjectivesTest, AddObjBeyondTwentyIsRefused) {
    Cur().scn_file.num_obj = 0;
    ui.call([&] { pf::send_command(main, 2106); });
    ui.set_text(kTmplObj, 107, "1");
    ui.set_text(kTmplObj, 108, "5");
    // The entries for x from 30 down to 11 fill the list, and x = 10 is the 21st try. The y and
    // value boxes are filled once, before the loop, and keep their text between adds.
    for (int x = 30; x >= 10; --x) { // 21 tries, added in reverse
        ui.set_text(kTmplObj, 106, std::to_string(x));
        ui.click(kTmplObj, 109);
    }
    ui.call([&] {
        pf::Win dlg = pf::find_dialog(model(), kTmplObj);
        EXPECT_EQ(pf::lb_count(dlg, 101), 20);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, "A scenario holds at most 20 objectives.");
        EXPECT_EQ(ui.boxes[0].caption, "Quillmoor");
        EXPECT_EQ(ui.boxes[0].owner, dlg);
    });
    // Room again after Del Obj.
    ui.select(kTmplObj, 101, 0);
    ui.click(kTmplObj, 110);
    // The x box still holds the refused 10, so the same click now adds it.
    ui.click(kTmplObj, 109);
    ui.call([&] {
        EXPECT_EQ(pf::lb_count(pf::find_dialog(model(), kTmplObj), 101), 20);
        EXPECT_EQ(ui.boxes.size(), 1u);
    });
    ui.click(kTmplObj, 5102);
    Run();
    // Index 0 holds x = 10 and index i above it holds 11 + i: 12 at index 1, 30 at index 19. The
    // side is 1 because no side button was clicked.
    ASSERT_EQ(Cur().scn_file.num_obj, 20);
    // The one deleted was (11,1), first in text order; (10,1) came back in.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Str(Cur().scn_file.obj[i]), Str(Obj(i ? 11 + i : 10, 1, 5, 1))) << i;
}

// The count in the record is not taken at its word: 25 would lead past the last objective. The
// list stops at 20, and OK then writes 20 back as the count.
TEST_F(ObjectivesTest, ANumObjBeyondTheArrayShowsTwenty) {
    for (int i = 0; i < kMaxObj; ++i) Cur().scn_file.obj[i] = Obj(10 + i, 0, 0, 0);
    Cur().scn_file.num_obj = 25;
    ui.call([&] { pf::send_command(main, 2106); });
    ui.call([&] { EXPECT_EQ(pf::lb_count(pf::find_dialog(model(), kTmplObj), 101), 20); });
    ui.click(kTmplObj, 5102);
    Run();
    EXPECT_EQ(Cur().scn_file.num_obj, 20);
}

} // namespace
