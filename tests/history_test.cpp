// The undo history on a document alone: each kind of change undone and
// redone with its identity, the saved point, the limits, and a history that
// no longer fits the document.
#include "scenario/document.h"
#include "scenario/history.h"
#include "scenario/lines.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace {

using scn::List;

// Ties a document to an undo history through an observer, so tests edit with the Doc functions and
// check with the History functions. The constructor attaches the observer, adds three entries to
// each of two lists and then clears the history, so a test begins unmodified with nothing to undo.
// Edits are grouped by step() or by a HistoryBegin and HistoryEnd pair. The tests then undo or
// redo and compare texts, identities, the record and the modified state.
struct Recorded {
    scn::Document doc;
    scn::History h;
    Recorded() {
        // The callback keeps this, so a Recorded must stay where it was built; a copy or a move
        // would not carry the callback over to the new object's history.
        scn::DocObserve(doc, [this](const scn::Document& d, const scn::DocChange& c) {
            scn::HistoryRecord(h, d, c);
        });
        for (const char* t : {"b unit", "d unit", "f unit"}) scn::DocAdd(doc, List::Units, t);
        for (const char* t : {"hdr", "  m1", "  m2"}) scn::DocAdd(doc, List::Reserves, t);
        // Drops the six additions above from the history and takes the present state as saved;
        // otherwise CanUndo would still be true after a test undid its own single step.
        scn::HistoryClear(h, true); // as opened
    }
    // Texts and identities of a list.
    std::vector<std::pair<std::string, scn::EntryId>> entries(List l) const {
        // Each text is paired with its tag, so an undo that brought the text back under a new
        // identity would fail the comparison. The texts are copied, so later edits leave the
        // snapshot alone.
        std::vector<std::pair<std::string, scn::EntryId>> out;
        const pf::ListStore& s = scn::Entries(doc, l);
        for (int i = 0; i < s.size(); ++i) out.emplace_back(std::string(s.at(i)), s.tag(i));
        return out;
    }
    // The selection before the step is always the default one, which is what an undo must hand
    // back; a redo hands back the one given as after.
    void step(const char* label, const std::function<void()>& change, scn::Selection after = {}) {
        scn::HistoryBegin(h, label, {});
        change();
        scn::HistoryEnd(h, after);
    }
};

