// Start-up, the header handlers, settings and shutdown of the main window.
#include "harness.h"

#include "app/command.h"
#include "editor/dialog.h"
#include "editor/files.h"
#include "editor/mainview.h"
#include "editor/state.h"
#include "editor/windows.h"
#include "scenario/scnfile.h"
#include "tests/support/file_faults.h"

#include <cstring>
#include <functional>
#include <fstream>
#include <sys/stat.h>

namespace {

// Steps given to hl are queued and run only when messages are pumped, by WINMAIN's loop or by
// Pump(). So a test writes its whole script first, with checks inside hl.call, and then starts the
// program.
class Frame : public Harness {
protected:
    // Settings naming an order-of-battle file that does not exist make
    // start-up ask for another; most tests want a quiet start.
    void QuietOob() {
        // The order-of-battle file and the settings naming it have to be on disk before Start() or
        // RunMain(), because start-up reads them. The dir setting points at the test's own folder.
        std::ofstream(dir / "quiet.oob") << "Opening line\n";
        std::ofstream(ini) << "[QMW]\ndir=" << dir.string() << "\noob=" << (dir / "quiet.oob").string() << "\n";
    }
    // A nonzero previous stands for a copy already running; WINMAIN then returns 1 and opens no
    // main window.
    int RunMain(int previous = 0) { return WINMAIN(TheApp(), previous); }
};

} // namespace

TEST_F(Frame, StartShowsNewScenarioThenTheAboutBoxOverIt) {
    QuietOob();
    bool about_seen = false;
    // These checks run inside RunMain, while the About box is still up. about_seen starts false
    // and is checked after the run, so the test also fails if this step never gets its turn.
    hl.call([&] {
        about_seen = pf::find_dialog(model(), kTmplAbout) != 0;
        EXPECT_EQ(pf::window_text(Cur().hwndMain), "NONAME.SCN");
        EXPECT_EQ(pf::get_item_text(Cur().hwndMain, kIdTitle), "Quillmoor");
        EXPECT_EQ(pf::get_item_text(Cur().hwndMain, kIdMonth), "7");
        EXPECT_EQ(pf::get_item_text(Cur().hwndMain, kIdDay), "1");
        EXPECT_EQ(pf::get_item_text(Cur().hwndMain, kIdYear), "1863");
        EXPECT_EQ(pf::get_item_text(Cur().hwndMain, kIdHour), "8");
        EXPECT_EQ(pf::get_item_text(Cur().hwndMain, kIdMinute), "0");
        EXPECT_EQ(pf::get_item_text(Cur().hwndMain, kIdTurns), "8");
        EXPECT_TRUE(pf::is_checked(Cur().hwndMain, kIdUnionMove));
        EXPECT_TRUE(pf::is_checked(Cur().hwndMain, kIdUnion));
        EXPECT_EQ(pf::lb_count(Cur().hwndMain, kIdUnits), 0);
        EXPECT_EQ(pf::lb_count(Cur().hwndMain, kIdReserves), 0);
        EXPECT_FALSE(pf::is_enabled(Cur().hwndMain)); // the About box is modal
    });
    hl.mouse_down(kTmplAbout, 20, 30); // a click anywhere closes it
    hl.call([&] { EXPECT_EQ(pf::find_dialog(model(), kTmplAbout), pf::Win()); });
    // The script has to end by leaving the program, or the message loop in RunMain would have no
    // reason to return.
    hl.menu(kTmplMain, 2001);
    EXPECT_EQ(RunMain(), 0);
    EXPECT_TRUE(about_seen);
    EXPECT_TRUE(hl.boxes.empty());
    EXPECT_TRUE(hl.missed.empty());
}

TEST_F(Frame, MissingOobFileAsksForAnotherBeforeTheAboutBox) {
    std::ofstream(ini) << "[QMW]\noob=" << (dir / "missing.oob").string() << "\n";
    bool about_after_dialog = false;
    hl.call([&] {
        // An ASSERT in a lambda leaves only the lambda. about_after_dialog then stays false, so
        // the check after RunMain fails as well.
        ASSERT_EQ(hl.boxes.size(), 1u);
        EXPECT_EQ(hl.boxes[0].text, "Could not open oob file\nNo such file or directory");
        EXPECT_EQ(hl.boxes[0].caption, "Quillmoor");
        // No file answer was queued, so the request comes back cancelled. Counting it while the
        // About box is open shows that it came first.
        EXPECT_EQ(hl.file_requests.size(), 1u); // Change OOB ran (and was cancelled)
        about_after_dialog = pf::find_dialog(model(), kTmplAbout) != 0;
    });
    hl.key(kTmplAbout, pf::Key::Escape);
    hl.close(kTmplMain);
    EXPECT_EQ(RunMain(), 0);
    EXPECT_TRUE(about_after_dialog);
}

