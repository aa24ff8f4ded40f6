// The reader and writer over a document in memory, with no window: what the
// reader notes for checks, and a file read and written back byte for byte.
#include "os/textfile.h"
#include "scenario/document.h"
#include "scenario/reader.h"
#include "scenario/writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

scn::Document Read(const std::string& bytes) {
    scn::Document d;
    ScnDefaults(d.scn_file);
    pf::TextReader r;
    r.open_memory(bytes);
    scn::SourceOf<pf::TextReader> in(r);
    EXPECT_EQ(scn::ReadScenario(in, d), scn::ReadResult::Ok);
    return d;
}

const std::string kHeader = "1\nA title\n1863 7 1 8 0 0 0 1 8\n10 20 30\n10 20 30\n200 300 400 500\n"
                            "0 0 0\n0 0\n0 0 0 0 0 0\n";

TEST(DocumentReader, NotesWhereEachEntryCameFrom) {
    const std::string file = kHeader + "1 1.2 0 0 0 0 0 0 0 0\n1 1.1 0 0 0 0 0 0 0 0\n" +
                             "2 1863 7 1 9 0 0 3 4 1 0\n  2.1\n7 1 2 3 0\n7 4 5 6 1\nrest\n";
    scn::Document d = Read(file);
    ASSERT_EQ(d.units.size(), 2);
    EXPECT_EQ(d.units.at(0).substr(0, 3), "1.1"); // sorted
    EXPECT_EQ(d.notes.line_of(d.units.tag(0)), 11);
    EXPECT_EQ(d.notes.line_of(d.units.tag(1)), 10);
    ASSERT_EQ(d.reserves.size(), 2);
    EXPECT_EQ(d.notes.line_of(d.reserves.tag(0)), 12);
    EXPECT_EQ(d.notes.line_of(d.reserves.tag(1)), 13);
    EXPECT_EQ(d.notes.objective_run, 2);
    EXPECT_EQ(d.notes.objective_lines, (std::vector<int>{14, 15}));
    EXPECT_TRUE(d.notes.header_complete);
    EXPECT_EQ(d.notes.title_length, 7u);
    EXPECT_TRUE(d.notes.split_lines.empty());
}

// A Units section long enough to be sorted in several pieces and merged in
// several parts, of names that are equal, or equal but for case, far apart
// in the file (a few names, or thousands): the list holds each entry once,
// in the order of one stable sort of the whole section, and each entry
// names its own file line.
void ExpectOneStableSort(const std::function<std::string(unsigned)>& name_of) {
    struct Unit {
        std::string entry;
        int line;
    };
    std::vector<Unit> units;
    std::string file = kHeader;
    unsigned pick = 7;
    for (int i = 0; i < 100000; ++i) {
        pick = pick * 1103515245u + 12345u;
        const std::string name = name_of(pick >> 8);
        const int dir = static_cast<int>(pick >> 24) % 3;
        file += "1 " + name + " " + std::to_string(dir) + " 2 3 4 5 6 7 8\n";
        char entry[64];
        std::snprintf(entry, sizeof entry, "%-10s %02d 02 03 04 05 07,08 06", name.c_str(), dir);
        units.push_back({entry, 10 + i});
    }
    std::stable_sort(units.begin(), units.end(),
                     [](const Unit& a, const Unit& b) { return pf::compare_nocase(a.entry, b.entry) < 0; });
    scn::Document d = Read(file);
    ASSERT_EQ(d.units.size(), static_cast<int>(units.size()));
    int wrong = 0;
    d.units.each([&](int i, std::string_view entry, std::uint64_t tag) {
        if (entry != units[i].entry || d.notes.line_of(tag) != units[i].line)
            if (++wrong == 1)
                ADD_FAILURE() << "entry " << i << " is \"" << entry << "\" of line " << d.notes.line_of(tag)
                              << ", not \"" << units[i].entry << "\" of line " << units[i].line;
    });
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(d.next_id, d.notes.first_id + units.size());
}

