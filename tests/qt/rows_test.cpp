// The Qt list views follow the document row by row: one entry added,
// removed or replaced reaches the view as that row's insert, remove or
// change, never as a reset of the whole list.
#include "qt_support.h"

#include "editor/state.h"

#include <QAbstractItemModel>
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
    pf::Win main = pf::create_dialog(kTmplMain, 0, PlainDP);
    for (const char* e : {"1.1 a", "1.3 c"}) scn::DocAdd(scn_doc, scn::List::Units, e);
    backend->flush_lists();
    QAbstractItemView* view = widget<QAbstractItemView>(main, kIdUnits);
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* m = view->model();
    Signals s;
    QObject::connect(m, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int a, int) { ++s.inserted; s.first = a; });
    QObject::connect(m, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int a, int) { ++s.removed; s.first = a; });
    QObject::connect(m, &QAbstractItemModel::dataChanged, [&](const QModelIndex& a, const QModelIndex&) { ++s.changed; s.first = a.row(); });
    QObject::connect(m, &QAbstractItemModel::modelReset, [&] { ++s.reset; });

    scn::DocAdd(scn_doc, scn::List::Units, "1.2 b"); // sorts between the two
    EXPECT_EQ(s.inserted, 1);
    EXPECT_EQ(s.first, 1);
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->index(1, 0).data().toString(), QStringLiteral("1.2 b"));

    scn::DocReplace(scn_doc, scn::List::Units, 2, "1.3 C");
    EXPECT_EQ(s.changed, 1);
    EXPECT_EQ(s.first, 2);
    EXPECT_EQ(m->index(2, 0).data().toString(), QStringLiteral("1.3 C"));

    scn::DocErase(scn_doc, scn::List::Units, 0);
    EXPECT_EQ(s.removed, 1);
    EXPECT_EQ(s.first, 0);
    EXPECT_EQ(m->rowCount(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.reset, 0);
}

} // namespace
