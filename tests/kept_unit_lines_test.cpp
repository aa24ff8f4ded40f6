// Unit lines kept as read: the entry a line in Save's form gives, and a save
// from the kept lines, which must write what Open and Save write.
#include "scenario/kept_unit_lines.h"

#include "scenario/document.h"
#include "scenario/entries.h"
#include "scenario/file_io.h"
#include "scenario/lines.h"
#include "scenario/scnfile.h"
#include "support/files.h"
#include "support/scn_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qmtest::kScnHeader;

struct LineCase {
    const char* line;
    bool save_form;
};

// A line in Save's form gives the entry the reader makes of it, and that
// entry gives the line again; a line in any other form is left to the
// reader and the writer.
TEST(KeptUnitLines, ALineInSaveFormGivesTheReadersEntryAndComesBackAsItWas) {
    const LineCase cases[] = {
        {"1 1.2.3 1 2 5 3 4 12 87 19", true},
        {"1 a 0 0 0 0 0 0 0 0", true},
        {"1 abcdefghij 1 2 3 4 5 6 7 8", true},        // ten characters: no padding
        {"1 1.2.3.4.5.6.7.8.9 10 20 30 40 50 60 70 80", true},
        {"1 Z 32767 0 0 0 0 2147483647 32767 0", true}, // the largest values the fields keep
        {"1 \xe9t\xe9 1 1 1 1 1 1 1 1", true},          // bytes above 127 in the identifier
        {"1 x 01 2 3 4 5 6 7 8", false},                // "%i" reads a leading zero as octal
        {"1 x 32768 2 3 4 5 6 7 8", false},             // wraps in its 16 bits
        {"1 x 1 2 3 4 5 2147483648 7 8", false},
        {"1 x -1 2 3 4 5 6 7 8", false},
        {"1 x +1 2 3 4 5 6 7 8", false},
        {"1 x 0x1 2 3 4 5 6 7 8", false},
        {"1 x 1  2 3 4 5 6 7 8", false},                // two blanks
        {"1 x 1\t2 3 4 5 6 7 8", false},
        {"1 x 1 2 3 4 5 6 7 8 ", false},                // a blank after the last
        {"1 x 1 2 3 4 5 6 7 8 9", false},               // a number Save drops
        {"1 x 1 2 3 4 5 6 7", false},                   // a field missing
        {"1  1 2 3 4 5 6 7 8", false},                  // no identifier
        {"1 x\x01y 1 2 3 4 5 6 7 8", false},            // a control byte
        {"1 x\r 1 2 3 4 5 6 7 8", false},
        {"1x 1 2 3 4 5 6 7 8", false},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string entry = scn::EntryOfUnitLine(c.line);
        if (!c.save_form) {
            EXPECT_EQ(entry, "");
            continue;
        }
        UNITREC u{};
        scn::ScanUnitLine(std::string_view(c.line).substr(2), u);
        EXPECT_EQ(entry, FormatUnitEntry(u));
        UNITREC back{};
        ParseUnitEntry(entry, back);
        std::string line;
        scn::AppendUnitLine(line, back);
        EXPECT_EQ(line, std::string(c.line) + "\n");
    }
    const std::string longest = "1 " + std::string(72, 'n') + " 10 20 30 40 50 60 70 80";
    ASSERT_EQ(longest.size(), 98u);
    EXPECT_NE(scn::EntryOfUnitLine(longest), "");
    EXPECT_EQ(scn::EntryOfUnitLine("1 n" + longest.substr(2)), ""); // 99: the reader splits it
}

struct FileCase {
    const char* name;
    std::string file;
    bool kept; // whether its unit lines can be kept
};

// What a save gives: its bytes, or why nothing was written.
struct Outcome {
    std::string bytes, error;
    bool operator==(const Outcome&) const = default;
};

class KeptSave : public ::testing::TestWithParam<FileCase> {
protected:
    // Open and Save as the editor's file service does them.
    Outcome open_and_save(const std::string& out) {
        scn::Document d;
        ScnDefaults(d.scn_file);
        const scn::OpenReport r = scn::OpenScenario(in, d, scn::Voice::Console);
        EXPECT_TRUE(r.opened()) << r.error;
        scn::DocSetFile(d, in, 1, d.szDir, {}, r.stamp);
        return save(d, out, nullptr);
    }
    // The same with the unit lines kept as read.
    Outcome keep_and_save(const std::string& out, bool& kept) {
        scn::Document d;
        ScnDefaults(d.scn_file);
        scn::KeptUnitLines k;
        const scn::OpenReport r = scn::OpenScenarioKeepingUnits(in, d, scn::Voice::Console, k);
        EXPECT_TRUE(r.opened()) << r.error;
        kept = k.kept;
        if (k.kept) {
            EXPECT_EQ(d.units.size(), 0);
        }
        scn::DocSetFile(d, in, 1, d.szDir, {}, r.stamp);
        return save(d, out, &k);
    }
    Outcome save(const scn::Document& d, const std::string& out, const scn::KeptUnitLines* k) {
        scn::SaveRequest q;
        q.target = out;
        q.kept = k;
        const scn::SaveReport r = scn::SaveScenario(d, q, scn::Voice::Console);
        return {r.written ? qmtest::ReadBytes(out) : "", r.error};
    }
    qmtest::ScratchDir dir{"qm-kept"};
    std::string in = dir.str() + "/in.scn";
};

