// File dialogs, Open, and the record's defaults shown in the main window.
#include "scn_fixture.h"
#include "tests/support/file_faults.h"

#include <sys/stat.h>

using scntest::crlf;
using scntest::ScnTest;
using scntest::slurp;
using scntest::spit;

namespace {

const std::string kFile = "1\nOpened\n1900 2 3 4 5 1 2 1 9\n10 20 30\n10 20 30\n200 300 400 500\n"
                          "0 0 0\n0 0\n0 0 0 0 0 0\n1 1.1 0 0 0 0 0 0 0 0\n0\n";

class FilesTest : public ScnTest {};

TEST_F(FilesTest, OpenDialogRequestAndItsResult) {
    std::filesystem::create_directory(path("scn"));
    spit(path("scn/a.scn"), crlf(kFile));
    Cur().szDir = "/somewhere/.";
    hl.answer_file(path("scn/a.scn"));
    ASSERT_EQ(OnOpenFile(win, nullptr), 1);
    ASSERT_EQ(hl.file_requests.size(), 1u);
    const pf::FileRequest& r = hl.file_requests[0];
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.initial_dir, "/somewhere/.");
    EXPECT_EQ(r.proposed, "");
    EXPECT_EQ(r.filter_index, 0);
    EXPECT_TRUE(r.must_exist);
    EXPECT_TRUE(r.hide_readonly);
    EXPECT_FALSE(r.overwrite_prompt);
    ASSERT_EQ(r.filters.size(), 2u);
    EXPECT_EQ(r.filters[0].description, "Scenerio");
    EXPECT_EQ(r.filters[0].pattern, "*.SCN");
    EXPECT_EQ(r.filters[1].description, "All Files");
    EXPECT_EQ(r.filters[1].pattern, "*.*");

    EXPECT_EQ(Cur().szScnFile, path("scn/a.scn"));
    EXPECT_EQ(Cur().ScnFileOpen, 1);
    EXPECT_EQ(Cur().szDir, path("scn/."));
    EXPECT_NE(pf::full_path(pf::current_dir()), path("scn")); // the scenario's folder is its session's own
    EXPECT_EQ(pf::window_text(win), Cur().szScnFile);
    EXPECT_EQ(Cur().scn_file.title, "Opened");
    // The header is shown: unsigned numbers and the First Turn button.
    EXPECT_EQ(pf::get_item_text(win, kIdTitle), "Opened");
    EXPECT_EQ(pf::get_item_text(win, kIdYear), "1900");
    EXPECT_EQ(pf::get_item_text(win, kIdTurns), "9");
    EXPECT_TRUE(pf::is_checked(win, 118)); // Rebs, Off Fire
    // Quick work shows no busy cursor (the clock here does not move).
    EXPECT_TRUE(hl.cursors.empty());
}

TEST_F(FilesTest, OrderOfBattleFilterList) {
    ASSERT_EQ(OobFilters().size(), 2u);
    EXPECT_EQ(OobFilters()[0].description, "Order Of Battle");
    EXPECT_EQ(OobFilters()[0].pattern, "*.OOB");
    EXPECT_EQ(OobFilters()[1].pattern, "*.*");
    std::string buf = "main.oob";
    hl.answer_file("/x/other.oob");
    EXPECT_EQ(FileDialog(win, buf, 80, OobFilters(), 0), 1);
    EXPECT_EQ(hl.file_requests.back().proposed, "main.oob");
    EXPECT_EQ(buf, "/x/other.oob");
}

TEST_F(FilesTest, FailedOpensLeaveTheScenario) {
    ASSERT_EQ(read_bytes(crlf(kFile), "first.scn"), 1);
    std::string first = Cur().szScnFile;
    Cur().szDir = "/before/.";
    std::string cwd = pf::current_dir();
    hl.cursors.clear();

    // Cancelled: nothing changes, not even the cursor.
    hl.answer_file(std::nullopt);
    EXPECT_EQ(OnOpenFile(win, nullptr), 0);
    EXPECT_TRUE(hl.cursors.empty());
    // Missing file: no message, Cur().szDir and the directory unchanged.
    EXPECT_EQ(OnOpenFile(win, path("none.scn").c_str()), 0);
    EXPECT_TRUE(hl.boxes.empty());
    EXPECT_EQ(Cur().szDir, "/before/.");
    EXPECT_EQ(pf::current_dir(), cwd);
    // A path longer than the file system takes is refused, not cut.
    hl.answer_file("/" + std::string(kPathMax, 'p') + ".scn");
    EXPECT_EQ(OnOpenFile(win, nullptr), 0);
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_EQ(hl.boxes[0].caption, "Quillmoor");

    EXPECT_EQ(Cur().szScnFile, first);
    EXPECT_EQ(Cur().ScnFileOpen, 1);
    EXPECT_EQ(units().size(), 1u);
    EXPECT_TRUE(hl.cursors.empty() || hl.cursors.back() != pf::Cursor::Wait);
}

