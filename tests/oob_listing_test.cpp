// The Order of Battle list in the editor: what start-up, the side buttons
// and a missing or unreadable file show.
#include "harness.h"

#include "editor/files.h"
#include "editor/oob_list.h"
#include "editor/readscn.h"
#include "scenario/reader.h"
#include "editor/mainview.h"
#include "editor/state.h"
#include "scenario/scnfile.h"

#include <fstream>
#include <sys/stat.h>
#include <vector>

namespace {

// Drives the Order of Battle list through start-up, the side buttons and direct calls to
// LoadListBox with a changed path. Good files must fill the list, files without an outline must
// leave it empty without a message, and files that fail must empty it and raise one box. A missing
// file also leads to Change OOB, which is posted and so runs at the next Pump(). Tests therefore
// queue their answers before the step that asks for them, and pump before they look at its
// effects.
const char* const kWorked = QM_TEST_DATA "/oob_worked.oob";

class OobList : public Harness {
protected:
    // The settings file must be written before Start(), so that the editor comes up with this list
    // already loaded.
    void StartWith(const std::string& oob)
    {
        std::ofstream(ini) << "[QMW]\ndir=" << dir.string() << "\noob=" << oob << "\n";
        Start();
    }
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < pf::lb_count(Cur().hwndMain, kIdOob); ++i)
            out.push_back(ListText(kIdOob, i));
        return out;
    }
    // Counts the list's repaints since the harness began recording, so tests compare it with an
    // earlier count.
    int Repaints() const
    {
        const pf::Win list = pf::get_item(Cur().hwndMain, kIdOob);
        int n = 0;
        for (pf::Win w : hl.repaints)
            n += w == list;
        return n;
    }
};

// Side 1 is listed at start-up and by the Union button, side 2 by Rebs. Going back to Union must
// give the very same entries, with nothing left over from the other side.
TEST_F(OobList, StartListsTheUnionSideAndRebsTheOther)
{
    StartWith(kWorked);
    EXPECT_TRUE(hl.boxes.empty());
    const std::vector<std::string> side1 = Entries();
    ASSERT_EQ(side1.size(), 6u);
    EXPECT_EQ(side1[0], "1            Union                                    Army");
    EXPECT_EQ(side1[3], "1.1.1.1         Bravo Brigade                         S 4 1 2 3 4 5");

    const int before = Repaints();
    hl.click(kTmplMain, kIdRebs);
    Pump();
    EXPECT_EQ(Entries(), (std::vector<std::string>{
                             "2            Combined                                 Army",
                             "2.1           Second Corps                            "}));
    EXPECT_EQ(Repaints(), before + 1); // one repaint per listing

    hl.click(kTmplMain, kIdUnion);
    Pump();
    EXPECT_EQ(Entries(), side1);
}

// The blank after the digit matters: "1 " matches the top entry of a side, while "1.1" would not.
TEST_F(OobList, SampleArmyListsBothSides)
{
    StartWith(QM_EXAMPLES "/main.oob");
    EXPECT_TRUE(hl.boxes.empty());
    const int union_count = pf::lb_count(Cur().hwndMain, kIdOob);
    EXPECT_GT(union_count, 150);
    EXPECT_EQ(ListText(kIdOob, 0).substr(0, 2), "1 ");
    hl.click(kTmplMain, kIdRebs);
    Pump();
    EXPECT_GT(pf::lb_count(Cur().hwndMain, kIdOob), 150);
    EXPECT_EQ(ListText(kIdOob, 0).substr(0, 2), "2 ");
}

// The first line of a file is not part of the outline, so a file with that line alone lists
// nothing. Both cases return 1: an empty list is a success here, unlike a file that cannot be
// opened.
TEST_F(OobList, FileWithoutOutlineGivesAnEmptyList)
{
    StartWith(kWorked);
    for (const char* text : {"", "Opening line only\n"}) {
        std::ofstream(dir / "empty.oob", std::ios::binary) << text;
        Cur().File_OOB = (dir / "empty.oob").string();
        EXPECT_EQ(LoadListBox(Cur().hwndMain, pf::get_item(Cur().hwndMain, kIdOob), kIdOob, 1, nullptr), 1);
        EXPECT_EQ(pf::lb_count(Cur().hwndMain, kIdOob), 0);
    }
    EXPECT_TRUE(hl.boxes.empty());
}

