// A selection of 10^5 counters moved on the map window as the designer moves
// it, under the Qt backend (offscreen) with the main window's lists
// showing: a press on one of the selected counters, a drag three columns on
// and the drop (one step Move Units), then Edit, Undo of it and Redo. Each is
// timed from the input to the lists and the map having painted. Scenarios
// of 2 x 10^5 and 10^6 units, every second or tenth one selected.
#include "app/frame.h"
#include "bench/support/peak_memory.h"
#include "bench/support/qt_paints.h"
#include "editor/map_window.h"
#include "editor/selection.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "map/client.h"
#include "map/layout.h"
#include "map/qt/map_widget.h"
#include "platform/qt/qt_backend.h"
#include "scenario/entries.h"
#include "tests/support/files.h"
#include "tests/support/test_app.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kSelected = 100000;

using qmbench::PaintCount;

// `units` units with names in text order, one a hex on a square.
void Fill(scn::Document& d, int units) {
    const int side = int(std::ceil(std::sqrt(double(units))));
    pf::ListStore u;
    UNITREC rec{};
    rec.dir = 2;
    rec.st = 5;
    rec.mv = 6;
    char name[32];
    for (int i = 0; i < units; ++i) {
        std::snprintf(name, sizeof name, "%d.%07d", i < units / 2 ? 1 : 2, i);
        rec.name = name;
        rec.x = static_cast<std::int16_t>(i % side);
        rec.y = static_cast<std::int16_t>(i / side);
        u.insert(u.size(), FormatUnitEntry(rec), scn::DocNewId(d));
    }
    scn::DocLoad(d, scn::List::Units, std::move(u));
}

// The editor as the program starts it on the Qt backend, its lists filled,
// the map window open over them, `kSelected` units selected.
class MapSession {
public:
    explicit MapSession(int units) {
        setenv("XDG_STATE_HOME", dir_.str().c_str(), 1);
        qmtest::WriteBytes(dir_.path() / "qmx.ini",
                           "[QMW]\r\ndir=" + dir_.str() + "\r\noob=" QM_EXAMPLES "/main.oob\r\n");
        setenv("QMX_INI", (dir_.str() + "/qmx.ini").c_str(), 1);
        backend_ = std::make_unique<pf::QtBackend>();
        hexmap::InstallMapView(*backend_);
        pf::install_backend(model_, backend_.get());
        ReadIni(Cur().app);
        if (!INITWINDOWS(TheApp())) std::abort();
        run_queue(false); // the About box that start-up posts is not shown
        {
            QuietChanges quiet(Cur());
            Fill(Cur().doc, units);
        }
        ResetHistory(Cur(), true);
        if (OnMapCommand(Cur().hwndMain) != 1) std::abort();
        canvas_ = pf::get_item(MapWindow(Cur()), ids::mapwin::kCanvas);
        view_ = qobject_cast<QAbstractScrollArea*>(backend_->widget_of(canvas_));
        if (!view_) std::abort();
        view_->window()->resize(1000, 700);
        backend_->flush_lists();
        QCoreApplication::processEvents();
        for (int id : {kIdUnits, kIdReserves})
            paints_.watch(qobject_cast<QAbstractItemView*>(backend_->widget_of(pf::get_item(Cur().hwndMain, id)))->viewport());
        paints_.watch(view_->viewport());
        const int step = units / kSelected;
        std::vector<int> sel;
        for (int i = 0; i < kSelected; ++i) sel.push_back(i * step);
        SelectUnits(Cur(), sel, sel[sel.size() / 2]); // the map centres on the focus one
        // A zoom at which a counter is 20 pixels wide.
        const QPointF mid = view_->viewport()->rect().center();
        const int notches = int(std::lround(120 * std::log(20 / (2 * hexmap::kCounterHalf * scene().view.zoom)) / std::log(1.2)));
        QWheelEvent wheel(mid, view_->viewport()->mapToGlobal(mid), QPoint(), QPoint(0, notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view_->viewport(), &wheel);
        run_queue();
        painted(0);
    }
    ~MapSession() {
        MapClose(Cur());
        pf::install_backend(model_, nullptr);
        backend_.reset();
        QCoreApplication::processEvents();
    }
    const hexmap::Scene& scene() const {
        return dynamic_cast<const hexmap::MapClient*>(pf::canvas_client(canvas_))->scene();
    }
    void run_queue(bool dispatch = true) { qmbench::RunQueue(model_, Cur().hwndMain, dispatch); }
    bool painted(int before) { return paints_.painted_since(before); }
    double timed(const std::function<void()>& fn) { return paints_.timed(fn, unpainted); }
    void mouse(QEvent::Type type, hexmap::Pt at, Qt::MouseButtons held) {
        const QPointF p(at.x, at.y);
        QMouseEvent ev(type, p, view_->viewport()->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                       held, Qt::NoModifier);
        QApplication::sendEvent(view_->viewport(), &ev);
    }
    // The focus counter pressed, dragged `columns` columns on and dropped.
    void drag_selection(int columns) {
        const hexmap::Scene& s = scene();
        const hexmap::Item* it = s.index().find(*s.selected);
        const hexmap::Box b = hexmap::CounterBox(s.grid(), *it);
        const hexmap::Pt from = s.view.to_screen({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2});
        const hexmap::Pt to = s.view.to_screen(s.grid().center({it->x + columns, it->y}));
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        mouse(QEvent::MouseMove, {(from.x + to.x) / 2, (from.y + to.y) / 2}, Qt::LeftButton);
        mouse(QEvent::MouseMove, to, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
        run_queue();
    }
    void command(int id) { pf::send_command(Cur().hwndMain, id, 0); }
    int unpainted = 0;

private:
    qmtest::TestApp app_;
    pf::Model& model_ = app_.app().model;
    qmtest::ScratchDir dir_{"qm-bench-map-select"};
    std::unique_ptr<pf::QtBackend> backend_;
    pf::Win canvas_ = 0;
    QAbstractScrollArea* view_ = nullptr;
    PaintCount paints_;
};

// Which part of the round is timed.
enum Part { kMove, kUndo, kRedo };

void BM_QtMoveSelection(benchmark::State& state) {
    const int units = int(state.range(0));
    const Part part = static_cast<Part>(state.range(1));
    MapSession s(units);
    qmbench::PeakMemory peak;
    std::size_t moved = 0;
    scn::DocObserve(Cur().doc, [&](const scn::Document&, const scn::DocChange& c) {
        moved += c.kind == scn::ChangeKind::Replaced;
    });
    for (auto _ : state) {
        moved = 0;
        const double move = s.timed([&] { s.drag_selection(3); });
        if (moved != std::size_t(kSelected)) state.SkipWithError("the drag did not move the whole selection");
        const double undo = s.timed([&] { s.command(kCmdUndo); });
        const double redo = s.timed([&] { s.command(kCmdRedo); });
        s.command(kCmdUndo); // back to the start for the next round
        s.run_queue();
        state.SetIterationTime(part == kMove ? move : part == kUndo ? undo : redo);
    }
    state.counters["selected"] = kSelected;
    state.counters["units"] = units;
    state.counters["peak_MB"] = peak.mb();
    state.counters["unpainted"] = s.unpainted;
}

double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_QtMoveSelection)
    ->ArgsProduct({{200000, 1000000}, {kMove, kUndo, kRedo}})
    ->ArgNames({"units", "part"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ComputeStatistics("min", Least);

} // namespace
