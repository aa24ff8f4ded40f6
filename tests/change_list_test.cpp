// The change list against the whole diff: after every one of many random
// edits (units of shared identifiers and of identifiers that differ only in
// case, entries in no form of the writer's, reserves, the record), the rows
// kept up to date from the change path are the rows of the scenario diff
// worked out whole, and the listener's account of the rows adds up.
#include "scenario/change_list.h"

#include "scenario/diff.h"
#include "scenario/entries.h"
#include "scenario/saved_line.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

Lines WholeRows(const scn::Document& saved, const scn::Document& now) {
    std::vector<scn::Change> all;
    scn::DiffHeader(saved, now, all);
    scn::DiffUnits(saved, now, all);
    scn::DiffReserves(saved, now, all);
    scn::DiffObjectives(saved, now, all);
    Lines rows;
    const std::span<const scn::Change> s(all);
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = scn::EntryRecords(s, i);
        rows.push_back(scn::DescribeChanges(s.subspan(i, n)));
        i += n;
    }
    return rows;
}

Lines Rows(const scn::ChangeList& l) {
    Lines out;
    l.rows().each([&](int, std::string_view t, std::uint64_t) { out.emplace_back(t); });
    return out;
}

// Counts the rows as the listener is told of them.
struct Counting : scn::ChangeList::Listener {
    explicit Counting(const scn::ChangeList& l) : list(l) {}
    void inserted(int row, int n) override { check(row, 0), rows += n; }
    void removed(int row, int n) override { check(row, n), rows -= n; }
    void retold(int row, int n) override { check(row, n); }
    void reset() override { rows = list.size(); }
    void check(int row, int n) const { EXPECT_LE(row + n, rows); }
    const scn::ChangeList& list;
    int rows = 0;
};

std::string Unit(const std::string& name, int x, int y, int st) {
    UNITREC u{};
    u.name = name;
    u.x = static_cast<std::int16_t>(x);
    u.y = static_cast<std::int16_t>(y);
    u.st = static_cast<std::int16_t>(st);
    return FormatUnitEntry(u);
}

scn::Document Start() {
    scn::Document d;
    ScnDefaults(d.scn_file);
    const char* names[] = {"1.1", "1.1", "a.1", "A.1", "1.10", "1.1.1", "2.3", "b.7", "1.2", "1.2"};
    for (int i = 0; i < 40; ++i) scn::DocAdd(d, scn::List::Units, Unit(names[i % 10], i, i % 7, 3));
    scn::DocAdd(d, scn::List::Units, "1.5 1 2"); // in no form of the writer's
    for (int g = 0; g < 4; ++g) {
        scn::DocAdd(d, scn::List::Reserves, "07/02/1863 10:00 5,5 0 2 0");
        scn::DocAdd(d, scn::List::Reserves, FormatMember("3." + std::to_string(g)));
        scn::DocAdd(d, scn::List::Reserves, FormatMember("4." + std::to_string(g)));
    }
    d.scn_file.num_obj = 2;
    d.scn_file.obj[0] = {100, 0, 20, 15};
    d.scn_file.obj[1] = {50, 1, 20, 15};
    return d;
}

TEST(ChangeList, EveryRowIsTheWholeDiffsAfterEachOfManyEdits) {
    scn::Document d = Start();
    const scn::Document saved = d; // the state the list keeps, copied to diff against whole
    scn::ChangeList list;
    Counting told(list);
    list.set_listener(&told);
    list.reset(d, d);
    EXPECT_EQ(Rows(list), Lines{});
    const int token = scn::DocObserve(d, [&](const scn::Document& now, const scn::DocChange& c) { list.changed(now, c); });
    std::mt19937 rng(7);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const char* names[] = {"1.1", "a.1", "A.1", "1.10", "9.9", "1.2", "1.5"};
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        const int kind = pick(7);
        const int n = d.units.size();
        if (kind == 0 || n == 0) {
            scn::DocAdd(d, scn::List::Units, Unit(names[pick(7)], pick(9), pick(9), 3));
        } else if (kind == 1) {
            scn::DocErase(d, scn::List::Units, pick(n));
        } else if (kind <= 3) { // a move or a change of strength, in place
            const int at = pick(n);
            UNITREC u{};
            ParseUnitEntry(d.units.at(at), u);
            (kind == 2 ? u.x : u.st) = static_cast<std::int16_t>(pick(9));
            scn::DocReplace(d, scn::List::Units, at, FormatUnitEntry(u));
        } else if (kind == 4 && d.reserves.size() > 1) {
            if (pick(2))
                scn::DocInsert(d, scn::List::Reserves, 1 + pick(d.reserves.size() - 1), FormatMember(names[pick(7)]));
            else
                scn::DocErase(d, scn::List::Reserves, pick(d.reserves.size()));
        } else if (kind == 5) {
            SCNFILE s = d.scn_file;
            s.turns = static_cast<std::int16_t>(pick(3) + 8);
            s.obj[pick(2)].value = static_cast<std::int16_t>(pick(3) * 50);
            scn::DocSetRecord(d, s, scn::Field::All);
        } else {
            scn::DocAdd(d, scn::List::Units, "1.5 1 2");
        }
        ASSERT_EQ(Rows(list), WholeRows(saved, d));
        ASSERT_EQ(told.rows, list.size());
    }
    // Saved as it is now: no row; back to the start: none either.
    list.reset(d, d);
    EXPECT_EQ(Rows(list), Lines{});
    EXPECT_EQ(told.rows, 0);
    scn::DocUnobserve(d, token);
}

