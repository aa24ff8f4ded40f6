// The merging writer: what Save and Save As write, the state they leave,
// and that the old file survives every failure.
#include "scn_fixture.h"
#include "support/scn_text.h"

#include "scenario/entries.h"
#include "scenario/writer.h"
#include "scenario/reader.h"
#include "scenario/lines.h"
#include "scenario/document.h"
#include "os/textfile.h"
#include "tests/support/file_faults.h"

#include <cstring>
#include <functional>

using qmtest::kScnHeader;
using scntest::crlf;
using scntest::ScnTest;
using scntest::slurp;
using scntest::spit;

namespace {

// In a list entry the pair with the comma stands before the last number, but in the file it stands
// after it. An entry ending in "05 06,07 08" is therefore written as "5 8 6 7", and the first unit
// here shows as 6,7 with a final 0.
const std::string kUnits = "1 1.1 1 2 3 4 5 0 6 7\n1 1.2 0 0 0 0 0 8 0 0\n";
// Two groups with one member each. The number before the last in a "2" line is the member count,
// so it has to agree with the indented lines below it whenever a test edits this text.
const std::string kRsv = "2 1863 7 2 14 30 1 12 40 1 0\n    3.1\n2 1863 7 3 9 0 0 5 5 1 0\n    3.2\n";
// An objective line holds the third and fourth initialisers of OBJECTIVE first, then the first and
// second: {50, 1, 30, 40} becomes "7 30 40 50 1".
const std::string kObj = "7 1 1 1 0\n7 2 2 2 1\n";
// The 7 line and the indented line look like an objective and a group member, but they follow a
// line that has already ended the objective run. They must be copied through, not parsed, counted
// or dropped.
const std::string kTrail = "0\nSECTION\n7 9 9 9 9\n    kept\n0\n";

// Drives the real Open and Save handlers on a file in the scratch folder, so each comparison
// covers reading, the lists and writing together.
class WriterTest : public ScnTest {
protected:
    // Reads `old` (LF text, written with CR LF) as Open does, edits, saves.
    std::string save_after(const std::string& old_bytes, const std::function<void()>& edit) {
        // The bytes are written exactly as given. Callers that start from LF text pass it through
        // crlf first, while others hand in mixed or bare line ends on purpose.
        spit(path("a.scn"), old_bytes);
        EXPECT_EQ(OnOpenFile(win, path("a.scn").c_str()), 1);
        // This flag makes Save merge with the old file. With it at 0 the trailing sections would
        // be left out and the comparisons below would test something else.
        EXPECT_EQ(Cur().ScnFileOpen, 1);
        if (edit)
            edit();
        EXPECT_EQ(OnSaveFile(win, 0), 1);
        // The file already has a name, so a plain Save must not ask for one.
        EXPECT_TRUE(hl.file_requests.empty());
        // The temporary file that Save writes beside the target must be gone by now.
        EXPECT_EQ(strays({"a.scn"}), std::vector<std::string>{});
        return slurp(path("a.scn"));
    }
};

TEST_F(WriterTest, WorkedExampleSavesBackToTheSameBytes) {
    std::string example = slurp(QM_TEST_DATA "/example.scn");
    // The example is passed as raw bytes without crlf, so its own line ends are part of the
    // comparison.
    EXPECT_EQ(save_after(example, nullptr), example);
}

// One row of the merge table: the old file, a change made in memory, and the whole file expected
// after Save.
struct MergeCase {
    const char* name;
    std::string old_text; // LF text
    // Null means that the file is opened and saved with no change in between.
    std::function<void(pf::Win)> edit;
    std::string expected; // LF text
};

class MergeTest : public WriterTest, public ::testing::WithParamInterface<MergeCase> {};

// Runs of unit, group and objective lines come from memory, so a deleted entry must not return
// from the old file. Everything after the old runs is copied from the old file.
TEST_P(MergeTest, NewFileIsMemoryThenTheOldFileAfterItsRuns) {
    const MergeCase& c = GetParam();
    // The wrapping lambda is itself never null, so save_after always calls it. A null edit
    // therefore has to be tested inside, since calling an empty std::function throws.
    EXPECT_EQ(save_after(crlf(c.old_text), [&] { if (c.edit) c.edit(win); }), crlf(c.expected));
    // Saving again without changes gives the same file.
    EXPECT_EQ(save_after(crlf(c.expected), nullptr), crlf(c.expected));
}

// Replaces the whole objective list. The count goes back to 0 first, so {{2, 1, 2, 2}} leaves one
// objective even though two were read from the file.
void set_objectives(std::initializer_list<OBJECTIVE> objs) {
    Cur().scn_file.num_obj = 0;
    for (const OBJECTIVE& o : objs)
        Cur().scn_file.obj[Cur().scn_file.num_obj++] = o;
}

// Must stay below the strings it joins, because namespace-scope strings in one file are
// initialised in the order of their definitions. The order of the parts is the order in which Save
// writes the sections.
const std::string kAll = kScnHeader + kUnits + kRsv + kObj + kTrail;

INSTANTIATE_TEST_SUITE_P(
    Merge, MergeTest,
    ::testing::Values(
        MergeCase{"Unchanged", kAll, nullptr, kAll},
        MergeCase{"UnitAdded", kAll,
                  [](pf::Win w) { pf::lb_append(w, kIdUnits, "1.15       00 00 04 00 00 00,00 00"); },
                  kScnHeader + "1 1.1 1 2 3 4 5 0 6 7\n1 1.15 0 0 4 0 0 0 0 0\n1 1.2 0 0 0 0 0 8 0 0\n" +
                      kRsv + kObj + kTrail},
        MergeCase{"UnitDeleted", kAll, [](pf::Win w) { pf::lb_delete(w, kIdUnits, 0); },
                  kScnHeader + "1 1.2 0 0 0 0 0 8 0 0\n" + kRsv + kObj + kTrail},
        MergeCase{"AllUnitsDeleted", kAll, [](pf::Win w) { pf::lb_clear(w, kIdUnits); },
                  kScnHeader + kRsv + kObj + kTrail},
        MergeCase{"GroupDeleted", kAll,
                  [](pf::Win w) { pf::lb_delete(w, kIdReserves, 0), pf::lb_delete(w, kIdReserves, 0); },
                  kScnHeader + kUnits + "2 1863 7 3 9 0 0 5 5 1 0\n    3.2\n" + kObj + kTrail},
        MergeCase{"MemberAdded", kAll,
                  [](pf::Win w) {
                      // The header is replaced because the member count is part of its text.
                      // Removing row 0 leaves "  3.1" at row 0 until the new header pushes it back
                      // to row 1.
                      pf::lb_delete(w, kIdReserves, 0);
                      // The "2" before the final 0 is the new member count, which has to match the
                      // two members the group is about to have.
                      pf::lb_insert(w, kIdReserves, 0, "07/02/1863 14:30 12,40 1 2 0");
                      // Row 2 is just after "  3.1" and before the second group's header. Members
                      // have two blanks in the list and four in the file.
                      pf::lb_insert(w, kIdReserves, 2, "  3.9");
                  },
                  kScnHeader + kUnits + "2 1863 7 2 14 30 1 12 40 2 0\n    3.1\n    3.9\n" +
                      "2 1863 7 3 9 0 0 5 5 1 0\n    3.2\n" + kObj + kTrail},
        MergeCase{"AllGroupsDeleted", kAll, [](pf::Win w) { pf::lb_clear(w, kIdReserves); },
                  kScnHeader + kUnits + kObj + kTrail},
        MergeCase{"ObjectiveAdded", kAll,
                  [](pf::Win) { set_objectives({{1, 0, 1, 1}, {2, 1, 2, 2}, {50, 1, 30, 40}}); },
                  kScnHeader + kUnits + kRsv + kObj + "7 30 40 50 1\n" + kTrail},
        MergeCase{"ObjectiveDeleted", kAll, [](pf::Win) { set_objectives({{2, 1, 2, 2}}); },
                  kScnHeader + kUnits + kRsv + "7 2 2 2 1\n" + kTrail},
        MergeCase{"NoOldObjectivesAndNoneNow", kScnHeader + kUnits + kRsv + kTrail, nullptr,
                  kScnHeader + kUnits + kRsv + kTrail},
        MergeCase{"ObjectivesAddedWhereThereWereNone", kScnHeader + kUnits + kTrail,
                  [](pf::Win) { set_objectives({{5, 0, 6, 7}}); },
                  kScnHeader + kUnits + "7 6 7 5 0\n" + kTrail},
        MergeCase{"OldFileOfFewerThanNineLines", "1\nShort\n1900 1 2 3 4\n", nullptr,
                  "1\nShort\n1900 1 2 3 4 0 0 1 8\n10 20 30\n10 20 30\n200 300 400 500\n0 0 0\n"
                  "0 0\n0 0 0 0 0 0\n"},
        MergeCase{"MemberLinesBeyondTheCountKept",
                  kScnHeader + "2 1863 7 1 8 0 0 0 0 1 0\n    a\n    b\n" + kObj + kTrail, nullptr,
                  kScnHeader + "2 1863 7 1 8 0 0 0 0 2 0\n    a\n    b\n" + kObj + kTrail},
        MergeCase{"MembersThatDoNotBeginWithBlanksStayInTheirGroup",
                  kScnHeader + "2 1863 7 1 8 0 0 0 0 2 0\n7 a\nxx3.3\n2 1863 7 2 8 0 0 0 0 0 0\n" + kTrail,
                  nullptr,
                  kScnHeader + "2 1863 7 1 8 0 0 0 0 2 0\n7 a\nxx3.3\n2 1863 7 2 8 0 0 0 0 0 0\n" +
                      kTrail},
        MergeCase{"SevenLineAmongTrailingSectionsKeptOnce",
                  kScnHeader + "7 1 1 1 0\nX\n7 5 5 5 5\n7 6 6 6 6\n", nullptr,
                  kScnHeader + "7 1 1 1 0\nX\n7 5 5 5 5\n7 6 6 6 6\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers what reading and writing normalise: the first line becomes "1", units are sorted, octal
// and hex numbers become decimal, runs of blanks shrink to one, and members are indented by four
// blanks.
TEST_F(WriterTest, FileWrittenElsewhereIsRewrittenInTheEditorsForm) {
    std::string old = "version 2\nTitle\n01863 07 01 08 00 0 0 1 010\n10  20 30\n10 20 30\n"
                      "200 300 400 500\n0 0 0\n0 0\n0 0 0 0 0 0\n"
                      "1   2.1   1 2 3 4 5 0x10 6 7\n1 1.5 0 0 0 0 0 0 0 0\n"
                      "2 1863 07 02 14 30 1 12 40 1 0\n  XX3.1\n7  1  1 1 0\n"
                      "0\r\n 0x10 odd line\n";
    // "%i" reads 01863 as octal 01 and then 863, 08 as 0 and then 8.
    std::string expect = "1\nTitle\n1 863 7 1 0 8 0 0 0\n10 20 30\n10 20 30\n200 300 400 500\n"
                         "0 0 0\n0 0\n0 0 0 0 0 0\n1 1.5 0 0 0 0 0 0 0 0\n1 2.1 1 2 3 4 5 16 6 7\n"
                         "2 1863 7 2 14 30 1 12 40 1 0\n    XX3.1\n7 1 1 1 0\n0\n 0x10 odd line\n";
    // The old text goes in with LF ends and a single CR LF, and must come out with CR LF
    // throughout, even on the copied trailing lines.
    EXPECT_EQ(save_after(old, nullptr), crlf(expect));
}

TEST_F(WriterTest, LastLineWithoutLineEndStaysWithoutOne) {
    // The tail is added outside crlf, so the file ends in the middle of a line. A writer that
    // ended each line with CR LF would add two bytes here.
    std::string old = crlf(kScnHeader + kObj + "0\n") + "tail";
    EXPECT_EQ(save_after(old, nullptr), old);
    // Also when it is the only thing after the header, and looks like a unit.
    std::string unit_tail = crlf(kScnHeader) + "1 9.9 0 0 0 0 0 0 0 0";
    EXPECT_EQ(save_after(unit_tail, nullptr), unit_tail);
}

TEST_F(WriterTest, OverlongLinesOfTrailingSectionsArriveUnchanged) {
    // The lines are 250 and 121 characters long, so a reader that splits long lines into pieces
    // must not add line ends between them. The second begins with 7 but comes after the 0 line, so
    // it is no objective.
    std::string old = crlf(kScnHeader + "0\n" + std::string(250, 'L') + "\n" + "7" + std::string(120, 'x') + "\n");
    EXPECT_EQ(save_after(old, nullptr), old);
}

// The title, a unit identifier and a trailing line hold bytes that are not valid UTF-8, so the
// path through the lists has to carry raw bytes. The unit that begins with byte C9 must also sort
// after 1.2, or the file would come back in another order.
TEST_F(WriterTest, EightBitTextAndFlagsSurvive) {
    // A hex escape takes in every hex digit that follows it. Text placed directly after one must
    // not begin with 0 to 9 or a to f, or it becomes part of the escape.
    std::string old = crlf("1\nH\xE9lo \x81\x8D\x8F\x90\x9D\n1863 7 1 8 0 0 0 1 8\n10 20 30\n10 20 30\n"
                           "200 300 400 500\n0 0 0\n0 0\n0 0 0 0 0 0\n1 1.2 1 1 1 1 1 9 1 1\n"
                           "1 \xC9.1 1 1 1 1 1 8 1 1\n0\n\xFE\xFF\n");
    EXPECT_EQ(save_after(old, nullptr), old);
}

TEST_F(WriterTest, UnitIdentifierNeverCut) {
    // Forty characters is far wider than the column that list entries pad identifiers to, so the
    // numbers have to be found without relying on a fixed position.
    std::string id(40, 'i');
    std::string old = crlf(kScnHeader + "1 " + id + " 1 2 3 4 5 6 7 8\n0\n");
    EXPECT_EQ(save_after(old, nullptr), old);
}

// What Save and Save As do to the file state.
TEST_F(WriterTest, FirstSaveOfANewScenarioAsksForAName) {
    // The answer has to be in place before OnSaveFile runs, because the request is made inside
    // that call.
    hl.answer_file(path("new.scn"));
    ASSERT_EQ(OnSaveFile(win, 0), 1);
    ASSERT_EQ(hl.file_requests.size(), 1u);
    const pf::FileRequest& r = hl.file_requests[0];
    EXPECT_TRUE(r.save);
    EXPECT_TRUE(r.overwrite_prompt);
    EXPECT_EQ(r.proposed, "");
    ASSERT_EQ(r.filters.size(), 2u);
    EXPECT_EQ(r.filters[0].description, "Scenerio");
    EXPECT_EQ(r.filters[0].pattern, "*.SCN");
    // With no old file to copy from, the file ends in two 0 lines in place of trailing sections.
    EXPECT_EQ(slurp(path("new.scn")), crlf(kScnHeader + "0\n0\n"));
    EXPECT_EQ(Cur().szScnFile, path("new.scn"));
    EXPECT_EQ(Cur().ScnFileOpen, 1);
    EXPECT_EQ(pf::window_text(win), Cur().szScnFile);
    // The last cursor set must be the arrow, while the next check finds the wait cursor somewhere
    // earlier in the list.
    EXPECT_EQ(hl.cursors.back(), pf::Cursor::Arrow);
    EXPECT_NE(std::find(hl.cursors.begin(), hl.cursors.end(), pf::Cursor::Wait), hl.cursors.end());
    // Afterwards Save merges without asking.
    pf::lb_append(win, kIdUnits, "1.1        00 00 00 00 00 00,00 00");
    ASSERT_EQ(OnSaveFile(win, 0), 1);
    // Still one request in total: the first save stored the name and set the flag, so this one
    // went straight to the file.
    EXPECT_EQ(hl.file_requests.size(), 1u);
    // The unit is placed before the two 0 lines, which are now the old file's trailing sections
    // and are copied, not added a second time.
    EXPECT_EQ(slurp(path("new.scn")), crlf(kScnHeader + "1 1.1 0 0 0 0 0 0 0 0\n0\n0\n"));
}

// The file on disk is full, but it was not opened, so memory still holds the empty scenario made
// in SetUp. None of the old text may reach the result.
TEST_F(WriterTest, SaveOfANamedFileWithoutItsFlagWritesNoOldSections) {
    spit(path("a.scn"), crlf(kAll));
    Cur().szScnFile = path("a.scn");
    Cur().ScnFileOpen = 0;
    ASSERT_EQ(OnSaveFile(win, 0), 1);
    EXPECT_TRUE(hl.file_requests.empty());
    EXPECT_EQ(slurp(path("a.scn")), crlf(kScnHeader + "0\n0\n"));
    // A plain Save leaves the flag as it was, unlike Save As and the first save of a new scenario,
    // which set it to 1.
    EXPECT_EQ(Cur().ScnFileOpen, 0);
    EXPECT_EQ(Cur().szScnFile, path("a.scn"));
}

TEST_F(WriterTest, SaveAsMergesIntoTheNewNameAndLeavesTheOldFile) {
    spit(path("a.scn"), crlf(kAll));
    ASSERT_EQ(OnOpenFile(win, path("a.scn").c_str()), 1);
    // Row 1 is unit 1.2. With the change in memory only, a.scn must still hold both units
    // afterwards, while b.scn holds just 1.1.
    pf::lb_delete(win, kIdUnits, 1);
    hl.answer_file(path("b.scn"));
    ASSERT_EQ(OnSaveFile(win, 1), 1);
    EXPECT_EQ(slurp(path("a.scn")), crlf(kAll));
    // The trailing sections come from a.scn, the file that was open, since b.scn did not exist
    // before the save.
    EXPECT_EQ(slurp(path("b.scn")), crlf(kScnHeader + "1 1.1 1 2 3 4 5 0 6 7\n" + kRsv + kObj + kTrail));
    EXPECT_EQ(Cur().szScnFile, path("b.scn"));
    EXPECT_EQ(Cur().ScnFileOpen, 1);
    EXPECT_EQ(pf::window_text(win), path("b.scn"));
    EXPECT_EQ(strays({"a.scn", "b.scn"}), std::vector<std::string>{});

    // Without the flag Save As writes no old sections, then the flag is set.
    Cur().ScnFileOpen = 0;
    hl.answer_file(path("c.scn"));
    ASSERT_EQ(OnSaveFile(win, 1), 1);
    // Units, groups and objectives are written because they are in memory. Only the trailing
    // sections depend on the flag, so two 0 lines stand in for them.
    EXPECT_EQ(slurp(path("c.scn")), crlf(kScnHeader + "1 1.1 1 2 3 4 5 0 6 7\n" + kRsv + kObj + "0\n0\n"));
    EXPECT_EQ(Cur().szScnFile, path("c.scn"));
    EXPECT_EQ(Cur().ScnFileOpen, 1);
}

// Here the source of the trailing sections is also the target. Its old text has to be read before
// it is replaced, or those sections would be lost.
TEST_F(WriterTest, SaveAsOntoItsOwnFileKeepsTheTrailingSections) {
    spit(path("a.scn"), crlf(kAll));
    ASSERT_EQ(OnOpenFile(win, path("a.scn").c_str()), 1);
    hl.answer_file(path("a.scn"));
    ASSERT_EQ(OnSaveFile(win, 1), 1);
    EXPECT_EQ(slurp(path("a.scn")), crlf(kAll));
    EXPECT_EQ(strays({"a.scn"}), std::vector<std::string>{});
}

TEST_F(WriterTest, CancelledSaveAsTouchesNothing) {
    spit(path("a.scn"), crlf(kAll));
    ASSERT_EQ(OnOpenFile(win, path("a.scn").c_str()), 1);
    // Open may have set cursors of its own. With the list emptied, any entry found after the call
    // comes from Save As.
    hl.cursors.clear();
    // No value stands for a cancelled file dialog.
    hl.answer_file(std::nullopt);
    EXPECT_EQ(OnSaveFile(win, 1), 0);
    EXPECT_TRUE(hl.cursors.empty());
    EXPECT_EQ(Cur().szScnFile, path("a.scn"));
    EXPECT_EQ(slurp(path("a.scn")), crlf(kAll));
}

TEST_F(WriterTest, AFileOfTheOldTemporaryNameIsNoObstacle) {
    // Each save writes a temporary of its own unique name beside the target.
    spit(path("xtempx.scn"), "stale");
    spit(path("a.scn"), crlf(kAll));
    ASSERT_EQ(OnOpenFile(win, path("a.scn").c_str()), 1);
    ASSERT_EQ(OnSaveFile(win, 0), 1);
    EXPECT_EQ(slurp(path("a.scn")), crlf(kAll));
    EXPECT_EQ(slurp(path("xtempx.scn")), "stale");
    // Both known names are listed, so only a leftover temporary would count as a stray.
    EXPECT_EQ(strays({"a.scn", "xtempx.scn"}), std::vector<std::string>{});
}

// Failures: the old file is intact, the user is told, the result is 0.
struct SaveFault {
    const char* name;
    std::function<void(WriterTest&, std::string& target)> arrange;
    const char* message; // start of the message box text
};

// Checks for saves that go wrong. The tests call open_a first, because expect_failed_save compares
// against the state it leaves: a.scn open, with kAll on disk.
class SaveFaultTest : public WriterTest {
protected:
    // The message is compared as a prefix only, since the system's own error text may follow it.
    // Tests that care about that text look for it afterwards.
    void expect_failed_save(int save_as, const char* message) {
        std::size_t boxes = hl.boxes.size();
        EXPECT_EQ(OnSaveFile(win, save_as), 0);
        // A fatal failure leaves only this helper, not the test that called it. It has to stop
        // here because the checks below use boxes.back().
        ASSERT_EQ(hl.boxes.size(), boxes + 1);
        EXPECT_EQ(hl.boxes.back().caption, "Quillmoor");
        EXPECT_EQ(hl.boxes.back().icon, pf::Icon::Information);
        EXPECT_EQ(hl.boxes.back().owner, win);
        EXPECT_EQ(hl.boxes.back().text.rfind(message, 0), 0u) << hl.boxes.back().text;
        // Memory has no units after open_a, so a save that went through by mistake would show up
        // as a difference from kAll.
        EXPECT_EQ(slurp(path("a.scn")), crlf(kAll));
        EXPECT_EQ(Cur().szScnFile, path("a.scn"));
        EXPECT_EQ(Cur().ScnFileOpen, 1);
        // The wait cursor must not stay on after a failure.
        EXPECT_NE(hl.cursors.back(), pf::Cursor::Wait);
    }
    void open_a() {
        spit(path("a.scn"), crlf(kAll));
        ASSERT_EQ(OnOpenFile(win, path("a.scn").c_str()), 1);
        // Makes memory differ from the disk. Otherwise an unwanted save could write the same bytes
        // and go unnoticed.
        pf::lb_clear(win, kIdUnits);
    }
};

TEST_F(SaveFaultTest, SaveAsToTargetsThatCannotBeWritten) {
    open_a();
    // The folder "missing" does not exist, so no file can be created in it.
    hl.answer_file(path("missing/b.scn"));
    expect_failed_save(1, "Could not open new file");
    // A folder that already has the target's name must be refused and left in place, as the check
    // after the save confirms.
    std::filesystem::create_directory(path("b.scn"));
    hl.answer_file(path("b.scn"));
    expect_failed_save(1, "Could not open new file");
    EXPECT_TRUE(std::filesystem::is_directory(path("b.scn")));
    // On Linux each write to this device fails with ENOSPC. It gets past the opening step, so the
    // message is the one for saving and not the one for opening.
    hl.answer_file("/dev/full");
    expect_failed_save(1, "Could not save the file");
    EXPECT_NE(hl.boxes.back().text.find(std::strerror(ENOSPC)), std::string::npos);
    EXPECT_EQ(strays({"a.scn", "b.scn"}), std::vector<std::string>{});
}

TEST_F(SaveFaultTest, SaveWhoseStepsFailKeepsTheOldFile) {
    open_a();
    // Pointers to members let one loop set a different fault field each time. Each field holds the
    // errno that its step is to fail with.
    int pf::FileFaults::*steps[] = {&pf::FileFaults::write, &pf::FileFaults::fsync,
                                    &pf::FileFaults::rename};
    for (auto step : steps) {
        // Clears the fault of the previous round, so that just one step fails at a time.
        qmtest::file_faults() = pf::FileFaults{};
        qmtest::file_faults().*step = EIO;
        expect_failed_save(0, "Could not save the file");
        EXPECT_NE(hl.boxes.back().text.find(std::strerror(EIO)), std::string::npos);
        EXPECT_EQ(strays({"a.scn"}), std::vector<std::string>{});
    }
    qmtest::file_faults() = pf::FileFaults{};
    // Failing to create the temporary counts as failing to open the new file, so this fault has a
    // message of its own and stays outside the loop.
    qmtest::file_faults().create = EROFS;
    expect_failed_save(0, "Could not open new file");
}

// A read error must not pass for the end of the file. A short old file is otherwise accepted, so
// the save would succeed and drop the trailing sections.
TEST_F(SaveFaultTest, OldFileThatCannotBeReadToItsEndIsNotReplaced) {
    open_a();
    qmtest::file_faults().read_after = 60; // inside the header of the old file
    expect_failed_save(0, "Could not read scn file");
    EXPECT_EQ(strays({"a.scn"}), std::vector<std::string>{});
}

// The file read earlier is gone at Save: the user is asked whether to save
// without the sections the editor does not show. No saves nothing.
TEST_F(SaveFaultTest, OldFileGoneAsksWhetherToSaveWithoutItsSections) {
    open_a();
    // The session still has the name a.scn and the flag at 1, so Save expects old sections that it
    // can no longer read.
    std::filesystem::rename(path("a.scn"), path("moved.scn"));
    hl.answer_box(pf::kResNo);
    EXPECT_EQ(OnSaveFile(win, 0), 0);
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_EQ(hl.boxes.back().text, "Could not open scn file " + path("a.scn") +
                                        "\nNo such file or directory"
                                        "\nSave without the sections of it that the editor does not show?");
    EXPECT_EQ(hl.boxes.back().caption, "Quillmoor");
    EXPECT_EQ(hl.boxes.back().icon, pf::Icon::Question);
    EXPECT_EQ(hl.boxes.back().buttons, pf::Buttons::YesNo);
    // Answering No must not leave even an empty a.scn behind.
    EXPECT_FALSE(std::filesystem::exists(path("a.scn")));
    EXPECT_EQ(strays({"moved.scn"}), std::vector<std::string>{});

    // Yes: the scenario shown is saved, ending as a new one does.
    hl.answer_box(pf::kResYes);
    EXPECT_EQ(OnSaveFile(win, 0), 1);
    // The count includes the box from the first attempt, so the second Save asked exactly once
    // more.
    EXPECT_EQ(hl.boxes.size(), 2u);
    // The units are missing because open_a cleared them, and the trailing sections because their
    // only source has moved.
    EXPECT_EQ(slurp(path("a.scn")), crlf(kScnHeader + kRsv + kObj + "0\n0\n"));
    EXPECT_EQ(Cur().ScnFileOpen, 1);
    EXPECT_EQ(strays({"a.scn", "moved.scn"}), std::vector<std::string>{});
}

// Save As takes the old sections from the file that was open, not from the target, so it meets the
// same question after the name has been chosen.
TEST_F(SaveFaultTest, SaveAsAfterTheOldFileWentAsksToo) {
    open_a();
    std::filesystem::remove(path("a.scn"));
    hl.answer_file(path("b.scn"));
    hl.answer_box(pf::kResYes);
    EXPECT_EQ(OnSaveFile(win, 1), 1);
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_EQ(hl.boxes.back().buttons, pf::Buttons::YesNo);
    EXPECT_EQ(slurp(path("b.scn")), crlf(kScnHeader + kRsv + kObj + "0\n0\n"));
    EXPECT_EQ(Cur().szScnFile, path("b.scn"));
    EXPECT_EQ(pf::window_text(win), path("b.scn"));
}

// The rename has replaced the file; only the folder's sync failed. Save is
// done (name, caption and flag follow) and the user is warned.
TEST_F(SaveFaultTest, FolderSyncFailureStillCountsAsSaved) {
    open_a();
    qmtest::file_faults().dir_sync = EIO;
    hl.answer_file(path("b.scn"));
    EXPECT_EQ(OnSaveFile(win, 1), 1);
    // One box only: the warning replaces the failure message and does not follow it.
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_EQ(hl.boxes.back().text.rfind("The file was saved, but may not survive a power loss.\n", 0),
              0u)
        << hl.boxes.back().text;
    EXPECT_NE(hl.boxes.back().text.find(std::strerror(EIO)), std::string::npos);
    EXPECT_EQ(hl.boxes.back().icon, pf::Icon::Information);
    // The full merged text is in place, trailing sections included, although the user was warned.
    EXPECT_EQ(slurp(path("b.scn")), crlf(kScnHeader + kRsv + kObj + kTrail));
    EXPECT_EQ(Cur().szScnFile, path("b.scn"));
    EXPECT_EQ(Cur().ScnFileOpen, 1);
    EXPECT_EQ(pf::window_text(win), path("b.scn"));
    EXPECT_NE(hl.cursors.back(), pf::Cursor::Wait);
}

TEST_F(SaveFaultTest, ReadOnlyFileIsNotReplaced) {
    open_a();
    // POSIX rename checks the rights on the folder and not those on the file it replaces. A save
    // by temporary and rename would therefore succeed here unless the writer looks at the file's
    // own mode.
    std::filesystem::permissions(path("a.scn"), std::filesystem::perms(0444));
    expect_failed_save(0, "Could not open new file\n");
    EXPECT_NE(hl.boxes.back().text.find("read-only"), std::string::npos) << hl.boxes.back().text;
    EXPECT_EQ(strays({"a.scn"}), std::vector<std::string>{});
}

// The writer over a sink that fails: the old file is read no further than
// the failed write, however much of it is left.
TEST(WriterCore, StopsReadingTheOldFileAtTheFirstFailedWrite) {
    // Counts each attempt to read a line, including one that finds nothing more, and otherwise
    // passes the calls on to the real reader.
    struct CountingSource : scn::LineSource {
        pf::TextReader r;
        long reads = 0;
        bool read_line(std::string& out, std::size_t limit) override {
            ++reads;
            return r.read_line(out, limit);
        }
        bool eof() const override { return r.eof(); }
        bool error() const override { return r.error(); }
    };
    struct FailingSink : scn::LineSink {
        // Points at the source's counter and must be set before the first write, which reads
        // through it.
        const long* reads;
        long reads_at_failure = -1;
        bool write(std::string_view) override {
            // Only the first failure is recorded. A writer that kept reading and writing would
            // then show more reads at the end than are stored here. The value -1 means that no
            // write has come yet.
            if (reads_at_failure < 0)
                reads_at_failure = *reads;
            return false;
        }
    };
    std::string old = kScnHeader;
    scn::Document d;
    ScnDefaults(d.scn_file);
    // The same units go into the old text and the document, so there is a long run on both sides.
    // Together with the trailing lines, much of the file is left when the first write fails.
    for (int i = 0; i < 20000; ++i) {
        const std::string id = "1." + std::to_string(i);
        old += "1 " + id + " 0 0 0 0 0 0 0 0\n";
        d.units.insert_sorted(id);
    }
    for (int i = 0; i < 100000; ++i)
        old += "trailing line\n";
    CountingSource src;
    src.r.open_memory(old);
    FailingSink sink;
    sink.reads = &src.reads;
    EXPECT_EQ(scn::WriteScenario(d, &src, sink), scn::WriteResult::SinkError);
    // Fails if the sink was never called, which would leave -1, and also if nothing had been read
    // before the first write. The equality below would prove little in either case.
    ASSERT_GT(sink.reads_at_failure, 0);
    EXPECT_EQ(src.reads, sink.reads_at_failure);
    EXPECT_FALSE(src.r.eof());
}

// Each unit line read, changed or not, and the line Save writes for it:
// a line read in the form Save writes, and not changed, comes out as it was
// read; any other comes out as its entry's fields formatted. Either way the
// line is the one the entry's parsed fields give.
struct UnitLineCase {
    const char* name;
    std::string read;       // the line in the file, without its line end
    const char* new_entry;  // the entry it is changed to, or nullptr
    std::string written;    // the line Save writes for it
};

// The "out of range" rows show the widths of the fields: 40000 comes out as -25536, which is 40000
// less 65536, while 70000 survives in the sixth number. Numbers that are missing become 0, and
// anything after the eighth is dropped.
TEST(WriterCore, EachUnitLineIsWrittenAsReadOrAsItsFieldsFormatted) {
    const UnitLineCase cases[] = {
        {"unchanged", "1 1.4.1 32 1 8 1 7 1 15 14", nullptr, "1 1.4.1 32 1 8 1 7 1 15 14"},
        {"zeros", "1 1.4.2 0 0 0 0 0 0 0 0", nullptr, "1 1.4.2 0 0 0 0 0 0 0 0"},
        {"8-bit", "1 \xe9t\xe9.\xff 1 2 3 4 5 6 7 8", nullptr, "1 \xe9t\xe9.\xff 1 2 3 4 5 6 7 8"},
        {"ten characters", "1 1234567890 1 2 3 4 5 6 7 8", nullptr, "1 1234567890 1 2 3 4 5 6 7 8"},
        {"long identifier", "1 a.very.long.identifier.1 99 10 3 4 5 63 98 97", nullptr,
         "1 a.very.long.identifier.1 99 10 3 4 5 63 98 97"},
        {"comma in identifier", "1 1,2 1 2 3 4 5 6 7 8", nullptr, "1 1,2 1 2 3 4 5 6 7 8"},
        {"four digits", "1 1.5 9999 1000 0 0 0 9999 9999 9999", nullptr, "1 1.5 9999 1000 0 0 0 9999 9999 9999"},
        {"five digits", "1 1.6 10000 32767 0 0 0 2147483647 0 32767", nullptr,
         "1 1.6 10000 32767 0 0 0 2147483647 0 32767"},
        {"negative", "1 1.7 -1 2 -32768 4 5 -6 7 -8", nullptr, "1 1.7 -1 2 -32768 4 5 -6 7 -8"},
        {"odd spacing", "1  1.8   1\t2 3 4  5 6 7 8 ", nullptr, "1 1.8 1 2 3 4 5 6 7 8"},
        {"leading zeros, octal", "1 1.9 01 002 3 4 5 06 7 010", nullptr, "1 1.9 1 2 3 4 5 6 7 8"},
        {"out of range", "1 1.10 1 2 3 4 5 70000 40000 8", nullptr, "1 1.10 1 2 3 4 5 70000 -25536 8"},
        {"number after the last", "1 1.11 1 2 3 4 5 6 7 8 9", nullptr, "1 1.11 1 2 3 4 5 6 7 8"},
        {"missing numbers", "1 1.12 1 2", nullptr, "1 1.12 1 2 0 0 0 0 0 0"},
        {"changed", "1 1.13 1 2 3 4 5 6 7 8", "1.13       09 02 03 04 05 77,88 1234", "1 1.13 9 2 3 4 5 1234 77 88"},
        {"changed, short padding", "1 1.14 1 2 3 4 5 6 7 8", "1.14 01 02 03 04 05 06,07 08",
         "1 1.14 1 2 3 4 5 8 6 7"},
        {"changed, bare numbers", "1 1.15 1 2 3 4 5 6 7 8", "1.15       1 2 3 4 5 6,7 8", "1 1.15 1 2 3 4 5 8 6 7"},
        {"changed, tab", "1 1.16 1 2 3 4 5 6 7 8", "1.16\t      01 02 03 04 05 06,07 08", "1 1.16 1 2 3 4 5 8 6 7"},
        {"changed, text after", "1 1.17 1 2 3 4 5 6 7 8", "1.17       01 02 03 04 05 06,07 08 x",
         "1 1.17 1 2 3 4 5 8 6 7"},
        {"changed, out of range", "1 1.18 1 2 3 4 5 6 7 8", "1.18       40000 02 03 04 05 06,07 08",
         "1 1.18 -25536 2 3 4 5 8 6 7"},
        {"changed, zeros before", "1 1.19 1 2 3 4 5 6 7 8", "1.19       007 02 03 04 05 06,07 0",
         "1 1.19 7 2 3 4 5 0 6 7"},
    };
    for (const UnitLineCase& c : cases) {
        scn::Document d;
        ScnDefaults(d.scn_file);
        // Plain LF is enough here, because the core works on lines and StringSink receives them
        // with LF ends.
        const std::string old = kScnHeader + c.read + "\n";
        pf::TextReader r;
        r.open_memory(old);
        scn::SourceOf<pf::TextReader> in(r);
        ASSERT_EQ(scn::ReadScenario(in, d), scn::ReadResult::Ok) << c.name;
        ASSERT_EQ(d.units.size(), 1) << c.name;
        if (c.new_entry)
            scn::DocReplace(d, scn::List::Units, 0, c.new_entry);
        // ReadScenario has used up the first reader, and the writer has to go through the old file
        // from its start, so the same text is opened again.
        pf::TextReader again;
        again.open_memory(old);
        scn::SourceOf<pf::TextReader> old_lines(again);
        scn::StringSink out;
        ASSERT_EQ(scn::WriteScenario(d, &old_lines, out), scn::WriteResult::Ok) << c.name;
        // The header is already in the form Save writes and has not changed, so it takes up the
        // same number of bytes in the output and the unit line starts right after it.
        const std::size_t at = kScnHeader.size();
        EXPECT_EQ(out.out.substr(at, out.out.find('\n', at) - at), c.written) << c.name;
        // The line the entry's parsed fields give.
        UNITREC u{};
        // Parses the entry as it stands after any change. Whichever way the writer chose to
        // produce the line, formatting these fields has to give the same text.
        ParseUnitEntry(d.units.at(0), u);
        std::string formatted;
        scn::AppendUnitLine(formatted, u);
        EXPECT_EQ(formatted, c.written + "\n") << c.name;
    }
}

} // namespace
