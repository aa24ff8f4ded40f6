// The checker's rules: one small fixture per rule that trips that rule and
// nothing else, the sample checked clean against the sample army, and the
// incremental checker agreeing with the whole-scenario check.
#include "oob/oob_index.h"
#include "os/textfile.h"
#include "scenario/check_scenario.h"
#include "scenario/checker.h"
#include "scenario/reader.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using scn::Rule;

// A clean scenario against tests/data/check.oob (1.1 strength 5, 1.2
// strength 3, 1.3 without one, 2.1 strength 4; 1 and 2 are armies, headings
// without a unit's tail) on a map of 60 x 40.
// Line 10 and 11 are the units, 12 and 13 the reserve group, 14 the objective.
const std::vector<std::string> kClean = {
    "1",
    "Check fixture",
    "1863 7 1 8 0 0 0 1 8",
    "10 20 30",
    "10 20 30",
    "200 300 400 500",
    "0 0 0",
    "0 0",
    "0 0 0 0 0 0",
    "1 1.1 1 2 5 3 4 0 12 34",
    "1 1.2 2 4 3 3 4 0 13 20",
    "2 1863 7 1 10 30 0 20 20 1 0",
    "    2.1",
    "7 20 15 100 0",
    "0",
    "0",
};

// The index is read once, at the first call, and each later call hands out the same object, so a
// test must not alter it. The EXPECT runs on each call: a read that failed is reported in every
// test that asks for the index, not just the first.
scn::OobIndex& fixture_oob() {
    static scn::OobIndex oob;
    static bool read = ReadOobIndex(QM_TEST_DATA "/check.oob", oob);
    EXPECT_TRUE(read);
    return oob;
}

// Ends each line with CR LF, the last one too, so a vector of eight strings is a file of eight
// lines and element i is line i + 1.
std::string join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

// The defaults go in before the read, which then works on a filled record. ASSERT_EQ leaves this
// helper only: the caller runs on after a failed read, with the failure recorded.
void read_into(scn::Document& d, const std::string& bytes) {
    pf::TextReader r;
    r.open_memory(bytes);
    scn::SourceOf<pf::TextReader> in(r);
    ScnDefaults(d.scn_file);
    ASSERT_EQ(scn::ReadScenario(in, d), scn::ReadResult::Ok);
}

// A finding reduced to what a case can state: the rule's name and the line, counted from 1 in the
// edited fixture.
struct Got {
    std::string rule;
    int line;
    friend bool operator==(const Got&, const Got&) = default;
};
// GoogleTest prints values through this operator, so a mismatch shows as "long-line@11" instead of
// raw bytes.
std::ostream& operator<<(std::ostream& o, const Got& g) { return o << g.rule << "@" << g.line; }

// An empty `edit` leaves the fixture as it is. `want` lists the findings in the order the whole
// check gives them. `with_oob` false runs the case without an order of battle.
struct RuleCase {
    const char* name;
    std::function<void(std::vector<std::string>&)> edit;
    std::vector<Got> want;
    bool with_oob = true;
};

// `line` counts from 1, as in the findings, and must exist already: nothing here checks it or
// makes the vector longer.
void set(std::vector<std::string>& f, int line, const std::string& text) { f[line - 1] = text; }
// The text becomes line `before`, and what stood there and below moves down by one. Later edits
// and the expected lines have to count with that.
void insert(std::vector<std::string>& f, int before, const std::string& text) {
    f.insert(f.begin() + (before - 1), text);
}

