// Choosing an element of the Order of Battle list, Add Unit, the side
// buttons and Change OOB, through the main window's commands.
#include "harness.h"

#include "editor/files.h"
#include "editor/oob_select.h"
#include "scenario/entries.h"
#include "editor/mainview.h"
#include "editor/state.h"
#include "scenario/scnfile.h"
#include "os/textfile.h"

#include <fstream>

namespace {

// Tests below count on its layout: six entries on side 1, with S, L, word and A lines at indexes
// 3, 2, 1 and 0, and 2.1 at index 1 of side 2.
const char* const kWorked = QM_TEST_DATA "/oob_worked.oob";
constexpr int kAddUnit = 120;
constexpr int kChangeOob = 2191;

// Runs the editor headless on the worked order of battle. The helpers queue a user action and then
// Pump, so the command has been handled by the time they return.
class OobSelect : public Harness {
protected:
    void SetUp() override
    {
        Harness::SetUp();
        // Written before Start, because the run takes its folder and order of battle from these
        // settings.
        std::ofstream(ini) << "[QMW]\ndir=" << dir.string() << "\noob=" << kWorked << "\n";
        Start();
        // A wrong count here is fatal and skips the test body, so later indexes cannot point into
        // a list of another shape.
        ASSERT_EQ(pf::lb_count(Cur().hwndMain, kIdOob), 6);
    }
    // Writes an order-of-battle file into the scratch folder.
    std::string Oob(const std::string& name, const std::string& text)
    {
        const std::string path = (dir / name).string();
        // Binary mode keeps each newline a single byte. The temporary stream closes at the end of
        // the statement, so the file is complete before its path is handed out.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Texts in the order the list shows them, which is sorted and not the order of adding. An
    // empty list gives an empty vector.
    std::vector<std::string> Units() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < pf::lb_count(Cur().hwndMain, kIdUnits); ++i)
            out.push_back(ListText(kIdUnits, i));
        return out;
    }
    void Choose(int index)
    {
        hl.select(kTmplMain, kIdOob, index);
        Pump();
    }
    void AddUnit()
    {
        hl.click(kTmplMain, kAddUnit);
        Pump();
    }
};