TEST_F(Frame, SecondInstanceIsRefusedAndTouchesNoSettings) {
    EXPECT_EQ(RunMain(1), 1);
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_EQ(hl.boxes[0].text, "Scenerio Editor is already running.");
    EXPECT_EQ(hl.boxes[0].caption, "Quillmoor");
    EXPECT_EQ(hl.boxes[0].icon, pf::Icon::Information);
    EXPECT_EQ(hl.boxes[0].owner, pf::Win());
    EXPECT_EQ(pf::find_dialog(model(), kTmplMain), pf::Win());
    // QuietOob() is not called here, so the settings file could exist only if the refused start
    // had written it.
    EXPECT_FALSE(std::filesystem::exists(ini));
}

TEST_F(Frame, ExitAndCloseWriteSettingsAndEndWithZero) {
    for (bool by_close : {false, true}) {
        // With the file removed on each pass, the text read below must come from this pass's exit,
        // and its values are the defaults, since start-up found no settings.
        std::filesystem::remove(ini);
        NewRun(hl);
        hl.key(kTmplAbout, pf::Key::Enter);
        if (by_close)
            hl.close(kTmplMain);
        else
            hl.menu(kTmplMain, 2001);
        EXPECT_EQ(RunMain(), 0);
        std::string text = ReadFile(ini);
        EXPECT_NE(text.find("dir=c:\\qmw"), std::string::npos) << text;
        EXPECT_NE(text.find("oob=main.oob"), std::string::npos) << text;
        EXPECT_EQ(Cur().ScnFileOpen, 0);
    }
}

TEST_F(Frame, SettingsAreReadAtStartAndWrittenBack) {
    // The section and key names differ in case from those written elsewhere, so reading must
    // ignore case. The comment line and the [Other] section are there to show that writing leaves
    // foreign content alone.
    std::ofstream(ini) << "; kept\n[Other]\nx=1\n[qmw]\nDIR=d:\\games\\scn\\.\nOOB=army.oob\n";
    ReadIni(Cur().app);
    EXPECT_EQ(Cur().szDir, "d:\\games\\scn\\.");
    EXPECT_EQ(Cur().File_OOB, "army.oob");
    // The path has 8 + 150 + 2 = 160 characters.
    const std::string deep = "/home/u/" + std::string(150, 's') + "/.";
    Cur().szDir = deep; // well over 65 characters: kept whole
    WriteIni(Cur().app);
    std::string text = ReadFile(ini);
    EXPECT_NE(text.find("; kept"), std::string::npos);
    EXPECT_NE(text.find("x=1"), std::string::npos);
    EXPECT_NE(text.find(deep), std::string::npos);
    ReadIni(Cur().app);
    EXPECT_EQ(Cur().szDir, deep);
}

// Settings that cannot be used are told of once, at start; the defaults
// are used and the file is not written at exit.
TEST_F(Frame, UnusableSettingsAreToldOnceAndLeftAsTheyAre) {
    // The run of x alone is 1,048,576 bytes, and the other 18 bytes take the file just over the
    // limit. The dir line stands at the front, so using even the first part of the file would show
    // up as /mine instead of the default.
    const std::string big = "[QMW]\ndir=/mine\n;" + std::string(1 << 20, 'x') + "\n";
    std::ofstream(ini) << big;
    hl.key(kTmplAbout, pf::Key::Enter);
    hl.call([&] {
        // Only the first box is fixed: others may follow it, such as the one for a default
        // order-of-battle file that cannot be opened.
        ASSERT_GE(hl.boxes.size(), 1u);
        EXPECT_EQ(hl.boxes[0].text, "Could not use the settings file " + ini.string() +
                                        "\nIs larger than 1 MB"
                                        "\nThe defaults are used, and the file is left as it is.");
        EXPECT_EQ(hl.boxes[0].owner, pf::Win());
        EXPECT_EQ(Cur().szDir, "c:\\qmw");
    });
    hl.menu(kTmplMain, 2001);
    EXPECT_EQ(RunMain(), 0);
    // The count covers the whole run, so a second message at exit would raise it to 2.
    std::size_t told = 0;
    for (const auto& b : hl.boxes)
        told += b.text.find("settings") != std::string::npos;
    EXPECT_EQ(told, 1u);
    EXPECT_TRUE(ReadFile(ini) == big);

    // A pipe in the file's place: start does not wait on it.
    std::filesystem::remove(ini);
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here. A
    // ReadIni that opened it like a plain file would hang the test.
    ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
    hl.boxes.clear();
    ReadIni(Cur().app);
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_NE(hl.boxes[0].text.find("\nIs a named pipe (FIFO), not a regular file\n"), std::string::npos);
    // After a failed read WriteIni neither writes nor speaks: the box count stays at 1 and the
    // pipe is still a pipe.
    WriteIni(Cur().app);
    EXPECT_EQ(hl.boxes.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_fifo(ini));
}

