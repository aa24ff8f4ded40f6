// The Victory Conditions dialog, driven by scripted user actions.
#include "dialog_fixture.h"

#include <cstdint>

namespace {

using dlgtest::DialogTest;
using VictoryTest = DialogTest;

struct Box {
    int id;
    // A pointer to member lets one loop read or write the matching field of any SCNFILE; all the
    // fields listed are 16-bit signed numbers.
    std::int16_t SCNFILE::*field;
};

// "Major Victory" (3103) is the fourth threshold of the record, "Minor
// Victory" (3104) the third.
const Box kBoxes[] = {
    {3101, &SCNFILE::major_defeat}, {3102, &SCNFILE::minor_defeat}, {3103, &SCNFILE::major_victory},
    {3104, &SCNFILE::minor_victory}, {3105, &SCNFILE::inf_pts}, {3106, &SCNFILE::cav_pts},
    {3107, &SCNFILE::art_pts},       {3108, &SCNFILE::inf_q},    {3109, &SCNFILE::cav_q},
    {3110, &SCNFILE::art_q},         {3111, &SCNFILE::q1a},      {3112, &SCNFILE::q1b},
    {3113, &SCNFILE::q1c},           {3114, &SCNFILE::q2a},      {3115, &SCNFILE::q2b},
};


TEST_F(VictoryTest, EveryBoxShowsAndStoresItsOwnField) {
    // Each field gets its own number, 100 plus its place in the table, so a box tied to the wrong
    // field shows a wrong value.
    for (std::size_t i = 0; i < std::size(kBoxes); ++i) Cur().scn_file.*kBoxes[i].field = std::int16_t(100 + i);
    Cur().scn_file.turns = 12;
    Cur().scn_file.title = "Kept";
    ui.call([&] { pf::send_command(main, 2105); }); // Edit, Victory
    ui.call([&] {
        for (std::size_t i = 0; i < std::size(kBoxes); ++i)
            EXPECT_EQ(Shown(kTmplVictory, kBoxes[i].id), std::to_string(100 + i)) << kBoxes[i].id;
    });
    // The typed numbers start at 200 and so differ from all the stored ones; a field that OK
    // failed to write would still hold 100 to 114.
    for (std::size_t i = 0; i < std::size(kBoxes); ++i)
        ui.set_text(kTmplVictory, kBoxes[i].id, std::to_string(200 + i));
    ui.click(kTmplVictory, 5102);
    Run();
    for (std::size_t i = 0; i < std::size(kBoxes); ++i)
        EXPECT_EQ(Cur().scn_file.*kBoxes[i].field, 200 + int(i)) << kBoxes[i].id;
    EXPECT_EQ(Cur().scn_file.major_victory, 202); // "Major Victory" typed 202
    EXPECT_EQ(Cur().scn_file.minor_victory, 203);
    // The dialog has no box in the table for turns or title, so OK must leave both as they were.
    EXPECT_EQ(Cur().scn_file.turns, 12);
    EXPECT_EQ(Cur().scn_file.title, "Kept");
}

struct NumberCase {
    std::int16_t stored;
    const char* shown;
    const char* typed; // nullptr: left as shown
    std::int16_t result;
};

// Stored -1 shows as 65535, and reading that back gives 65535 - 65536 = -1, so an untouched box
// keeps its field. "00010" is read as decimal 10, and text without a leading number gives 0.
const NumberCase kNumberCases[] = {
    {-1, "65535", nullptr, -1},      {-32768, "32768", nullptr, -32768}, {7, "7", "-32768", -32768},
    {7, "7", "-5", -5},              {7, "7", "", 0},                   {7, "7", " 42", 42},
    {7, "7", "12abc", 12},           {7, "7", "65535", -1},             {0, "0", "00010", 10},
    {7, "7", "x", 0},
};

// Shown unsigned; read back as the 16-bit field holds it, a minus sign
// included (a number out of range is refused: number_boxes_test).
TEST_F(VictoryTest, NumbersShowUnsignedAndReadBackAs16Bit) {
    for (const NumberCase& c : kNumberCases) {
        // A null text cannot be made into a trace message, so the untouched cases get a label
        // instead.
        SCOPED_TRACE(c.typed ? c.typed : "(unchanged)");
        Cur().scn_file.q1b = c.stored;
        ui.call([&] { pf::send_command(main, 2105); });
        ui.call([&] { EXPECT_EQ(Shown(kTmplVictory, 3112), c.shown); });
        // Skipping the typing for a null text tests the round trip: OK reads back just what the
        // dialog displayed.
        if (c.typed) ui.set_text(kTmplVictory, 3112, c.typed);
        ui.click(kTmplVictory, 5102);
        Run();
        EXPECT_EQ(Cur().scn_file.q1b, c.result);
    }
}

TEST_F(VictoryTest, CancelAndClosingLeaveEveryField) {
    // The fields hold -1 down to -15, none of which equals the 9 typed below, so a single stored
    // box would be noticed.
    for (std::size_t i = 0; i < std::size(kBoxes); ++i) Cur().scn_file.*kBoxes[i].field = std::int16_t(-1 - int(i));
    const SCNFILE before = Cur().scn_file;
    // Both ways out run against the same saved copy, first the Cancel button and then closing the
    // window.
    for (bool close : {false, true}) {
        ui.call([&] { pf::send_command(main, 2105); });
        for (const Box& b : kBoxes) ui.set_text(kTmplVictory, b.id, "9");
        if (close)
            ui.close(kTmplVictory);
        else
            ui.click(kTmplVictory, 5103);
        Run();
        for (const Box& b : kBoxes) EXPECT_EQ(Cur().scn_file.*b.field, before.*b.field) << b.id;
    }
}

TEST_F(VictoryTest, OtherMessagesAreNotHandled) {
    ui.call([&] { pf::send_command(main, 2105); });
    ui.call([&] {
        pf::Win d = pf::find_dialog(model(), kTmplVictory);
        EXPECT_EQ(VICTORYDP(d, pf::Msg::Command, 3101, pf::kNotifyChange), 0);
        // OK in this dialog is 5102. The standard OK id must return 0 and leave the window open,
        // as the next check confirms.
        EXPECT_EQ(VICTORYDP(d, pf::Msg::Command, pf::kIdOk, 0), 0);
        EXPECT_TRUE(pf::is_window(d));
    });
    ui.click(kTmplVictory, 5103);
    Run();
}

} // namespace
