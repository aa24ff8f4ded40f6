// A list bound to a row source under the Qt backend: the view asks for the
// rows it shows and no others, follows their changes, and scrolls sideways
// as far as the source's longest row reaches.
#include "qt_support.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QTest>

#include <string>
#include <vector>

using namespace qmtest;

namespace {

// Rows "row N" from a count, with one wide row where `wide` says; counts the
// rows made.
struct Counted : pf::RowSource {
    int count = 0;
    int wide = -1;
    mutable int made = 0;
    int size() const override { return count; }
    void text(int index, std::string& out) const override {
        ++made;
        out = index == wide ? "row " + std::to_string(index) + std::string(150, 'w') : "row " + std::to_string(index);
    }
    int longest() const override { return wide >= 0 ? wide : count ? 0 : -1; }
};

class QtRowSource : public QtFixture {
protected:
    void SetUp() override {
        QtFixture::SetUp();
        rows.count = 100000;
        pf::bind_rows(model(), 2, kIdUnits, &rows, nullptr);
        main = pf::create_dialog(model(), 2, 0, record_proc);
        pf::bind_list(model(), 2, kIdUnits, nullptr, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(backend->window_of(main)));
        pump(main);
        view = widget<QAbstractItemView>(main, kIdUnits);
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        pf::destroy_window(main);
        QtFixture::TearDown();
    }
    int reach() { return view->horizontalScrollBar()->maximum() + view->viewport()->width(); }
    int needed(int row) {
        std::string t;
        rows.text(row, t);
        return view->fontMetrics().horizontalAdvance(QString::fromStdString(t));
    }
    Counted rows;
    pf::Win main = 0;
    QAbstractItemView* view = nullptr;
};

TEST_F(QtRowSource, TheViewMakesOnlyTheRowsItShows) {
    EXPECT_EQ(view->model()->rowCount(), 100000);
    EXPECT_GT(rows.made, 0);
    EXPECT_LT(rows.made, 1000);
    EXPECT_EQ(view->model()->index(99999, 0).data().toString(), "row 99999");

    // Scrolled to the end, the rows there are made, and few others.
    rows.made = 0;
    view->scrollToBottom();
    view->viewport()->repaint();
    EXPECT_GT(rows.made, 0);
    EXPECT_LT(rows.made, 1000);
}

TEST_F(QtRowSource, RowsComeAndGoAndTheWidestSetsTheSidewaysReach) {
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    // A wide row comes in at 1.
    rows.count += 1;
    rows.wide = 1;
    pf::rows_inserted(model(), &rows, 1, 1);
    pump(main);
    EXPECT_EQ(view->model()->rowCount(), 100001);
    EXPECT_EQ(view->model()->index(1, 0).data().toString().size(), 155);
    EXPECT_GE(reach(), needed(1));

    // All rows again, all short: the source's longest is taken again.
    rows.count = 50;
    rows.wide = -1;
    pf::rows_reset(model(), &rows);
    backend->flush_lists();
    pump(main);
    EXPECT_EQ(view->model()->rowCount(), 50);
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);

    // All rows again, with the widest far down: the reach takes it at once.
    rows.count = 100000;
    rows.wide = 90000;
    rows.made = 0;
    pf::rows_reset(model(), &rows);
    backend->flush_lists();
    pump(main);
    EXPECT_GE(reach(), needed(90000));
    EXPECT_LT(rows.made, 1000);
}

} // namespace