TEST(DocumentReader, LongUnitSectionSortsAsOneList) {
    const char* names[] = {"ab.1", "AB.1", "aB.2", "x.10", "X.9", "1.1.1.1.1.1.1.1.a", "1.1.1.1.1.1.1.1.B"};
    ExpectOneStableSort([&](unsigned pick) { return std::string(names[(pick >> 8) % 7]); });
    // Thousands of names, each in two cases, some sharing their first
    // sixteen characters.
    ExpectOneStableSort([](unsigned pick) {
        const std::string n = std::to_string(pick % 4000);
        return (pick & 1 ? "u.1.2.3.4.5.6.7." : "U.") + n + (pick & 2 ? "a" : "A");
    });
}

TEST(DocumentReader, NotesLongTitlesSplitLinesAndNumberlessHeaderLines) {
    const std::string title(85, 't');
    const std::string unit = "1 1." + std::string(100, '9') + " 0 0 0 0 0 0 0 0\n";
    std::string file = kHeader;
    file.replace(file.find("A title"), 7, title);
    file.replace(file.find("10 20 30\n"), 9, "none\n");
    scn::Document d = Read(file + unit + "0\n");
    EXPECT_EQ(d.notes.title_length, 85u);
    EXPECT_EQ(d.scn_file.title.size(), kTitleMax);
    EXPECT_TRUE(d.notes.header_numberless[4]);
    EXPECT_FALSE(d.notes.header_numberless[5]);
    EXPECT_EQ(d.notes.split_lines, (std::vector<int>{10}));
}

TEST(DocumentReader, FileEndingInTheHeaderIsNoted) {
    scn::Document d = Read("1\nShort\n1 2 3\n");
    EXPECT_FALSE(d.notes.header_complete);
    EXPECT_EQ(d.scn_file.year, 1);
}

TEST(DocumentWriter, ReadAndWrittenBackInMemory) {
    const std::string file = kHeader + "1 1.1 1 2 3 4 5 6 7 8\n2 1863 7 1 9 0 0 3 4 1 0\n    2.1\n"
                                       "7 1 2 3 0\nlater section\n";
    scn::Document d = Read(file);
    pf::TextReader old;
    old.open_memory(file);
    scn::SourceOf<pf::TextReader> old_lines(old);
    scn::StringSink out;
    ASSERT_EQ(scn::WriteScenario(d, &old_lines, out), scn::WriteResult::Ok);
    EXPECT_EQ(out.out, file);
}

} // namespace

namespace {

std::string SaveOver(const scn::Document& d, const std::string& old_bytes) {
    pf::TextReader old;
    old.open_memory(old_bytes);
    scn::SourceOf<pf::TextReader> old_lines(old);
    scn::StringSink out;
    EXPECT_EQ(scn::WriteScenario(d, &old_lines, out), scn::WriteResult::Ok);
    return out.out;
}

// Blank-led lines before the first reserve group belong to no group and no
// entry shows them; the lines after them are the file's later sections.
// Saving the same scenario again and again over its own file keeps every
// one of them: nothing slides into the sections written from memory.
TEST(DocumentWriter, LinesBeforeTheFirstGroupAreKeptAtEverySave) {
    for (const std::string& rest : {std::string(" a\n1 x\n b\n1 y\nTRAIL\n"),
                                    std::string("1 1.1 0 0 0 0 0 0 0 0\n  2.1\n  2.2\n2 1863 7 1 9 0 0 3 4 1 0\n    3.1\nlater\n")}) {
        SCOPED_TRACE(rest);
        const std::string file = kHeader + rest;
        const scn::Document d = Read(file);
        const std::string first = SaveOver(d, file);
        EXPECT_EQ(first, file);
        EXPECT_EQ(SaveOver(d, first), first);
        EXPECT_EQ(SaveOver(Read(first), first), first);
    }
}

} // namespace