TEST_F(OobList, MissingFileEmptiesTheListAndOffersChangeOob)
{
    StartWith(kWorked);
    // Makes sure there are entries to lose, so that the count of 0 below shows the list was
    // emptied.
    ASSERT_EQ(pf::lb_count(Cur().hwndMain, kIdOob), 6);
    Cur().File_OOB = (dir / "gone.oob").string();
    const int before = Repaints();
    EXPECT_EQ(LoadListBox(Cur().hwndMain, pf::get_item(Cur().hwndMain, kIdOob), kIdOob, 1, nullptr), 0);
    EXPECT_EQ(pf::lb_count(Cur().hwndMain, kIdOob), 0);
    // The failed listing still repaints once, so the old entries do not stay on screen.
    EXPECT_EQ(Repaints(), before + 1);
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_EQ(hl.boxes[0].text, "Could not open oob file\nNo such file or directory");
    EXPECT_EQ(hl.boxes[0].caption, "Quillmoor");
    EXPECT_EQ(hl.boxes[0].icon, pf::Icon::Information);
    EXPECT_EQ(hl.boxes[0].buttons, pf::Buttons::Ok);
    EXPECT_EQ(hl.boxes[0].owner, Cur().hwndMain);
    // Change OOB runs from the loop, after the listing has returned.
    EXPECT_TRUE(hl.file_requests.empty());
    // Queued before Pump(), which runs Change OOB and takes this answer.
    hl.answer_file(std::string(kWorked));
    Pump();
    ASSERT_EQ(hl.file_requests.size(), 1u);
    // The dialog proposes the path that failed; the chosen file then becomes the current one and
    // is listed straight away.
    EXPECT_EQ(hl.file_requests[0].proposed, (dir / "gone.oob").string());
    EXPECT_EQ(Cur().File_OOB, kWorked);
    EXPECT_EQ(pf::lb_count(Cur().hwndMain, kIdOob), 6);
}

// Opening a pipe for reading normally waits for a writer, and /dev/urandom has no end, so either
// could hang the editor if it were read like a regular file. The kind of file has to be found out
// first.
TEST_F(OobList, PipeOrDeviceIsRefusedAtOnceWithItsKind)
{
    StartWith(kWorked);
    ASSERT_EQ(::mkfifo((dir / "pipe.oob").c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {(dir / "pipe.oob").string(), "Could not open oob file\nIs a named pipe (FIFO), not a regular file"},
        {"/dev/urandom", "Could not open oob file\nIs a device, not a regular file"},
    };
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(file);
        hl.boxes.clear();
        // Any answer but OK keeps Change OOB from being posted, so one case leaves nothing behind
        // for the next.
        hl.answer_box(pf::kResCancel);
        Cur().File_OOB = file;
        EXPECT_EQ(LoadListBox(Cur().hwndMain, pf::get_item(Cur().hwndMain, kIdOob), kIdOob, 1, nullptr), 0);
        EXPECT_EQ(pf::lb_count(Cur().hwndMain, kIdOob), 0);
        ASSERT_EQ(hl.boxes.size(), 1u);
        EXPECT_EQ(hl.boxes[0].text, message);
    }
}

TEST_F(OobList, OpenFailureAnsweredOtherThanOkPostsNothing)
{
    StartWith(kWorked);
    Cur().File_OOB = (dir / "gone.oob").string();
    // The counterpart of the missing-file test: same failure, but the answer is Cancel, so pumping
    // afterwards must not bring up a file request.
    hl.answer_box(pf::kResCancel);
    LoadListBox(Cur().hwndMain, pf::get_item(Cur().hwndMain, kIdOob), kIdOob, 1, nullptr);
    Pump();
    EXPECT_EQ(hl.boxes.size(), 1u);
    EXPECT_TRUE(hl.file_requests.empty());
}

TEST_F(OobList, ReadErrorEndsTheListingAndTellsTheUser)
{
    // Reading /proc/self/mem from its start fails with an I/O error.
    if (!std::ifstream("/proc/self/mem"))
        GTEST_SKIP() << "no /proc/self/mem";
    StartWith(kWorked);
    Cur().File_OOB = "/proc/self/mem";
    // Here the open succeeds and the read fails, which has its own message without a system error
    // text. The result is again 0, and the entries from start-up are gone.
    EXPECT_EQ(LoadListBox(Cur().hwndMain, pf::get_item(Cur().hwndMain, kIdOob), kIdOob, 1, nullptr), 0);
    EXPECT_EQ(pf::lb_count(Cur().hwndMain, kIdOob), 0);
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_EQ(hl.boxes[0].text, "Could not read oob file");
    EXPECT_EQ(hl.boxes[0].caption, "Quillmoor");
    EXPECT_EQ(hl.boxes[0].icon, pf::Icon::Information);
    // Gives a posted Change OOB the chance to run; without this the next check would pass even if
    // one were waiting.
    Pump();
    EXPECT_TRUE(hl.file_requests.empty()); // the file exists: no Change OOB
}

} // namespace