// A file that cannot be read leaves the file state and the working folder
// as they were: the next Save merges with the scenario still shown and
// writes its own file, never the one that failed.
TEST_F(FilesTest, ReaderFailureKeepsTheFileStateOfBefore) {
    std::filesystem::create_directory(path("a"));
    const std::string trailing = "0\n0\nkept trailing section\n";
    spit(path("a/first.scn"), crlf(kFile.substr(0, kFile.size() - 2) + trailing));
    ASSERT_EQ(OnOpenFile(win, path("a/first.scn").c_str()), 1);
    // A folder stands in for a file that exists but cannot be read.
    std::filesystem::create_directory(path("dir.scn"));
    EXPECT_EQ(OnOpenFile(win, path("dir.scn").c_str()), 0);
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_EQ(hl.boxes[0].text, "Could not open scn file\nIs a directory");
    EXPECT_EQ(Cur().ScnFileOpen, 1);
    EXPECT_EQ(Cur().szScnFile, path("a/first.scn"));
    EXPECT_EQ(Cur().szDir, path("a/."));
    EXPECT_NE(pf::full_path(pf::current_dir()), path("a")); // the working folder is nobody's
    EXPECT_EQ(units().size(), 1u); // the previous scenario stays shown
    EXPECT_EQ(pf::window_text(win), path("a/first.scn"));

    ASSERT_EQ(OnSaveFile(win, 0), 1);
    EXPECT_TRUE(std::filesystem::is_directory(path("dir.scn")));
    EXPECT_NE(slurp(path("a/first.scn")).find("kept trailing section"), std::string::npos);
}

// A read that fails partway through leaves the scenario shown as it was.
TEST_F(FilesTest, ReadErrorLeavesTheScenarioAsItWas) {
    spit(path("good.scn"), crlf(kFile));
    ASSERT_EQ(OnOpenFile(win, path("good.scn").c_str()), 1);
    spit(path("bad.scn"), crlf("1\nOther\n1 1 1 1 1 0 0 1 1\n1 1 1\n1 1 1\n1 1 1 1\n0 0 0\n0 0\n"
                               "0 0 0 0 0 0\n1 9.9 0 0 0 0 0 0 0 0\n1 9.8 0 0 0 0 0 0 0 0\n"));
    qmtest::file_faults().read_after = 120;
    EXPECT_EQ(OnOpenFile(win, path("bad.scn").c_str()), 0);
    qmtest::file_faults() = pf::FileFaults{};
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_EQ(hl.boxes[0].text.rfind("Could not read scn file", 0), 0u) << hl.boxes[0].text;
    EXPECT_EQ(Cur().scn_file.title, "Opened");
    EXPECT_EQ(units(), std::vector<std::string>{"1.1        00 00 00 00 00 00,00 00"});
    EXPECT_EQ(Cur().szScnFile, path("good.scn"));
    EXPECT_EQ(Cur().ScnFileOpen, 1);
}

// Anything but a regular file is refused at once (a pipe would hang the
// editor, a device read without end), and a file the kernel cannot read is
// reported: each with the reason on the message's second line, the
// scenario shown and its file state as they were.
TEST_F(FilesTest, OpenRefusesWhatIsNoRegularFile) {
    spit(path("good.scn"), crlf(kFile));
    ASSERT_EQ(OnOpenFile(win, path("good.scn").c_str()), 1);
    ASSERT_EQ(::mkfifo(path("pipe.scn").c_str(), 0600), 0);
    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {path("pipe.scn"), "Could not open scn file\nIs a named pipe (FIFO), not a regular file"},
        {"/dev/zero", "Could not open scn file\nIs a device, not a regular file"},
        {"/proc/self/mem", "Could not read scn file\n/proc/self/mem\nInput/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        hl.boxes.clear();
        EXPECT_EQ(OnOpenFile(win, c.file.c_str()), 0);
        ASSERT_EQ(hl.boxes.size(), 1u);
        EXPECT_EQ(hl.boxes[0].text, c.message);
        EXPECT_EQ(Cur().szScnFile, path("good.scn"));
        EXPECT_EQ(Cur().ScnFileOpen, 1);
        EXPECT_EQ(Cur().szDir, dir + "/.");
        EXPECT_EQ(Cur().scn_file.title, "Opened");
        EXPECT_EQ(units().size(), 1u);
    }
}

