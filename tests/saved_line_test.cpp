// Save never writes a line of the known sections that the reader would read
// back as two: such a Save writes nothing and names the entry; member lines
// keep the form they were read in when they did not begin with two blanks.
#include "scn_fixture.h"
#include "support/scn_text.h"

#include "scenario/saved_line.h"

#include <functional>

using qmtest::kScnHeader;
using scntest::crlf;
using scntest::ScnTest;
using scntest::slurp;
using scntest::spit;

namespace {

const std::string kTrail = "7 1 1 1 0\n0\nSECTION\n";

class SavedLineTest : public ScnTest {
protected:
    void open(const std::string& bytes) {
        spit(path("a.scn"), bytes);
        ASSERT_EQ(OnOpenFile(win, path("a.scn").c_str()), 1);
        hl.boxes.clear();
    }
    // Save refused: the file, the state and the folder are as they were, and
    // the user was told `message`.
    void expect_refused(int save_as, const std::string& message) {
        const std::string before = slurp(path("a.scn"));
        EXPECT_EQ(OnSaveFile(win, save_as), 0);
        ASSERT_EQ(hl.boxes.size(), 1u);
        EXPECT_EQ(hl.boxes[0].text, message);
        EXPECT_EQ(hl.boxes[0].caption, "Quillmoor");
        EXPECT_EQ(slurp(path("a.scn")), before);
        EXPECT_EQ(Cur().szScnFile, path("a.scn"));
        EXPECT_EQ(Cur().ScnFileOpen, 1);
        EXPECT_EQ(strays({"a.scn"}), std::vector<std::string>{});
        EXPECT_NE(hl.cursors.back(), pf::Cursor::Wait);
        hl.boxes.clear();
    }
    std::string save() {
        EXPECT_EQ(OnSaveFile(win, 0), 1);
        EXPECT_TRUE(hl.boxes.empty()) << hl.boxes[0].text;
        return slurp(path("a.scn"));
    }
};

// The sample with line 10 made a unit of an 81-character identifier: the
// line is valid (83 characters), but the one Save builds from it is 99.
TEST_F(SavedLineTest, LongIdentifierInTheSampleRefusesSaveAndSaveAs) {
    std::string sample = slurp(QM_EXAMPLES "/sample.scn");
    std::size_t line10 = 0;
    for (int i = 0; i < 9; ++i) line10 = sample.find('\n', line10) + 1;
    const std::string id = "1.4.1." + std::string(75, '9');
    sample.replace(line10, sample.find('\r', line10) - line10, "1 " + id);
    open(sample);
    const std::string message = "Could not save: the line of unit 1.4.1.9999999999... would be longer "
                                "than 98 characters, which is read back as two lines.";
    expect_refused(0, message);
    hl.answer_file(path("b.scn"));
    expect_refused(1, message);
    EXPECT_FALSE(std::filesystem::exists(path("b.scn")));
    // With the unit gone, Save works again.
    const std::vector<std::string> all = units();
    auto it = std::find_if(all.begin(), all.end(), [&](const std::string& e) { return e.starts_with(id); });
    ASSERT_NE(it, all.end());
    pf::lb_delete(win, kIdUnits, static_cast<int>(it - all.begin()));
    EXPECT_EQ(save().find(id), std::string::npos);
}

TEST_F(SavedLineTest, LinesUpToNinetyEightCharactersAreWritten) {
    struct Case {
        std::string entry;
        std::size_t length; // of the unit line Save builds
    };
    // The widest numbers: the line is the identifier and 63 characters.
    const std::string widest = " -32768 -32768 -32768 -32768 -32768 -32768,-32768 -2147483648";
    const Case cases[] = {
        {std::string(35, 'a') + widest, 98},
        {std::string(36, 'a') + widest, 99},
        {std::string(78, 'b') + " 01 02 03 04 05 07,08 06", 96},
        {std::string(80, 'b') + " 01 02 03 04 05 07,08 06", 98},
        {std::string(81, 'b') + " 01 02 03 04 05 07,08 06", 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(scn::UnitLineLength(c.entry), c.length);
        EXPECT_EQ(scn::UnitLineFits(c.entry), c.length <= 98);
        open(crlf(kScnHeader + kTrail));
        pf::lb_append(win, kIdUnits, c.entry);
        if (c.length <= 98) {
            const std::string saved = save();
            const std::size_t at = crlf(kScnHeader).size();
            EXPECT_EQ(saved.find("\r\n", at) - at, c.length);
        } else {
            expect_refused(0, "Could not save: the line of unit " + std::string(16, c.entry[0]) +
                                  "... would be longer than 98 characters, which is read back as two lines.");
        }
    }
}

TEST_F(SavedLineTest, LongMemberLineIsNamed) {
    // Two blanks and a 96-character identifier: the member entry is two
    // blanks and the identifier, which Save writes after two more.
    const std::string id = "3." + std::string(94, '7');
    open(crlf(kScnHeader + "2 1863 7 2 14 30 1 12 40 1 0\n  " + id + "\n" + kTrail));
    expect_refused(0, "Could not save: the line of reserve member 3." + std::string(14, '7') +
                          "... would be longer than 98 characters, which is read back as two lines.");
}

TEST_F(SavedLineTest, WriterWritesNothingAndNamesTheEntry) {
    scn::Document d;
    ScnDefaults(d.scn_file);
    scn::DocAdd(d, scn::List::Units, "1.1        01 01 01 01 01 01,01 00");
    scn::DocAdd(d, scn::List::Reserves, "07/01/1863 08:00 0,0 0 1 0");
    scn::DocAdd(d, scn::List::Reserves, "  " + std::string(97, 'm'));
    scn::StringSink out;
    scn::LongLine why;
    EXPECT_EQ(scn::WriteScenario(d, nullptr, out, &why), scn::WriteResult::LongLine);
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(why.list, scn::List::Reserves);
    EXPECT_EQ(why.index, 1);
    EXPECT_EQ(why.length, 101u);
    EXPECT_EQ(why.name, std::string(97, 'm'));
}

// A member line is written back as it was read when it did not begin with
// two blanks; in the editor's form (four blanks) otherwise, or once its
// entry changed.
TEST_F(SavedLineTest, MemberLinesKeepTheFormTheyWereReadIn) {
    struct Case {
        const char* read;
        const char* written;
    };
    const Case cases[] = {
        {"    3.1", "    3.1"},   {"  3.1", "    3.1"},   {"   3.1", "   3.1"},
        {" 3.1", " 3.1"},         {"\t3.1", "\t3.1"},     {"xx3.1", "xx3.1"},
        {"ab  3.1", "ab  3.1"},   {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        const std::string file = crlf(kScnHeader + "2 1863 7 2 14 30 1 12 40 1 0\n" + c.read + "\n" + kTrail);
        open(file);
        const std::string want = crlf(kScnHeader + "2 1863 7 2 14 30 1 12 40 1 0\n" + c.written + "\n" + kTrail);
        EXPECT_EQ(save(), want);
        EXPECT_EQ(save(), want);
    }
    open(crlf(kScnHeader + "2 1863 7 2 14 30 1 12 40 1 0\n 3.1\n" + kTrail));
    scn::DocReplace(Cur().doc, scn::List::Reserves, 1, "  3.2");
    EXPECT_EQ(save(), crlf(kScnHeader + "2 1863 7 2 14 30 1 12 40 1 0\n    3.2\n" + kTrail));
}

// A member line of 98 characters that does not begin with two blanks stays
// as it is, so no Save grows the group.
TEST_F(SavedLineTest, NinetyEightCharacterMemberLineDoesNotGrow) {
    const std::string member = " " + std::string(97, '5');
    const std::string file = crlf(kScnHeader + "2 1863 7 2 14 30 1 12 40 2 0\n" + member + "\n    3.2\n" + kTrail);
    open(file);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(save(), file);
    open(file);
    EXPECT_EQ(reserves().size(), 3u);
}

} // namespace