const RuleCase kCases[] = {
    {"Clean", nullptr, {}},
    {"FewerThanNineLines", [](auto& f) { f.resize(5); }, {{"not-a-scenario", 5}}},
    {"HeaderLineWithoutANumber", [](auto& f) { set(f, 4, "ten twenty thirty"); }, {{"not-a-scenario", 4}}},
    {"SplitLine", [](auto& f) { set(f, 10, f[9] + std::string(80, ' ')); }, {{"split-line", 10}}},
    {"UnknownUnit", [](auto& f) { set(f, 11, "1 1.9 2 4 3 3 4 0 13 20"); }, {{"unknown-id", 11}}},
    {"UnknownMember", [](auto& f) { set(f, 13, "    2.9"); }, {{"unknown-id", 13}}},
    {"UnitTwice", [](auto& f) { insert(f, 11, "1 1.1 4 8 5 3 4 0 14 30"); },
     {{"duplicate-id", 10}, {"duplicate-id", 11}}},
    {"UnitAndMember", [](auto& f) { set(f, 13, "    1.2"); }, {{"duplicate-id", 11}, {"duplicate-id", 13}}},
    {"MemberTwice",
     [](auto& f) {
         set(f, 12, "2 1863 7 1 10 30 0 20 20 2 0");
         insert(f, 14, "    2.1");
     },
     {{"duplicate-id", 13}, {"duplicate-id", 14}}},
    // Read with y missing: Save adds " 0" and makes the line 99 characters.
    {"LongUnitLine", [](auto& f) { set(f, 11, "1 " + std::string(80, 'x') + " 2 4 3 3 4 0 13"); },
     {{"long-line", 11}}, false},
    {"LongMemberLine", [](auto& f) { set(f, 13, "  " + std::string(95, 'm')); }, {{"long-line", 13}}, false},
    {"TwentyOneObjectives",
     [](auto& f) {
         for (int i = 0; i < 20; ++i) insert(f, 15, "7 " + std::to_string(30 + i) + " 5 10 1");
     },
     {{"too-many-objectives", 34}}},
    {"DirNotASide", [](auto& f) { set(f, 10, "1 1.1 3 2 5 3 4 0 12 34"); }, {{"dir-loc", 10}}},
    {"JustAdded", [](auto& f) { set(f, 11, "1 1.2 0 0 3 0 0 0 13 20"); }, {{"dir-loc", 11}}},
    {"UnitAtZero", [](auto& f) { set(f, 10, "1 1.1 1 2 5 3 4 0 0 0"); }, {{"position", 10}}},
    {"UnitNegative", [](auto& f) { set(f, 10, "1 1.1 1 2 5 3 4 0 -1 34"); }, {{"position", 10}}},
    {"UnitOutsideTheMap", [](auto& f) { set(f, 10, "1 1.1 1 2 5 3 4 0 60 34"); }, {{"position", 10}}},
    {"ArrivalAtZero", [](auto& f) { set(f, 12, "2 1863 7 1 10 30 0 0 0 1 0"); }, {{"position", 12}}},
    {"ObjectiveOutsideTheMap", [](auto& f) { set(f, 14, "7 20 40 100 0"); }, {{"position", 14}}},
    {"StrengthDiffers", [](auto& f) { set(f, 10, "1 1.1 1 2 4 3 4 0 12 34"); }, {{"strength", 10}}},
    {"StrengthOfAnElementWithoutOne", [](auto& f) { set(f, 11, "1 1.3 2 4 9 3 4 0 13 20"); }, {}},
    {"StartMonth13", [](auto& f) { set(f, 3, "1863 13 1 8 0 0 0 1 8"); }, {{"date-time", 3}}},
    {"StartJune31", [](auto& f) { set(f, 3, "1863 6 31 8 0 0 0 1 8"); }, {{"date-time", 3}}},
    {"StartHour24", [](auto& f) { set(f, 3, "1863 7 1 24 0 0 0 1 8"); }, {{"date-time", 3}}},
    {"StartMinute60", [](auto& f) { set(f, 3, "1863 7 1 8 60 0 0 1 8"); }, {{"date-time", 3}}},
    {"ArrivalFebruary29OfALeapYear", [](auto& f) { set(f, 12, "2 1864 2 29 10 30 0 20 20 1 0"); }, {}},
    {"ArrivalFebruary29", [](auto& f) { set(f, 12, "2 1863 2 29 10 30 0 20 20 1 0"); },
     {{"date-time", 12}}},
    {"ArrivalBeforeTheStart", [](auto& f) { set(f, 12, "2 1863 7 1 7 59 0 20 20 1 0"); }, {{"date-time", 12}}},
    {"HighFlags", [](auto& f) { set(f, 10, "1 1.1 1 2 5 3 4 16777216 12 34"); }, {{"high-flags", 10}}},
    {"MajorDefeatAboveMinor", [](auto& f) { set(f, 6, "301 300 400 500"); }, {{"victory-order", 6}}},
    {"MinorVictoryAboveMajor", [](auto& f) { set(f, 6, "200 300 501 500"); }, {{"victory-order", 6}}},
    {"TwoObjectivesInOneHex", [](auto& f) { insert(f, 15, "7 20 15 50 1"); }, {{"objective-hex", 15}}},
    {"ObjectiveSide2", [](auto& f) { set(f, 14, "7 20 15 100 2"); }, {{"objective-side", 14}}},
    {"LongTitle", [](auto& f) { set(f, 2, std::string(85, 'T')); }, {{"long-title", 2}}},
    // Save writes a line's fields only: a number after the last is dropped.
    {"NumberAfterAHeaderLine", [](auto& f) { set(f, 4, "10 20 30 40"); }, {{"extra-numbers", 4}}},
    {"NumberAfterTheLastHeaderLine", [](auto& f) { set(f, 9, "0 0 0 0 0 0 -1"); }, {{"extra-numbers", 9}}},
    {"NumberAfterAUnitLine", [](auto& f) { set(f, 11, f[10] + " 7"); }, {{"extra-numbers", 11}}},
    {"NumberAfterAReserveLine", [](auto& f) { set(f, 12, f[11] + "\t+3"); }, {{"extra-numbers", 12}}},
    {"NumberAfterAnObjectiveLine", [](auto& f) { set(f, 14, f[13] + " 0x1F"); }, {{"extra-numbers", 14}}},
    {"ALeadingZeroLeavesANumberOver", [](auto& f) { set(f, 10, "1 1.1 1 2 5 3 4 0 12 08"); },
     {{"extra-numbers", 10}}}, // "08" reads as 0 and 8
    {"TextAfterTheLastFieldIsNoNumber", [](auto& f) { set(f, 10, f[9] + " x 7"); }, {}},
    {"AShortLineHasNoneOver", [](auto& f) { set(f, 11, "1 1.2 2 4 3"); }, {{"position", 11}}},
    {"UnitOfAnArmy", [](auto& f) { set(f, 11, "1 1 2 4 61 3 4 0 13 20"); }, {{"heading-unit", 11}}},
    {"MemberOfAnArmy", [](auto& f) { set(f, 13, "    2"); }, {{"heading-unit", 13}}},
};

class RuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RuleTest, FixtureTripsItsRuleAlone) {
    const RuleCase& c = GetParam();
    std::vector<std::string> lines = kClean;
    // Calling the empty function of the Clean case would throw std::bad_function_call.
    if (c.edit) c.edit(lines);
    scn::Document d;
    read_into(d, join(lines));
    scn::CheckContext ctx;
    ctx.oob = c.with_oob ? &fixture_oob() : nullptr;
    // Coordinates have to stay below these sizes: the cases with column 60 and with row 40 expect
    // a position finding.
    ctx.map = scn::MapSize{60, 40};

    const scn::ScenarioCheck check(d, ctx);
    std::vector<Got> got;
    std::set<scn::Key> keys;
    for (const scn::ScenarioCheck::Spot& s : check.spots()) {
        const scn::Finding f = check.describe(s);
        got.push_back({f.rule, f.line});
        keys.insert(s.key);
        EXPECT_FALSE(f.message.empty());
        EXPECT_FALSE(f.entry.empty());
        EXPECT_EQ(f.severity, scn::RuleSeverity(s.key.rule));
    }
    // Comparing whole vectors checks the order too, and fails on any finding beyond the expected
    // ones; that is what shows the rule trips alone.
    EXPECT_EQ(got, c.want);

    // The incremental checker finds the same, in its order.
    scn::Checker inc;
    // The context is set first, so that check_all works with the same order of battle and map as
    // the whole check above.
    inc.set_context(ctx);
    inc.check_all(d);
    std::set<scn::Key> inc_keys;
    for (int i = 0; i < inc.size(); ++i) inc_keys.insert(inc.at(i));
    EXPECT_EQ(inc_keys, keys);
    EXPECT_EQ(inc.errors(), check.errors());
}