// Reserve groups edited every way the editor edits them, among groups that
// share members (the same members under other headers, members in several
// groups, groups of a header alone, members before any header), so that
// the pairing of saved and current groups is often in doubt: after each
// edit the rows are the whole diff's.
TEST(ChangeList, GroupRowsAreTheWholeDiffsAfterEachOfManyGroupEdits) {
    const char* ids[] = {"3.0", "3.1", "4.0", "4.1", "5.5", "3.0"};
    const char* headers[] = {"07/02/1863 10:00 05,05 00 02 00", "07/03/1863 09:00 05,06 00 01 03",
                             kDefaultRsvHdr};
    scn::Document d;
    ScnDefaults(d.scn_file);
    scn::DocAdd(d, scn::List::Reserves, FormatMember("4.1")); // before any header
    for (int g = 0; g < 8; ++g) {
        scn::DocAdd(d, scn::List::Reserves, headers[g % 3]);
        for (int m = 0; m < g % 4; ++m)
            scn::DocAdd(d, scn::List::Reserves, FormatMember(ids[(g + m) % 6]));
    }
    const scn::Document saved = d;
    scn::ChangeList list;
    Counting told(list);
    list.set_listener(&told);
    list.reset(d, d);
    const int token = scn::DocObserve(d, [&](const scn::Document& now, const scn::DocChange& c) { list.changed(now, c); });
    std::mt19937 rng(11);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto member = [&] { return FormatMember(ids[pick(6)]); };
    // An entry of the kind asked for, -1 when there is none.
    auto find = [&](bool members) {
        std::vector<int> at;
        d.reserves.each([&](int i, std::string_view t, std::uint64_t) {
            if (IsMemberEntry(t) == members)
                at.push_back(i);
        });
        return at.empty() ? -1 : at[static_cast<std::size_t>(pick(static_cast<int>(at.size())))];
    };
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        const int kind = pick(7);
        const int n = d.reserves.size();
        if (kind == 0) { // a member inserted anywhere
            scn::DocInsert(d, scn::List::Reserves, pick(n + 1), member());
        } else if (const int m = find(true); kind == 1 && m >= 0) { // a member erased
            scn::DocErase(d, scn::List::Reserves, m);
        } else if (kind == 2 && m >= 0) { // a member replaced by another
            scn::DocReplace(d, scn::List::Reserves, m, member());
        } else if (const int h = find(false); kind == 3 && h >= 0) { // a header edited
            scn::DocReplace(d, scn::List::Reserves, h, headers[pick(3)]);
        } else if (kind == 4) { // Add RSV, then a member to it
            scn::DocAdd(d, scn::List::Reserves, headers[pick(3)]);
            if (pick(2))
                scn::DocAdd(d, scn::List::Reserves, member());
        } else if (kind == 5 && h >= 0) { // Del RSV: its members, then the header
            while (h + 1 < d.reserves.size() && IsMemberEntry(d.reserves.at(h + 1)))
                scn::DocErase(d, scn::List::Reserves, h + 1);
            scn::DocErase(d, scn::List::Reserves, h);
        } else if (m >= 0 && m + 1 < n && IsMemberEntry(d.reserves.at(m + 1))) { // two members swapped
            const std::string first(d.reserves.at(m)), second(d.reserves.at(m + 1));
            scn::DocReplace(d, scn::List::Reserves, m, second);
            scn::DocReplace(d, scn::List::Reserves, m + 1, first);
        } else {
            scn::DocInsert(d, scn::List::Reserves, pick(n + 1), headers[pick(3)]); // a group split
        }
        ASSERT_EQ(Rows(list), WholeRows(saved, d));
        ASSERT_EQ(told.rows, list.size());
    }
    scn::DocUnobserve(d, token);
}

// The saved state from a document read apart (the file on disk): the rows
// are the whole diff at once, and its units take no more room than their
// lines would in the file.
TEST(ChangeList, AgainstAnotherDocumentAndTheRoomItKeeps) {
    const scn::Document saved = Start();
    scn::Document now = Start();
    scn::DocErase(now, scn::List::Units, 3);
    scn::DocAdd(now, scn::List::Units, Unit("7.7", 1, 1, 1));
    scn::DocErase(now, scn::List::Reserves, 0);
    scn::ChangeList list;
    list.reset(saved, now);
    EXPECT_EQ(Rows(list), WholeRows(saved, now));
    EXPECT_FALSE(Rows(list).empty());
    scn::SavedUnits units;
    units.take(saved.units);
    EXPECT_EQ(units.size(), saved.units.size());
    std::size_t lines = 0;
    saved.units.each([&](int, std::string_view e, std::uint64_t) { lines += scn::UnitLineLength(e) + 2; });
    EXPECT_LE(units.bytes(), lines);
    std::vector<std::string> named;
    units.named("1.5", named);
    EXPECT_EQ(named, (std::vector<std::string>{"1.5 1 2"}));
    named.clear();
    units.named("a.1", named);
    EXPECT_EQ(named.size(), 4u) << "A.1 is another identifier";
}

} // namespace