// Choosing an entry sets the current id, type and strength, and Add Unit formats its line from
// those three. Entry 0 is 58 characters long, so its tail from position 54 has four. Strength 61
// is the code of the third one, 109 ('m'), less 48. Entry 1 ends at 54, has no tail, and so gets
// type W and strength 0.
TEST_F(OobSelect, AddUnitFromEachKindOfEntry)
{
    struct Row {
        int index;
        std::size_t length;
        const char* unit;
        char type;
        int st;
        const char* added;
    } rows[] = {
        {3, 67, "1.1.1.1", 'S', 4, "1.1.1.1    00 00 04 00 00 00,00 00"},
        {2, 61, "1.1.1", 'L', 3, "1.1.1      00 00 03 00 00 00,00 00"},
        {1, 54, "1.1", 'W', 0, "1.1        00 00 00 00 00 00,00 00"},
        {0, 58, "1", 'A', 61, "1          00 00 61 00 00 00,00 00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.unit);
        EXPECT_EQ(ListText(kIdOob, r.index).size(), r.length);
        Choose(r.index);
        EXPECT_EQ(Cur().curr_oob_unit, r.unit);
        EXPECT_EQ(Cur().curr_oob_type, r.type);
        EXPECT_EQ(Cur().curr_oob_st, r.st);
        // Emptied so that the next addition stands alone and its index is 0 in each round.
        pf::lb_clear(Cur().hwndMain, kIdUnits);
        AddUnit();
        EXPECT_EQ(Units(), std::vector<std::string>{r.added});
        EXPECT_EQ(pf::lb_selected(Cur().hwndMain, kIdUnits), 0); // the unit added
        EXPECT_EQ(pf::lb_selected(Cur().hwndMain, kIdOob), r.index); // the choice stays
    }
}

// A tail needs three characters to be read: "abc" gives 'a' and 99 - 48 = 51, while "ab" falls
// back to W and 0. The difference is not clamped, so a space gives 32 - 48 = -16. Byte E9 counts
// as a signed char, -23, and gives -71.
TEST_F(OobSelect, TypeAndStrengthComeFromTheTailsFirstAndThirdCharacters)
{
    // Word lines put their tail at position 54: "Union " then the tail.
    struct Row {
        const char* tail;
        std::size_t length;
        char type;
        int st;
        const char* added;
    } rows[] = {
        {"abc", 57, 'a', 'c' - 48, "1          00 00 51 00 00 00,00 00"},
        {"ab", 56, 'W', 0, "1          00 00 00 00 00 00,00 00"},
        {"xy z", 58, 'x', -16, "1          00 00 -16 00 00 00,00 00"},
        {"ab\xE9", 57, 'a', -23 - 48, "1          00 00 -71 00 00 00,00 00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tail);
        // Setting the name alone leaves the old listing in place; the click on the side button
        // lists the new file. The "H" line comes before the side and gives no entry, so Union is
        // entry 0.
        Cur().File_OOB = Oob("tail.oob", std::string("H\nUnion ") + r.tail + "\n");
        hl.click(kTmplMain, kIdUnion);
        Pump();
        // Checks that the tail really starts at 54, for example 54 + 3 = 57, before the type and
        // strength taken from it are judged.
        ASSERT_EQ(ListText(kIdOob, 0).size(), r.length);
        Choose(0);
        EXPECT_EQ(Cur().curr_oob_type, r.type);
        EXPECT_EQ(Cur().curr_oob_st, r.st);
        pf::lb_clear(Cur().hwndMain, kIdUnits);
        AddUnit();
        EXPECT_EQ(Units(), std::vector<std::string>{r.added});
    }
}

TEST_F(OobSelect, NothingIsAddedBeforeAnElementIsChosen)
{
    // A blank type is the mark for no element chosen, and Add Unit then adds nothing.
    EXPECT_EQ(Cur().curr_oob_type, ' '); // start-up listed side 1
    AddUnit();
    EXPECT_TRUE(Units().empty());
}

TEST_F(OobSelect, SideButtonEndsTheChoice)
{
    Choose(3);
    hl.click(kTmplMain, kIdRebs);
    Pump();
    EXPECT_EQ(Cur().curr_oob_unit, "1.1.1.1"); // kept, but no longer chosen
    // The type alone tells whether a choice stands: id and strength keep their old values, yet Add
    // Unit does nothing until another element is chosen.
    EXPECT_EQ(Cur().curr_oob_type, ' ');
    EXPECT_EQ(Cur().curr_oob_st, 4);
    AddUnit();
    EXPECT_TRUE(Units().empty());
    Choose(1);
    AddUnit();
    EXPECT_EQ(Units(), std::vector<std::string>{"2.1        00 00 00 00 00 00,00 00"});
}

// The double click both chooses the element and adds it, so the Add Unit after it works on the
// same choice. Equal lines are kept, not merged.
TEST_F(OobSelect, DoubleClickAddsOneUnitAndAddTwiceAddsTwo)
{
    hl.double_click(kTmplMain, kIdOob, 2);
    Pump();
    EXPECT_EQ(Units(), std::vector<std::string>{"1.1.1      00 00 03 00 00 00,00 00"});
    AddUnit();
    EXPECT_EQ(Units(), std::vector<std::string>(2, "1.1.1      00 00 03 00 00 00,00 00"));
    // The Units list keeps text order, not the order of adding.
    Choose(0);
    AddUnit();
    // Comes first because the two texts differ at their second character, where a space (32) sorts
    // before a full stop (46).
    EXPECT_EQ(Units().front(), "1          00 00 61 00 00 00,00 00");
}

TEST_F(OobSelect, ChangeOobListsTheNewUnionSideAndKeepsTheChoice)
{
    Choose(3);
    hl.click(kTmplMain, kIdRebs);
    Pump();
    Choose(1); // 2.1 of the old file
    Oob("other.oob", "H\nUnion Reserve\nBegin\n B Guard\nEnd\nRebs\n");
    const std::string cwd = pf::current_dir();
    // Makes the bare name "other.oob" resolve in the scratch folder at the moment it is chosen.
    ASSERT_TRUE(pf::change_dir(dir.string()));
    const std::string other = "other.oob";
    hl.answer_file(other);
    hl.menu(kTmplMain, kChangeOob);
    Pump();
    // Fatal, because the next line takes the first request by index; the filter count below is
    // fatal for the same reason.
    ASSERT_EQ(hl.file_requests.size(), 1u);
    const pf::FileRequest& req = hl.file_requests[0];
    EXPECT_FALSE(req.save);
    EXPECT_TRUE(req.must_exist);
    EXPECT_EQ(req.proposed, kWorked);
    ASSERT_EQ(req.filters.size(), 2u);
    EXPECT_EQ(req.filters[0].description, "Order Of Battle");
    EXPECT_EQ(req.filters[0].pattern, "*.OOB");
    EXPECT_EQ(req.filters[1].description, "All Files");
    EXPECT_EQ(req.filters[1].pattern, "*.*");
    EXPECT_EQ(req.filter_index, 0);

    EXPECT_EQ(Cur().File_OOB, other);
    // Side 2 was showing and has one line in the new file, so a count of 2 proves that the listing
    // went back to side 1: "1" and "1.1".
    EXPECT_EQ(pf::lb_count(Cur().hwndMain, kIdOob), 2); // the Union side of the new file
    EXPECT_EQ(ListText(kIdOob, 1).substr(0, 4), "1.1 ");
    // The side listed is the side checked.
    EXPECT_TRUE(pf::is_checked(Cur().hwndMain, kIdUnion));
    EXPECT_FALSE(pf::is_checked(Cur().hwndMain, kIdRebs));
    // Unlike a side button, Change OOB leaves the type set, so 2.1 from the old file can still be
    // added although the new listing does not hold it.
    AddUnit();
    EXPECT_EQ(Units(), std::vector<std::string>{"2.1        00 00 00 00 00 00,00 00"});
    EXPECT_TRUE(hl.boxes.empty());
    // The name was made absolute when chosen: another working folder (as
    // Open makes) still lists the same file, and the setting keeps the text.
    pf::change_dir(cwd);
    hl.click(kTmplMain, kIdRebs);
    Pump();
    EXPECT_EQ(pf::lb_count(Cur().hwndMain, kIdOob), 1);
    EXPECT_EQ(ListText(kIdOob, 0).substr(0, 2), "2 ");
    EXPECT_TRUE(hl.boxes.empty());
    EXPECT_EQ(Cur().File_OOB, other);
    // File_OOB keeps the text as it was chosen, while OobPath gives the full path that was fixed
    // at that time.
    EXPECT_EQ(OobPath(Cur()), (dir / "other.oob").string());
}

TEST_F(OobSelect, CancelledChangeOobChangesNothing)
{
    Choose(2);
    hl.answer_file(std::nullopt);
    hl.menu(kTmplMain, kChangeOob);
    Pump();
    // Shows that the dialog did open, so the unchanged state below comes from the cancel and not
    // from a command that was missed.
    EXPECT_EQ(hl.file_requests.size(), 1u);
    EXPECT_EQ(Cur().File_OOB, kWorked);
    EXPECT_EQ(pf::lb_count(Cur().hwndMain, kIdOob), 6);
    EXPECT_EQ(Cur().curr_oob_unit, "1.1.1");
    AddUnit();
    EXPECT_EQ(Units().size(), 1u);
}

TEST(OobUnitEntry, IsTheUnitEntryOfTheSameFields)
{
    // Beyond plain values these cover the negative strengths a tail can give and 123, which is
    // wider than the usual two digits.
    for (int st : {0, 4, 61, -16, -71, 123}) {
        // Short ids are padded to 11 characters in the entry; "1.10.10.10.10" has 13 and tests an
        // id that overruns that column.
        for (const char* id : {"1", "1.1.1.1", "1.2.3.4.10", "1.10.10.10.10"}) {
            // Zeroed so that the fields not set here print as the zeros OobUnitEntry writes.
            UNITREC u{};
            u.name = id;
            u.st = static_cast<std::int16_t>(st);
            EXPECT_EQ(OobUnitEntry(id, st), FormatUnitEntry(u)) << id << " " << st;
        }
    }
}

} // namespace