TEST_F(FilesTest, RelativeNameIsOpenedAgainstTheCurrentDirectory) {
    std::filesystem::create_directory(path("sub"));
    spit(path("sub/r.scn"), crlf(kFile));
    ASSERT_TRUE(pf::change_dir(dir));
    ASSERT_EQ(OnOpenFile(win, "sub/r.scn"), 1);
    EXPECT_EQ(Cur().ScnFileOpen, 1);
    EXPECT_EQ(Cur().szScnFile, path("sub/r.scn"));
    EXPECT_EQ(Cur().scn_file.title, "Opened");
}

TEST_F(FilesTest, LongPathsAreKeptWhole) {
    // Far deeper than 80 characters:
    // a path is never cut to another name, nor refused.
    std::string deep = path(std::string(70, 'd') + "/" + std::string(70, 'e'));
    std::filesystem::create_directories(deep);
    spit(deep + "/x.scn", crlf(kFile));
    ASSERT_TRUE(pf::change_dir(deep));
    ASSERT_EQ(OnOpenFile(win, "x.scn"), 1);
    EXPECT_EQ(Cur().szScnFile, deep + "/x.scn");
    EXPECT_EQ(Cur().szDir, deep + "/.");
    EXPECT_EQ(pf::current_dir(), deep);
    EXPECT_EQ(Cur().ScnFileOpen, 1);
    EXPECT_TRUE(hl.boxes.empty());
}

TEST_F(FilesTest, NewScnDefaultsAndHeaderDisplay) {
    ASSERT_EQ(read_bytes(crlf(kFile.substr(0, kFile.size() - 2) + "7 1 1 1 1\n0\n")), 1);
    ASSERT_EQ(Cur().scn_file.num_obj, 1);
    pf::lb_append(win, kIdReserves, "07/01/1863 08:00 0,0 0 0 0");
    ASSERT_EQ(NewScn(win), 1);
    EXPECT_EQ(Cur().szScnFile, "");
    EXPECT_EQ(Cur().ScnFileOpen, 0);
    EXPECT_EQ(Cur().scn_file.num_obj, 0);
    EXPECT_EQ(Cur().scn_file.obj[0].side, 1); // slots stay as they are
    EXPECT_EQ(pf::lb_count(win, kIdUnits), 0);
    EXPECT_EQ(pf::lb_count(win, kIdReserves), 0);
    EXPECT_EQ(pf::window_text(win), "NONAME.SCN");
    ASSERT_EQ(LoadMainData(win), 1);
    struct Shown {
        int id;
        const char* text;
    };
    for (Shown s : {Shown{kIdTitle, "Quillmoor"}, Shown{kIdMonth, "7"}, Shown{kIdDay, "1"},
                    Shown{kIdYear, "1863"}, Shown{kIdHour, "8"}, Shown{kIdMinute, "0"},
                    Shown{kIdTurns, "8"}})
        EXPECT_EQ(pf::get_item_text(win, s.id), s.text) << s.id;
    EXPECT_TRUE(pf::is_checked(win, kIdUnionMove));

    // First Turn buttons and unsigned display.
    struct Turn {
        int side, phase, button; // 0: none checked
    };
    for (Turn t : {Turn{0, 2, 115}, Turn{5, 1, 117}, Turn{-1, 0, 116}, Turn{0, 3, 0}}) {
        Cur().scn_file.first_side = static_cast<std::int16_t>(t.side);
        Cur().scn_file.first_phase = static_cast<std::int16_t>(t.phase);
        LoadMainData(win);
        for (int b = kIdUnionMove; b <= kIdRebOffFire; ++b)
            EXPECT_EQ(pf::is_checked(win, b), b == t.button) << t.side << "," << t.phase << " " << b;
    }
    Cur().scn_file.year = -1;
    LoadMainData(win);
    EXPECT_EQ(pf::get_item_text(win, kIdYear), "65535");
}

} // namespace