TEST(History, EachChangeComesBackWithItsIdentityAndGoesAgain) {
    struct Case {
        const char* name;
        std::function<void(scn::Document&)> change;
    } cases[] = {
        {"add", [](scn::Document& d) { scn::DocAdd(d, List::Units, "c unit"); }},
        {"erase", [](scn::Document& d) { scn::DocErase(d, List::Units, 1); }},
        {"replace", [](scn::Document& d) { scn::DocReplace(d, List::Reserves, 0, "hdr 2"); }},
        {"insert", [](scn::Document& d) { scn::DocInsert(d, List::Reserves, 1, "  m0"); }},
        {"record", [](scn::Document& d) {
             SCNFILE s = d.scn_file;
             s.title = "New";
             s.turns = 40;
             scn::DocSetRecord(d, s, scn::Field::All);
         }},
        {"group gone", [](scn::Document& d) {
             // The entries behind move down after each erase, so index 0 three times empties the
             // list. With the add to the other list, one step holds four edits that must be undone
             // together.
             for (int i = 0; i < 3; ++i) scn::DocErase(d, List::Reserves, 0);
             scn::DocAdd(d, List::Units, "a unit");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, so that one undo reaches the opened state and CanUndo
        // turns false.
        Recorded r;
        const auto units = r.entries(List::Units), reserves = r.entries(List::Reserves);
        const SCNFILE record = r.doc.scn_file;
        r.step(c.name, [&] { c.change(r.doc); }, {2, 1});
        const auto units_after = r.entries(List::Units), reserves_after = r.entries(List::Reserves);
        const SCNFILE record_after = r.doc.scn_file;
        ASSERT_TRUE(scn::CanUndo(r.h));
        EXPECT_EQ(scn::UndoLabel(r.h), c.name);

        // Neither undo nor redo should give 9, 9, so the checks below show that the selection was
        // really filled in.
        scn::Selection sel{9, 9};
        ASSERT_TRUE(scn::HistoryUndo(r.h, r.doc, &sel));
        EXPECT_EQ(r.entries(List::Units), units);
        EXPECT_EQ(r.entries(List::Reserves), reserves);
        EXPECT_TRUE(scn::SameRecord(r.doc.scn_file, record));
        EXPECT_EQ(sel, (scn::Selection{}));
        EXPECT_FALSE(scn::HistoryModified(r.h));
        EXPECT_FALSE(scn::CanUndo(r.h));

        ASSERT_TRUE(scn::HistoryRedo(r.h, r.doc, &sel));
        EXPECT_EQ(r.entries(List::Units), units_after);
        EXPECT_EQ(r.entries(List::Reserves), reserves_after);
        EXPECT_TRUE(scn::SameRecord(r.doc.scn_file, record_after));
        EXPECT_EQ(sel, (scn::Selection{2, 1}));
        EXPECT_TRUE(scn::HistoryModified(r.h));
        EXPECT_FALSE(scn::CanRedo(r.h));
    }
}

TEST(History, SavedPointFollowsSavesUndoAndDroppedRedo) {
    Recorded r;
    auto title = [&](const char* t) {
        SCNFILE s = r.doc.scn_file;
        s.title = t;
        scn::DocSetRecord(r.doc, s, scn::Field::Title);
    };
    r.step("1", [&] { title("one"); });
    r.step("2", [&] { title("two"); });
    EXPECT_TRUE(scn::HistoryModified(r.h));
    // The saved point now lies after step 2, so one undo leaves it and one redo comes back to it.
    scn::HistoryMarkSaved(r.h);
    EXPECT_FALSE(scn::HistoryModified(r.h));
    scn::HistoryUndo(r.h, r.doc, nullptr);
    EXPECT_TRUE(scn::HistoryModified(r.h));
    scn::HistoryRedo(r.h, r.doc, nullptr);
    EXPECT_FALSE(scn::HistoryModified(r.h));
    // The saved state undone and replaced by another step can never come back.
    scn::HistoryUndo(r.h, r.doc, nullptr);
    // A new step drops the redo list, and with it the only way back to the title "two", which was
    // the saved one.
    r.step("3", [&] { title("three"); });
    EXPECT_FALSE(scn::CanRedo(r.h));
    scn::HistoryUndo(r.h, r.doc, nullptr);
    EXPECT_EQ(r.doc.scn_file.title, "one");
    EXPECT_TRUE(scn::HistoryModified(r.h));
    // A restored recovery differs from every saved state until it is saved.
    scn::HistoryClear(r.h, false);
    EXPECT_TRUE(scn::HistoryModified(r.h));
    // No step is left, so the modified state comes from the false given to HistoryClear alone.
    EXPECT_FALSE(scn::CanUndo(r.h));
}

TEST(History, ChangesOfTheRecordInARowAreOneAndANetNoChangeIsNoStep) {
    Recorded r;
    const std::string was = r.doc.scn_file.title;
    scn::HistoryBegin(r.h, "Title", {});
    // Three record changes in one open step merge into a single edit from the first old title to
    // the last new one, so one undo goes from "abc" straight back to the start.
    for (const char* t : {"a", "ab", "abc"}) {
        SCNFILE s = r.doc.scn_file;
        s.title = t;
        scn::DocSetRecord(r.doc, s, scn::Field::Title);
    }
    // The step is still open here: its changes must count before HistoryEnd closes it.
    EXPECT_TRUE(scn::HistoryOpenChanged(r.h));
    EXPECT_TRUE(scn::HistoryModified(r.h));
    ASSERT_TRUE(scn::HistoryEnd(r.h, {}));
    EXPECT_EQ(r.h.done.back().edits.size(), 1u);
    scn::HistoryUndo(r.h, r.doc, nullptr);
    EXPECT_EQ(r.doc.scn_file.title, was);

    scn::HistoryBegin(r.h, "Title", {});
    SCNFILE s = r.doc.scn_file;
    s.title = "x";
    scn::DocSetRecord(r.doc, s, scn::Field::Title);
    // The second change puts the first title back, so the merged edit has equal ends and
    // HistoryEnd returns false without adding a step.
    s.title = was;
    scn::DocSetRecord(r.doc, s, scn::Field::Title);
    EXPECT_FALSE(scn::HistoryOpenChanged(r.h));
    EXPECT_FALSE(scn::HistoryEnd(r.h, {}));
    EXPECT_TRUE(scn::CanRedo(r.h)); // nothing changed, so the redo list stays
}

TEST(History, HoldsAtMostAThousandStepsOrSixtyFourMegabytes) {
    Recorded r;
    // With room for 1000 steps, the last five of these 1005 push out the five oldest.
    for (int i = 0; i < 1005; ++i) r.step("add", [&] { scn::DocAdd(r.doc, List::Reserves, "x"); });
    EXPECT_EQ(r.h.done.size(), 1000u);
    int undone = 0;
    while (scn::HistoryUndo(r.h, r.doc, nullptr)) ++undone;
    EXPECT_EQ(undone, 1000);
    EXPECT_EQ(r.doc.reserves.size(), 3 + 5); // the five oldest can no longer be undone
    // The opened state was lost with those five steps, so undoing all that remains still leaves
    // the document modified.
    EXPECT_TRUE(scn::HistoryModified(r.h));

    Recorded big;
    const std::string mb(1 << 20, 'e');
    // Each step holds a text of 1 MB. The 64 MB limit counts a little more than the text, so fewer
    // than 64 of the 70 steps stay.
    for (int i = 0; i < 70; ++i) big.step("big", [&] { scn::DocAdd(big.doc, List::Reserves, mb); });
    EXPECT_LE(big.h.bytes, std::size_t(64) << 20);
    EXPECT_GE(big.h.done.size(), 60u);
    EXPECT_LT(big.h.done.size(), 64u);
}

TEST(History, AStepThatNoLongerFitsTheEntriesIsNotReplayed) {
    Recorded r;
    r.step("Add", [&] { scn::DocAdd(r.doc, List::Units, "z unit"); });
    // Behind the change path another entry takes the added one's place.
    r.doc.units.erase(3);
    // The same index but another tag: the history must compare the entry itself, as position and
    // list size both still match.
    r.doc.units.insert(3, "z other", 999);
    EXPECT_FALSE(scn::HistoryUndo(r.h, r.doc, nullptr));
    EXPECT_EQ(r.doc.units.size(), 4); // the other entry stays
    EXPECT_EQ(r.doc.units.at(3), "z other");
    // The step that failed is not kept for another try.
    EXPECT_FALSE(scn::CanUndo(r.h));
    EXPECT_TRUE(scn::HistoryModified(r.h));
}

TEST(History, ChangesOutsideAStepAreStepsAndFileChangesAreNone) {
    Recorded r;
    scn::DocSetFile(r.doc, "/x/a.scn", 1, "/x/.");
    scn::DocSelect(r.doc, List::Units, 1);
    EXPECT_FALSE(scn::CanUndo(r.h));
    EXPECT_FALSE(scn::HistoryModified(r.h));
    // No step is open, so the erase becomes a step of its own.
    scn::DocErase(r.doc, List::Units, 2);
    EXPECT_TRUE(scn::CanUndo(r.h));
    scn::DocClear(r.doc, List::Units); // a whole list replaced: nothing recorded fits any more
    EXPECT_FALSE(scn::CanUndo(r.h));
    EXPECT_TRUE(scn::HistoryModified(r.h));
}

} // namespace
