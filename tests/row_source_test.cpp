// Lists bound to a row source: they show the source's rows, made only when
// asked for, hand their list operations to the owner, and follow a change
// of the rows as a list follows a change of its store.
#include "platform/headless/headless.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Rows from a vector, counting how many were made.
struct Rows : pf::RowSource {
    std::vector<std::string> rows;
    mutable int made = 0;
    int size() const override { return static_cast<int>(rows.size()); }
    void text(int index, std::string& out) const override {
        ++made;
        out = rows[static_cast<std::size_t>(index)];
    }
};

// A source that knows its longest row without making any.
struct KnowsLongest : Rows {
    int longest() const override { return 1; }
};

// Records the list operations handed to it.
struct Taker : pf::ListOwner {
    std::vector<std::string> calls;
    int append(std::string_view text) override {
        calls.push_back("append " + std::string(text));
        return 7;
    }
    int insert(int index, std::string_view text) override {
        calls.push_back("insert " + std::to_string(index) + " " + std::string(text));
        return index;
    }
    bool erase(int index) override {
        calls.push_back("erase " + std::to_string(index));
        return true;
    }
    void clear() override { calls.push_back("clear"); }
};

int Quiet(pf::Win, pf::Msg msg, int, int) { return msg == pf::Msg::InitDialog ? 1 : 0; }

constexpr int kList = 108;

class RowSourceList : public ::testing::Test {
protected:
    void SetUp() override { pf::install_backend(model, &hl); }
    void TearDown() override { pf::install_backend(model, nullptr); }
    // A main window whose list kList shows `rows`, its operations going to `owner`.
    pf::Win Open(Rows& source, pf::ListOwner* owner) {
        pf::bind_rows(model, 2, kList, &source, owner);
        const pf::Win d = pf::create_dialog(model, 2, 0, Quiet);
        pf::bind_list(model, 2, kList, nullptr, nullptr);
        return d;
    }
    std::string Text(pf::Win d, int index) {
        std::string t;
        return pf::lb_text(d, kList, index, t) < 0 ? "(none)" : t;
    }
    pf::Model model;
    pf::Headless hl;
    Rows rows;
};

TEST_F(RowSourceList, ShowsTheRowsAndHandsTheListOperationsToTheOwner) {
    rows.rows = {"alpha one", "Beta", "ALPHA two"};
    Taker owner;
    const pf::Win d = Open(rows, &owner);
    EXPECT_EQ(rows.made, 0);
    EXPECT_EQ(pf::lb_count(d, kList), 3);
    EXPECT_EQ(Text(d, 1), "Beta");
    EXPECT_EQ(rows.made, 1); // only the row asked for
    EXPECT_EQ(Text(d, 3), "(none)");
    EXPECT_EQ(Text(d, -1), "(none)");
    rows.rows.push_back("later");
    EXPECT_EQ(pf::lb_count(d, kList), 4); // the source's count, as it stands

    EXPECT_EQ(pf::lb_append(d, kList, "x"), 7);
    EXPECT_EQ(pf::lb_insert(d, kList, 0, "y"), 0);
    EXPECT_EQ(pf::lb_delete(d, kList, 2), 4);
    pf::lb_clear(d, kList);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"append x", "insert 0 y", "erase 2", "clear"}));

    // Without an owner they change nothing.
    Rows other;
    other.rows = {"one", "two"};
    const pf::Win e = Open(other, nullptr);
    EXPECT_EQ(pf::lb_append(e, kList, "x"), -1);
    EXPECT_EQ(pf::lb_insert(e, kList, 0, "x"), -1);
    EXPECT_EQ(pf::lb_delete(e, kList, 0), -1);
    pf::lb_clear(e, kList);
    EXPECT_EQ(pf::lb_count(e, kList), 2);
    EXPECT_EQ(Text(e, 0), "one");

    // A list made once the binding has ended has entries of its own.
    const pf::Win f = pf::create_dialog(model, 2, 0, Quiet);
    EXPECT_EQ(pf::lb_count(f, kList), 0);
    EXPECT_EQ(pf::lb_append(f, kList, "own"), 0);
    EXPECT_EQ(Text(f, 0), "own");
    EXPECT_EQ(pf::lb_count(d, kList), 4);
}