// The case's name becomes the end of the test's name, so names must be unique and hold only
// letters, digits or underscores, or GoogleTest refuses them.
INSTANTIATE_TEST_SUITE_P(Rules, RuleTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CheckRules, SampleWithTheSampleArmyIsClean) {
    scn::Document d;
    read_into(d, qmtest::ReadBytes(QM_EXAMPLES "/sample.scn"));
    scn::OobIndex oob;
    ASSERT_TRUE(ReadOobIndex(QM_EXAMPLES "/main.oob", oob));
    scn::CheckContext ctx;
    ctx.oob = &oob;
    const scn::ScenarioCheck check(d, ctx);
    // ADD_FAILURE doesn't end the test, so one run lists every finding by its message.
    for (const auto& s : check.spots()) ADD_FAILURE() << check.describe(s).message;
    // The counts keep a read that lost entries from passing as clean.
    EXPECT_EQ(d.units.size(), 80);
    EXPECT_EQ(d.reserves.size(), 27);
}

// Identifier 9.9 is not in the fixture's order of battle. With no index the scenario has no
// findings; with it there is exactly one, as an unlisted unit has no strength to compare with.
TEST(CheckRules, WithoutTheOrderOfBattleItsRulesAreSkipped) {
    std::vector<std::string> lines = kClean;
    set(lines, 10, "1 9.9 1 2 4 3 4 0 12 34");
    scn::Document d;
    read_into(d, join(lines));
    scn::CheckContext ctx;
    EXPECT_TRUE(scn::ScenarioCheck(d, ctx).spots().empty());
    ctx.oob = &fixture_oob();
    EXPECT_EQ(scn::ScenarioCheck(d, ctx).spots().size(), 1u);
}

