// The Qt list views follow the document row by row: one entry added,
// removed or replaced reaches the view as that row's insert, remove or
// change, never as a reset of the whole list. In a list of 10^5 rows the
// view still brings rows into view, pages with the keys and draws a
// changed row again.
#include "qt_support.h"

#include "editor/state.h"

#include <QAbstractItemModel>
#include <QScrollBar>
#include <QTest>
#include <QAbstractItemView>

using namespace qmtest;

namespace {

int PlainDP(pf::Win, pf::Msg, int, int) { return 0; }

struct Signals {
    int inserted = 0, removed = 0, changed = 0, reset = 0;
    int first = -1;
};

class Rows : public QtFixture {};

TEST_F(Rows, OneEntryChangeIsOneRowSignal) {
    pf::Win main = qmtest::MainWindow(PlainDP);
    for (const char* e : {"1.1 a", "1.3 c"}) scn::DocAdd(Cur().doc, scn::List::Units, e);
    backend->flush_lists();
    QAbstractItemView* view = widget<QAbstractItemView>(main, kIdUnits);
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* m = view->model();
    Signals s;
    QObject::connect(m, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int a, int) { ++s.inserted; s.first = a; });
    QObject::connect(m, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int a, int) { ++s.removed; s.first = a; });
    QObject::connect(m, &QAbstractItemModel::dataChanged, [&](const QModelIndex& a, const QModelIndex&) { ++s.changed; s.first = a.row(); });
    QObject::connect(m, &QAbstractItemModel::modelReset, [&] { ++s.reset; });

    scn::DocAdd(Cur().doc, scn::List::Units, "1.2 b"); // sorts between the two
    EXPECT_EQ(s.inserted, 1);
    EXPECT_EQ(s.first, 1);
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->index(1, 0).data().toString(), QStringLiteral("1.2 b"));

    // Changed rows reach the view once control returns to Qt, in one signal.
    scn::DocReplace(Cur().doc, scn::List::Units, 2, "1.3 C");
    EXPECT_EQ(m->index(2, 0).data().toString(), QStringLiteral("1.3 C"));
    EXPECT_EQ(s.changed, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.changed, 1);
    EXPECT_EQ(s.first, 2);
    EXPECT_EQ(m->index(2, 0).data().toString(), QStringLiteral("1.3 C"));

    scn::DocErase(Cur().doc, scn::List::Units, 0);
    EXPECT_EQ(s.removed, 1);
    EXPECT_EQ(s.first, 0);
    EXPECT_EQ(m->rowCount(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.reset, 0);
}

// Whether the whole height of `row` shows.
bool InView(QAbstractItemView* v, int row) {
    const QRect r = v->visualRect(v->model()->index(row, 0));
    return r.isValid() && r.top() >= 0 && r.bottom() < v->viewport()->height();
}

class Paints : public QObject {
public:
    int n = 0;

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        n += ev->type() == QEvent::Paint;
        return false;
    }
};

TEST_F(Rows, ALongListShowsPagesAndRedrawsByRows) {
    constexpr int kRows = 100000;
    const pf::Win main = qmtest::MainWindow(record_proc);
    pf::ListStore units;
    for (int i = 0; i < kRows; ++i) units.insert(units.size(), "1." + std::to_string(100000 + i), scn::DocNewId(Cur().doc));
    scn::DocLoad(Cur().doc, scn::List::Units, std::move(units));
    backend->flush_lists();
    QCoreApplication::processEvents();
    auto* v = widget<QAbstractItemView>(main, kIdUnits);
    ASSERT_NE(v, nullptr);
    const int row_h = v->visualRect(v->model()->index(0, 0)).height();
    ASSERT_GT(row_h, 0);
    const int shown = v->viewport()->height() / row_h;
    ASSERT_GT(shown, 2);

    // An entry added in the middle and shown; the rows after it move down one.
    const int added = scn::DocAdd(Cur().doc, scn::List::Units, "1.150000a");
    pf::lb_show(main, kIdUnits, added);
    EXPECT_EQ(added, 50001);
    EXPECT_TRUE(InView(v, added));
    EXPECT_EQ(v->indexAt(v->visualRect(v->model()->index(added, 0)).center()).row(), added);
    EXPECT_EQ(v->model()->index(added + 1, 0).data().toString(), QStringLiteral("1.150001"));
    pf::lb_show(main, kIdUnits, kRows); // the last row comes up from below
    EXPECT_TRUE(InView(v, kRows));
    EXPECT_FALSE(InView(v, added));
    EXPECT_EQ(v->verticalScrollBar()->value(), v->verticalScrollBar()->maximum());

    // A row on view that changes is drawn again; one out of view is not.
    Paints paints;
    v->viewport()->installEventFilter(&paints);
    scn::DocReplace(Cur().doc, scn::List::Units, kRows, "1.199999b");
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.n, 1);
    scn::DocReplace(Cur().doc, scn::List::Units, 10, "1.100010b");
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.n, 1);
    v->viewport()->removeEventFilter(&paints);

    // The keys move the selection by rows and by pages and keep it in view.
    v->setFocus();
    pf::lb_select(main, kIdUnits, 10);
    pump(main);
    struct Case {
        Qt::Key key;
        int low, high; // the selected row after the key, at least and at most
    } cases[] = {
        {Qt::Key_Down, 11, 11},
        {Qt::Key_PageDown, 11 + shown - 1, 11 + shown},
        {Qt::Key_Up, 10 + shown - 1, 10 + shown},
        {Qt::Key_End, kRows, kRows},
        {Qt::Key_PageUp, kRows - shown, kRows - shown + 1},
        {Qt::Key_Home, 0, 0},
        {Qt::Key_Up, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        QTest::keyClick(v, c.key);
        pump(main);
        const int now = pf::lb_selected(main, kIdUnits);
        EXPECT_GE(now, c.low);
        EXPECT_LE(now, c.high);
        EXPECT_TRUE(InView(v, now));
    }
}

} // namespace