TEST_P(KeptSave, WritesWhatOpenAndSaveWrite) {
    const FileCase& c = GetParam();
    qmtest::WriteBytes(in, c.file);
    bool kept = false;
    const Outcome general = open_and_save(dir.str() + "/general.scn");
    const Outcome from_kept = keep_and_save(dir.str() + "/kept.scn", kept);
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(from_kept, general) << from_kept.bytes;
}

const std::string kLater = "2 1863 7 2 14 30 1 12 40 2 0\n    2.1.1\n 2.1.2\n7 20 15 100 0\n0\n0\nLATER 1 2 3\nno line end";

// Units whose entries sort otherwise than their lines: letters without
// regard to case, equal entries in file order, numbers padded to two
// digits, identifiers that share their first sixteen bytes.
const std::string kSorting = kScnHeader +
                             "1 b.1 1 2 5 3 4 0 12 34\n"
                             "1 A.1 1 2 5 3 4 0 12 34\n"
                             "1 a.1 1 2 5 3 4 0 12 34\n"
                             "1 a 10 2 5 3 4 0 1 1\n"
                             "1 a 9 2 5 3 4 0 1 1\n"
                             "1 a! 1 1 1 1 1 1 1 1\n"
                             "1 a\xe9 1 1 1 1 1 1 1 1\n"
                             "1 abcdefghijk 0 0 0 0 0 0 0 0\n"
                             "1 abcdefghij 1 1 1 1 1 1 1 1\n"
                             "1 1.2.3.4.5.6.7.8.9 1 2 3 4 5 6 7 9\n"
                             "1 1.2.3.4.5.6.7.8.9 1 2 3 4 5 6 7 8\n"
                             "1 1.2.3.4.5.6.7.8.X 1 2 3 4 5 6 7 8\n"
                             "1 1.2.3.4.5.6.7.8.x 1 2 3 4 5 6 7 8\n"
                             "1 Z 32767 0 0 0 0 2147483647 32767 0\n" +
                             kLater;

// Many units, in several parts and runs, with entries equal but for case
// spread over the whole section.
std::string many_units() {
    std::string f = qmtest::Crlf(kScnHeader);
    for (int i = 0; i < 200000; ++i) {
        const int n = i % 7001;
        f += std::string("1 ") + (i / 7001 % 2 ? "U." : "u.") + std::to_string(n) + " 1 2 " +
             std::to_string(n % 13) + " 3 4 " + std::to_string(n % 3) + " 5 6\r\n";
    }
    return f + qmtest::Crlf(kLater);
}

INSTANTIATE_TEST_SUITE_P(
    Files, KeptSave,
    ::testing::Values(
        FileCase{"Sorting", kSorting, true},
        FileCase{"SortingWithCrLf", qmtest::Crlf(kSorting), true},
        FileCase{"ManyUnits", many_units(), true},
        FileCase{"NoUnits", kScnHeader + kLater, true},
        FileCase{"HeaderOnly", kScnHeader, true},
        FileCase{"LastUnitLineWithoutLineEnd", kScnHeader + "1 b 1 1 1 1 1 1 1 1\n1 a 1 1 1 1 1 1 1 1", true},
        FileCase{"LinesAfterTheUnitsInNoGroup", kScnHeader + "1 b 1 1 1 1 1 1 1 1\n  orphan\n" + kLater, true},
        FileCase{"ALeadingZero", kScnHeader + "1 b 1 1 1 1 1 1 1 1\n1 a 01 1 1 1 1 1 1 1\n" + kLater, false},
        FileCase{"ANegativeNumber", kScnHeader + "1 a -1 1 1 1 1 1 1 1\n" + kLater, false},
        FileCase{"ANumberSaveDrops", kScnHeader + "1 a 1 1 1 1 1 1 1 1 9\n" + kLater, false},
        FileCase{"AUnitLineTheReaderSplits", kScnHeader + "1 " + std::string(100, 'n') + " 1 1 1 1 1 1 1 1\n" + kLater,
                 false},
        FileCase{"AHeaderLineTheReaderSplits", "1\n" + std::string(120, 't') + kScnHeader.substr(11) + kLater,
                 false},
        FileCase{"FewerThanNineLines", "1\nTitle\n1863 7 1 8 0 0 0 1 8\n", false},
        FileCase{"ALoneCrInAUnitLine", kScnHeader + "1 a 1 1 1 1 1 1 1 1\r\r\n" + kLater, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