TEST(CheckRules, MapSizeAsTheSettingsGiveIt) {
    struct Case {
        const char* text;
        int columns, rows; // 0: none
    };
    // Spaces around the text and after the comma are accepted. A missing number, a zero, a
    // negative or anything left over after the rows gives no size at all.
    const Case cases[] = {{"60,40", 60, 40}, {"1,1", 1, 1}, {" 60,40 ", 60, 40}, {"60, 40", 60, 40},
                          {"", 0, 0},        {"60", 0, 0},  {"0,40", 0, 0},      {"-5,40", 0, 0},
                          {"60,40x", 0, 0},  {"a,b", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto m = scn::ParseMapSize(c.text);
        // Zero columns in the table stand for "refused", so this one line checks both outcomes
        // before the sizes are compared.
        ASSERT_EQ(m.has_value(), c.columns != 0);
        if (m) {
            EXPECT_EQ(std::make_pair(m->columns, m->rows), std::make_pair(c.columns, c.rows));
        }
    }
}

TEST(CheckRules, FileThatIsNoScenario) {
    struct Case {
        std::string bytes;
        bool not_scenario;
    };
    const Case cases[] = {
        {join(kClean), false},
        {qmtest::ReadBytes(QM_EXAMPLES "/main.oob"), true},
        {"", true},
        {join({"1", "T", "1863 7 1 8 0 0 0 1 8", "1", "1", "1", "1", "1"}), true},       // eight lines
        {join({"1", "T", "1863", "1", "1", "1", "1", "1", "x"}), true},                 // line 9
        {join({"1", "T", "1863", "1", "1", "1", "1", "1", "1"}), false},                // nine, each a number
    };
    for (const Case& c : cases) {
        // Forty characters keep the trace short for the large file; substr(0, 40) is also valid on
        // the empty string.
        SCOPED_TRACE(c.bytes.substr(0, 40));
        pf::TextReader r;
        r.open_memory(c.bytes);
        scn::SourceOf<pf::TextReader> in(r);
        EXPECT_EQ(scn::NotAScenario(scn::ReadHeaderNotes(in)), c.not_scenario);
    }
    scn::Document fresh;
    EXPECT_FALSE(scn::NotAScenario(fresh.notes)); // a new scenario was read from no file
}

// Random changes through the change path: after each, the incremental
// checker holds exactly the findings of a whole check, and told its
// listener of every change at the right place.
class Mirror : public scn::Checker::Listener {
public:
    // Keeps a reference, so the checker must outlive the mirror.
    explicit Mirror(const scn::Checker& c) : c_(c) {}
    // `place` is the index the finding has after it went in; the current size means at the end.
    void added(int place, const scn::Key& k) override { keys.insert(keys.begin() + place, k); }
    // `place` is the index before the removal. The ASSERT returns before an index past the end
    // could be used, and the key must be the one the mirror holds there.
    void removed(int place, const scn::Key& k) override {
        ASSERT_LT(place, static_cast<int>(keys.size()));
        EXPECT_EQ(keys[place], k);
        keys.erase(keys.begin() + place);
    }
    // The finding stays where it is and only its wording may differ, so the list is left alone.
    // at() throws if the place is past the end.
    void retold(int place, const scn::Key& k) override { EXPECT_EQ(keys.at(place), k); }
    // Copies from the checker itself, which therefore must hold its new findings by the time it
    // calls this.
    void reset() override {
        keys.clear();
        for (int i = 0; i < c_.size(); ++i) keys.push_back(c_.at(i));
    }
    std::vector<scn::Key> keys;

private:
    const scn::Checker& c_;
};

// One random change of `d` through the change path: an entry added,
// inserted, erased or replaced, or the record changed.
void RandomChange(scn::Document& d, std::mt19937& rng) {
    // Entries as the lists show them, with the coordinates joined by a comma, not as lines of the
    // file. Few identifiers are used, and some recur among the reserves, so duplicates come and go
    // often.
    const char* units[] = {"1.1        01 02 05 03 04 12,34 00", "1.1        01 02 04 03 04 12,34 00",
                           "1.2        02 04 03 03 04 13,20 00", "1.9        00 00 05 00 00 00,00 00",
                           "2.1        08 16 04 01 01 59,39 16777216", "1.3        32 32 07 01 01 -1,05 00",
                           "1          01 02 61 03 04 12,34 00", "2          01 02 00 03 04 12,34 00"};
    const char* reserves[] = {"07/01/1863 10:30 20,20 0 1 0", "02/30/1863 10:30 0,0 0 1 0",
                              "07/01/1863 07:00 5,5 0 1 0", "  2.1", "  1.1", "  1.9", "  1.2", "  2", "  1"};
    // `n` must not be 0, which would divide by zero; hence the size checks before erase and
    // replace. The standard fixes the numbers mt19937 gives, so a seed makes the same picks
    // everywhere.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const scn::List l = pick(2) ? scn::List::Units : scn::List::Reserves;
    const pf::ListStore& s = scn::Entries(d, l);
    const std::string text = l == scn::List::Units ? units[pick(int(std::size(units)))]
                                                   : reserves[pick(int(std::size(reserves)))];
    // Of six equal chances adding has two, and insert, erase, replace and the record one each, so
    // the lists tend to grow.
    switch (pick(6)) {
    case 0:
    case 1: scn::DocAdd(d, l, text); break;
    // One more than the size allows a place after the last entry, and gives place 0 in an empty
    // list.
    case 2: scn::DocInsert(d, l, pick(s.size() + 1), text); break;
    case 3:
        if (s.size()) scn::DocErase(d, l, pick(s.size()));
        break;
    case 4:
        if (s.size()) scn::DocReplace(d, l, pick(s.size()), text);
        break;
    case 5: {
        SCNFILE r = d.scn_file;
        // 0 to 25: 24 and 25 are no hours, and from 11 on a start on July 1 falls after the 10:30
        // arrivals, so one change of the record can alter findings of reserve entries.
        r.hour = static_cast<std::int16_t>(pick(26));
        // 250 to 349 lies on both sides of the fixture's minor defeat of 300: 300 is still in
        // order, 301 is not.
        r.major_defeat = static_cast<std::int16_t>(250 + pick(100));
        r.num_obj = static_cast<std::int16_t>(pick(4));
        for (int i = 0; i < r.num_obj; ++i) r.obj[i] = {10, static_cast<std::int16_t>(pick(3)), 5, 5};
        scn::DocSetRecord(d, r, scn::Field::All);
        break;
    }
    }
}

// The incremental checker and its listener hold exactly the findings of a
// whole check of `d`, in order, each told as the whole check tells it.
void ExpectAsWholeCheck(const scn::Document& d, const scn::CheckContext& ctx, const scn::Checker& inc,
                        const Mirror& mirror) {
    const scn::ScenarioCheck whole(d, ctx);
    std::set<scn::Key> want;
    for (const auto& sp : whole.spots()) want.insert(sp.key);
    // Taken from the mirror, not the checker, so a change the listener wasn't told of shows up
    // here. The set loses the order, which is checked separately below.
    std::set<scn::Key> now(mirror.keys.begin(), mirror.keys.end());
    ASSERT_EQ(now, want);
    ASSERT_TRUE(std::is_sorted(mirror.keys.begin(), mirror.keys.end()));
    ASSERT_EQ(inc.errors(), whole.errors());
    // Each finding is told as a whole check tells it.
    for (const auto& sp : whole.spots())
        ASSERT_EQ(inc.describe(d, sp.key).message, whole.describe(sp).message);
}

// Random changes; every `rebuild` steps (0: never) the checker works every
// finding out again from the scenario as it then is, and follows on from there.
void FollowRandomChanges(int rebuild) {
    // Read with numbers after the last field of a header line and of a unit
    // line, and a unit of a heading (the army 1).
    std::vector<std::string> lines = kClean;
    set(lines, 4, "10 20 30 40");
    set(lines, 10, lines[9] + " 9");
    insert(lines, 12, "1 1 2 4 61 3 4 0 14 21");
    scn::Document d;
    read_into(d, join(lines));
    scn::CheckContext ctx;
    ctx.oob = &fixture_oob();
    ctx.map = scn::MapSize{60, 40};
    scn::Checker inc;
    inc.set_context(ctx);
    Mirror mirror(inc);
    // Set before check_all, so that the mirror starts from the first full set of findings.
    inc.set_listener(&mirror);
    inc.check_all(d);
    // From here each change made through the Doc functions reaches the checker. The lambda holds
    // `inc` by reference, so `d` may change only while `inc` lives.
    scn::DocObserve(d, [&](const scn::Document& doc, const scn::DocChange& c) { inc.changed(doc, c); });

    std::mt19937 rng(7);
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE(step);
        RandomChange(d, rng);
        // With 37 this is true at steps 36, 73 and so on up to 591. Testing `rebuild` first keeps
        // 0 from being a divisor. The observer has already passed the step's change on by then.
        if (rebuild && step % rebuild == rebuild - 1)
            inc.check_all(d);
        ExpectAsWholeCheck(d, ctx, inc, mirror);
        // An ASSERT in a called function returns from that function only, so the loop has to stop
        // itself; otherwise one mismatch would be repeated for the remaining steps.
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST(CheckRules, IncrementalCheckerFollowsEveryChange) { FollowRandomChanges(0); }

// A scenario that already holds shared identifiers, unknown ones and bad
// entries is worked out at once, and the changes that follow still match.
TEST(CheckRules, CheckerWorkedOutAgainFollowsTheChangesAfter) { FollowRandomChanges(37); }

} // namespace