TEST_F(RowSourceList, AChangeOfTheRowsMovesTheSelectionAndReachesTheView) {
    rows.rows = {"r0", "r1", "r2", "r3", "r4"};
    const pf::Win d = Open(rows, nullptr);
    const pf::Win list = pf::get_item(d, kList);
    pf::lb_select(d, kList, 3);
    auto repaints = [&] { return std::count(hl.repaints.begin(), hl.repaints.end(), list); };
    struct Step {
        const char* what;
        std::vector<std::string> now; // the rows after it
        std::function<void()> tell;
        int selected; // then
    };
    const Step steps[] = {
        {"insert 1", {"r0", "new", "r1", "r2", "r3", "r4"}, [&] { pf::rows_inserted(model, &rows, 1, 1); }, 4},
        {"remove 0-1", {"r1", "r2", "r3", "r4"}, [&] { pf::rows_removed(model, &rows, 0, 2); }, 2},
        {"change 2", {"r1", "r2", "R3", "r4"}, [&] { pf::rows_changed(model, &rows, 2, 1); }, 2},
        {"remove 2", {"r1", "r2", "r4"}, [&] { pf::rows_removed(model, &rows, 2, 1); }, -1},
    };
    long told = repaints();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        rows.rows = s.now;
        s.tell();
        EXPECT_EQ(pf::lb_selected(d, kList), s.selected);
        EXPECT_EQ(repaints(), ++told);
    }
    EXPECT_EQ(Text(d, 2), "r4");
    pf::lb_select(d, kList, 1);
    pf::rows_reset(model, &rows);
    EXPECT_EQ(pf::lb_selected(d, kList), -1);
    EXPECT_EQ(repaints(), ++told);

    // A change of another source's rows leaves this list alone.
    pf::lb_select(d, kList, 1);
    Rows other;
    other.rows = {"o"};
    pf::rows_inserted(model, &other, 0, 1);
    pf::rows_reset(model, &other);
    EXPECT_EQ(pf::lb_selected(d, kList), 1);
    EXPECT_EQ(repaints(), told);
}

TEST_F(RowSourceList, FindAndTheLongestRowWalkTheRows) {
    rows.rows = {"alpha one", "Beta", "ALPHA two", "gamma", "alpha three"};
    const pf::Win d = Open(rows, nullptr);
    struct Case {
        const char* text;
        int from;
        bool forward;
        int found;
    } cases[] = {
        {"alpha", 1, true, 2},   {"alpha", 3, true, 4},   {"beta", 2, true, 1}, // wraps round to it
        {"alpha", 5, true, 0},   // past the end: from the first
        {"alpha", 1, false, 0},  {"gamma", 2, false, 3},  // wraps back from the first to the last
        {"alpha", -1, false, 4}, // before the first: from the last
        {"delta", 0, true, -1},  {"", 0, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pf::lb_find(d, kList, c.text, c.from, c.forward), c.found)
            << c.text << " from " << c.from << (c.forward ? " forward" : " back");
    // The first of the longest.
    EXPECT_EQ(pf::lb_longest(d, kList), 4);
    rows.rows.insert(rows.rows.begin() + 1, "alpha three");
    EXPECT_EQ(pf::lb_longest(d, kList), 1);
    rows.rows.clear();
    EXPECT_EQ(pf::lb_longest(d, kList), -1);
    EXPECT_EQ(pf::lb_find(d, kList, "alpha", 0, true), -1);

    // A source that knows its longest row is asked, and no row is made.
    KnowsLongest knows;
    knows.rows = {"a", "b", "cc"};
    const pf::Win e = Open(knows, nullptr);
    EXPECT_EQ(pf::lb_longest(e, kList), 1);
    EXPECT_EQ(knows.made, 0);
}

} // namespace