TEST_F(Frame, SettingsThatCannotBeWrittenAtExitAreToldOnce) {
    struct Case {
        const char* name;
        void (*arrange)(const std::filesystem::path& ini);
        // This is a string and not a pointer because a later strerror call may overwrite the
        // buffer that an earlier one returned.
        std::string reason;
    };
    // The last two cases inject an error code into the file layer instead of changing the disk, so
    // they behave the same for any user, including root, whom permission bits do not stop.
    const Case cases[] = {
        {"a folder in the file's place",
         [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
         std::strerror(EISDIR)},
        {"a read-only folder", [](const std::filesystem::path&) { qmtest::file_faults().create = EACCES; },
         std::strerror(EACCES)},
        {"a full disk", [](const std::filesystem::path&) { qmtest::file_faults().write = ENOSPC; },
         std::strerror(ENOSPC)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(ini);
        qmtest::file_faults() = pf::FileFaults{};
        // The read has to come before the obstacle. If reading failed, WriteIni would leave the
        // file alone without a word, as with the pipe above, and the write error would never be
        // reached.
        ReadIni(Cur().app);
        c.arrange(ini);
        hl.boxes.clear();
        WriteIni(Cur().app);
        // The faults are shared state, so they are reset right after the write, before a failing
        // ASSERT can leave the test with them still set.
        qmtest::file_faults() = pf::FileFaults{};
        ASSERT_EQ(hl.boxes.size(), 1u);
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the text.
        EXPECT_EQ(hl.boxes[0].text.rfind("Could not save the settings to " + ini.string() + "\n", 0), 0u)
            << hl.boxes[0].text;
        EXPECT_NE(hl.boxes[0].text.find(c.reason), std::string::npos) << hl.boxes[0].text;
        EXPECT_EQ(hl.boxes[0].caption, "Quillmoor");
    }
}

// What start-up read and exit writes back unchanged keeps its bytes: blanks
// around "=", a byte order mark, and values longer than any path.
TEST_F(Frame, UnchangedSettingsKeepTheirBytes) {
    const std::string text = "\xEF\xBB\xBF[QMW]\r\ndir = /games/" + std::string(5000, 's') +
                             "/. \r\noob =\tarmy.oob\r\n";
    // Binary mode keeps the CR LF pairs as given. The values read below come without the blank
    // after "/." and the tab before "army.oob", yet both must still be in the file after the
    // write.
    std::ofstream(ini, std::ios::binary) << text;
    ReadIni(Cur().app);
    EXPECT_EQ(Cur().szDir, "/games/" + std::string(5000, 's') + "/.");
    EXPECT_EQ(Cur().File_OOB, "army.oob");
    WriteIni(Cur().app);
    EXPECT_TRUE(hl.boxes.empty());
    EXPECT_TRUE(ReadFile(ini) == text);
}

TEST_F(Frame, HeaderNumberBoxesFollowEveryKeystroke) {
    QuietOob();
    Start();
    // A new scenario shows month 7, so the box is emptied first; the typed digits then make "1"
    // and "12".
    hl.set_text(kTmplMain, kIdMonth, "");
    hl.type(kTmplMain, kIdMonth, "1");
    hl.call([] { EXPECT_EQ(Cur().scn_file.month, 1); });
    hl.type(kTmplMain, kIdMonth, "2");
    hl.call([] { EXPECT_EQ(Cur().scn_file.month, 12); });
    Pump();
    struct Case {
        int id;
        const char* text;
        std::int16_t value;
        std::int16_t SCNFILE::*field;
    } cases[] = {
        {kIdTurns, "", 0, &SCNFILE::turns},          {kIdTurns, "abc", 0, &SCNFILE::turns},
        {kIdYear, "70000", 99, &SCNFILE::year},      {kIdYear, "40000", -25536, &SCNFILE::year},
        {kIdDay, " 13x", 13, &SCNFILE::day},         {kIdHour, "-5", -5, &SCNFILE::hour},
        {kIdHour, "-32769", 99, &SCNFILE::hour},
        {kIdMinute, "75", 75, &SCNFILE::minute},
    };
    for (const Case& c : cases) {
        // 99 marks a value left alone: "70000" and "-32769" are outside -32768 to 65535 and keep
        // it. Text without a number gives 0, and " 13x" gives 13. "40000" fits only as unsigned
        // and is stored as 40000 - 65536 = -25536. Minute 75 passes, since only the number range
        // is checked here.
        Cur().scn_file.*c.field = 99;
        hl.set_text(kTmplMain, c.id, c.text);
        Pump();
        EXPECT_EQ(Cur().scn_file.*c.field, c.value) << c.text;
    }
    // The year is still -25536 from the case above; filling the boxes from the record must show it
    // as 40000 again.
    LoadMainData(Cur().hwndMain);
    EXPECT_EQ(pf::get_item_text(Cur().hwndMain, kIdYear), "40000"); // shown unsigned
}

const char* const kYearRange = "\"Year\" must be a number from -32768 to 65535.";

// While a header box holds a number out of range the record keeps the value
// from before; leaving the box tells it and shows that value again.
TEST_F(Frame, HeaderNumberOutOfRangeIsToldWhenTheBoxIsLeft) {
    QuietOob();
    Start();
    hl.focus(kTmplMain, kIdYear);
    hl.set_text(kTmplMain, kIdYear, "");
    // The record follows the box up to 7000. The extra 0 makes 70000, which is out of range, so
    // the record stays at 7000 while the box keeps what was typed.
    hl.type(kTmplMain, kIdYear, "7000");
    hl.type(kTmplMain, kIdYear, "0");
    hl.call([&] {
        EXPECT_EQ(Cur().scn_file.year, 7000);
        EXPECT_EQ(pf::get_item_text(Cur().hwndMain, kIdYear), "70000");
        EXPECT_TRUE(hl.boxes.empty()); // nothing said while typing
    });
    // Moving the focus to Turns is what sets off the message and puts 7000 back in the box.
    hl.focus(kTmplMain, kIdTurns);
    hl.call([&] {
        ASSERT_EQ(hl.boxes.size(), 1u);
        EXPECT_EQ(hl.boxes[0].text, kYearRange);
        EXPECT_EQ(hl.boxes[0].caption, "Quillmoor");
        EXPECT_EQ(hl.boxes[0].owner, Cur().hwndMain);
        EXPECT_EQ(pf::get_item_text(Cur().hwndMain, kIdYear), "7000");
        EXPECT_EQ(Cur().scn_file.year, 7000);
    });
    // Below the range too; a box left in range says nothing.
    hl.set_text(kTmplMain, kIdTurns, "-32769");
    // Leaving Turns brings the second message. Month is then left with a valid number, so the
    // total must stay at two.
    hl.focus(kTmplMain, kIdMonth);
    hl.focus(kTmplMain, kIdDay);
    Pump();
    ASSERT_EQ(hl.boxes.size(), 2u);
    EXPECT_EQ(hl.boxes[1].text, "\"Turns\" must be a number from -32768 to 65535.");
    EXPECT_EQ(pf::get_item_text(Cur().hwndMain, kIdTurns), "8");
    EXPECT_EQ(Cur().scn_file.turns, 8);
}

// New, Open, Save, Exit and closing look at the focused box before they act:
// the number out of range is told of, and the box shows the stored year.
struct FirstLook {
    // The name becomes part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    // This only queues steps; they run in the Pump() that follows the call.
    std::function<void(pf::Headless&, const std::filesystem::path& dir)> act;
};

class HeaderBoxFirst : public Frame, public ::testing::WithParamInterface<FirstLook> {};

TEST_P(HeaderBoxFirst, TheFocusedBoxIsLookedAtFirst) {
    QuietOob();
    Start();
    hl.focus(kTmplMain, kIdYear);
    hl.set_text(kTmplMain, kIdYear, "99999");
    hl.call([&] {
        EXPECT_TRUE(hl.boxes.empty());
        EXPECT_EQ(Cur().scn_file.year, 1863);
    });
    GetParam().act(hl, dir);
    Pump();
    // The command may show boxes of its own afterwards, so the test asks only that the range
    // message is the first.
    ASSERT_FALSE(hl.boxes.empty());
    EXPECT_EQ(hl.boxes[0].text, kYearRange);
    if (pf::is_window(Cur().hwndMain)) { // Exit destroyed it
        EXPECT_EQ(pf::get_item_text(Cur().hwndMain, kIdYear), "1863");
        EXPECT_EQ(Cur().scn_file.year, 1863);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, HeaderBoxFirst,
    ::testing::Values(FirstLook{"New", [](pf::Headless& hl, auto&) { hl.menu(kTmplMain, kCmdNew); }},
                      FirstLook{"Open", [](pf::Headless& hl, auto&) { hl.menu(kTmplMain, kCmdOpen); }},
                      FirstLook{"Save",
                                [](pf::Headless& hl, const std::filesystem::path& dir) {
                                    const std::string out = (dir / "saved.scn").string();
                                    // The answer has to be waiting before the Save command asks
                                    // for a file name.
                                    hl.answer_file(out);
                                    hl.menu(kTmplMain, kCmdSave);
                                    // The lambda holds its own copy of out, because it runs after
                                    // act has returned and its local variables are gone.
                                    hl.call([out] {
                                        // Saved as the box shows it after the message.
                                        EXPECT_NE(qmtest::ReadBytes(out).find("\r\n1863 7 1 8 0"), std::string::npos);
                                    });
                                }},
                      FirstLook{"Exit", [](pf::Headless& hl, auto&) { hl.menu(kTmplMain, kCmdExit); }},
                      FirstLook{"Close", [](pf::Headless& hl, auto&) { hl.close(kTmplMain); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Frame, TitleKeepsAtMost79Characters) {
    QuietOob();
    Start();
    std::string long_title(100, 'T');
    // A single byte above 127 must come through unchanged and count as one: of 100 bytes the first
    // 79 are kept.
    long_title[0] = '\xe9';
    hl.set_text(kTmplMain, kIdTitle, long_title);
    Pump();
    EXPECT_EQ(Cur().scn_file.title, long_title.substr(0, 79));
}

TEST_F(Frame, FirstTurnButtons) {
    QuietOob();
    Start();
    struct Case {
        int id, side, phase;
    } cases[] = {{118, 1, 2}, {113, 0, 0}, {114, 0, 1}, {115, 0, 2}, {116, 1, 0}, {117, 1, 1}};
    // With n = id - 113, the side is n / 3 and the phase n % 3: button 118 gives n = 5, so side 1
    // and phase 2. It goes first, so the click on 113 has to bring both back to 0.
    for (const Case& c : cases) {
        hl.click(kTmplMain, c.id);
        Pump();
        EXPECT_EQ(Cur().scn_file.first_side, c.side) << c.id;
        EXPECT_EQ(Cur().scn_file.first_phase, c.phase) << c.id;
    }
}

TEST_F(Frame, EnterAndEscapeChangeNothing) {
    QuietOob();
    Start();
    SCNFILE before = Cur().scn_file;
    hl.focus(kTmplMain, kIdTitle);
    hl.key(kTmplMain, pf::Key::Enter);
    hl.key(kTmplMain, pf::Key::Escape);
    Pump();
    EXPECT_EQ(Cur().scn_file.title, before.title);
    EXPECT_EQ(Cur().scn_file.year, before.year);
    EXPECT_TRUE(pf::is_window(Cur().hwndMain));
    // Enter and Escape reach a dialog as commands 1 and 2. Neither is in the command table, so the
    // main window does nothing for them.
    EXPECT_FALSE(IsCommand(1));
    EXPECT_FALSE(IsCommand(2));
    EXPECT_FALSE(IsCommand(112));
}

TEST_F(Frame, ListFontHeightFollowsScreenWidth) {
    QuietOob();
    for (int width : {640, 641}) {
        NewRun(hl);
        // 640 is the last width with the small font and 641 the first with the large one. The
        // width has to be set before Start(), since the lists get their font as the window is
        // made.
        hl.width = width;
        Start();
        for (int id : {kIdUnits, kIdReserves, kIdOob}) {
            const pf::FontDesc* f = pf::font_desc(model(), pf::font_of(pf::get_item(Cur().hwndMain, id)));
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->height, width == 640 ? 12 : 15);
            EXPECT_TRUE(f->fixed_pitch);
        }
        EXPECT_EQ(pf::font_of(pf::get_item(Cur().hwndMain, kIdTitle)), 0u);
    }
}

TEST_F(Frame, OnCreateFailureLeavesABareWindow) {
    QuietOob();
    // Call 1 makes Cur().dpMain; calls 2-6 the five dialog instances; then the font.
    for (int step = 2; step <= 7; ++step) {
        // Steps 2 to 6 make that numbered instance call fail, and step 7 the first font creation.
        // The failure must be set before Start(), which makes these calls.
        NewRun(hl);
        hl.boxes.clear();
        if (step <= 6)
            pf::fail_proc_instance_after(model(), step);
        else
            pf::fail_create_font_after(model(), 1);
        Start();
        ASSERT_TRUE(pf::is_window(Cur().hwndMain)) << step;
        // This title, and not NONAME.SCN, shows that set-up stopped before the new scenario was
        // loaded.
        EXPECT_EQ(pf::window_text(Cur().hwndMain), "Quillmoor Scenerio Editor") << step;
        EXPECT_EQ(pf::font_of(pf::get_item(Cur().hwndMain, kIdOob)), 0u);
        EXPECT_EQ(pf::lb_count(Cur().hwndMain, kIdOob), 0);
        EXPECT_FALSE(pf::is_checked(Cur().hwndMain, kIdUnion));
        // The handles are ORed, so the result is 0 only if each one is 0. That includes those made
        // before the failure: four at step 6, all five at step 7.
        EXPECT_EQ(Cur().dpAbout | Cur().dpUnitEdit | Cur().dpObj | Cur().dpVictory | Cur().dpReserve | Cur().app.hfont, 0u);
        EXPECT_EQ(Dialog(Cur().hwndMain, kTmplAbout, Cur().dpAbout), -1); // nothing to run
    }
}

TEST_F(Frame, HelpAsksForTheContentsOfTheHelpFile) {
    QuietOob();
    Start();
    hl.menu(kTmplMain, 2002);
    Pump();
    ASSERT_EQ(hl.help_requests.size(), 1u);
    EXPECT_EQ(hl.help_requests[0].file, "QMEDT.HLP");
    EXPECT_EQ(hl.help_requests[0].command, 3);
}

TEST_F(Frame, CommandTableHoldsEveryId) {
    // These are 56 different ids. Together with the count below, they fix the table's contents, so
    // a new command needs both the list and the number changed.
    const int ids[] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 113,
                       114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125,
                       2001, 2002, 2012, 2101, 2102, 2103, 2104, 2105, 2106, 2191, 2107, 2108, 2109,
                       2201, 2202, 2203, 2209, 2151, 2152, 2153, 2154, 2155, 2156, 2157, 2158, 2159,
                       2121, 2122, 2141, 2142, 2143, 2144};
    for (int id : ids) EXPECT_TRUE(IsCommand(id)) << id;
    EXPECT_EQ(CommandCount(), 56);
    // The Window menu's list: every id of its range that no other command holds.
    for (int id = 2131; id <= 2199; ++id) {
        // Of the 69 ids from 2131 to 2199 these conditions hold out 4 + 10 + 1 = 15, which leaves
        // 54 for windows.
        const bool other = (id >= 2141 && id <= 2144) || (id >= 2150 && id <= 2159) || id == 2191;
        EXPECT_EQ(WindowListIndex(id) >= 0, !other) << id;
        if (!other) {
            EXPECT_TRUE(IsCommand(id)) << id;
        }
    }
    EXPECT_EQ(WindowListCommand(0), 2131);
    EXPECT_EQ(WindowListCommand(kWindowListMax - 1), 2199);
    // An index one past the last gives 0 and not an id beyond the range.
    EXPECT_EQ(WindowListCommand(kWindowListMax), 0);
}
