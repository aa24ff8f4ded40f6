// The checker window on the Qt backend (offscreen) with a scenario of 10^3
// or 10^6 units open (about 1.1 x 10^6 findings at 10^6): from F7 to the
// window painted with its findings, against the whole check of the same
// document in memory in the same run; the memory the open window holds per
// finding, and what the process holds beyond its size before, once the
// window has closed. Least of the iterations for the times; the memory of
// the first opening (later ones may reuse what the first left). And Add Unit
// with the window open or closed.
#include "app/frame.h"
#include "tests/support/test_app.h"
#include "editor/check_window.h"
#include "editor/files.h"
#include "editor/oob_select.h"
#include "editor/state.h"
#include "oob/oob_index.h"
#include "platform/qt/qt_backend.h"
#include "scenario/check_scenario.h"
#include "scenario/checker.h"
#include "bench/support/check_files.h"
#include "bench/support/peak_memory.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int PlainDP(pf::Win, pf::Msg, int, int) { return 0; }

class PaintCount : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::Paint) ++paints;
        return false;
    }
};

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

void BM_QtCheckerWindow(benchmark::State& state) {
    const int units = int(state.range(0));
    qmtest::TestApp app; // the application of this run, with its window model
    pf::Model& model = app.app().model;
    auto backend = std::make_unique<pf::QtBackend>();
    pf::install_backend(model, backend.get());
    qmtest::Attach(qmtest::MainWindow(PlainDP));
    Cur().File_OOB = qmbench::CheckOobFile();
    if (OnOpenFile(Cur().hwndMain, qmbench::CheckScenarioFile(units).c_str()) != 1) std::abort();
    QCoreApplication::processEvents();
    scn::OobIndex oob;
    if (!ReadOobIndex(Cur().File_OOB, oob)) std::abort();
    scn::CheckContext ctx;
    ctx.oob = &oob;

    // What the checker alone holds, without the window and its rows.
    double checker_per_finding = 0;
    {
        malloc_trim(0);
        const long before = qmbench::StatusKb("VmRSS");
        scn::Checker alone;
        alone.set_context(ctx);
        alone.check_all(Cur().doc);
        checker_per_finding = double(qmbench::StatusKb("VmRSS") - before) * 1024.0 / std::max(1, alone.size());
    }
    malloc_trim(0);

    std::vector<double> open, check;
    double per_finding = 0, after_close = 0, peak = 0;
    int rows = 0;
    for (auto _ : state) {
        const Clock::time_point c0 = Clock::now();
        {
            scn::ScenarioCheck whole(Cur().doc, ctx);
            benchmark::DoNotOptimize(whole.spots().size());
        }
        check.push_back(Seconds(c0));

        malloc_trim(0); // what the check above freed is not counted
        const long before = qmbench::StatusKb("VmRSS");
        qmbench::PeakMemory mem;
        const Clock::time_point t0 = Clock::now();
        OnCheckScenario(Cur().hwndMain);
        auto* view = qobject_cast<QAbstractItemView*>(backend->widget_of(pf::get_item(CheckWindow(Cur()), ids::check::kFindings)));
        if (!view) std::abort();
        PaintCount paints;
        view->viewport()->installEventFilter(&paints);
        for (int i = 0; i < 1000 && paints.paints == 0; ++i) QCoreApplication::processEvents();
        const double s = Seconds(t0);
        open.push_back(s);
        state.SetIterationTime(s);
        const bool first = open.size() == 1;
        rows = pf::lb_count(CheckWindow(Cur()), ids::check::kFindings);
        if (first) per_finding = double(qmbench::StatusKb("VmRSS") - before) * 1024.0 / std::max(1, rows);
        if (first) peak = mem.mb();
        view->viewport()->removeEventFilter(&paints);
        CloseCheckWindow(Cur());
        QCoreApplication::processEvents();
        if (first) after_close = double(qmbench::StatusKb("VmRSS") - before) / 1024.0;
    }
    const double least_open = *std::min_element(open.begin(), open.end());
    const double least_check = *std::min_element(check.begin(), check.end());
    state.counters["open_ms"] = least_open * 1000;
    state.counters["check_ms"] = least_check * 1000;
    state.counters["ratio"] = least_open / least_check;
    state.counters["findings"] = rows;
    state.counters["bytes_per_finding"] = per_finding; // resident growth with the window open
    state.counters["after_close_MB"] = after_close;    // resident growth left once it closed
    state.counters["checker_bytes_per_finding"] = checker_per_finding; // of that, the checker's own
    state.counters["peak_MB"] = peak;
    pf::install_backend(model, nullptr);
    backend.reset();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_QtCheckerWindow)->Arg(1000)->Arg(1000000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// One Add Unit with the checker window open (second argument 1) or closed
// (0), from the command to the main window's lists and the checker's having
// taken the change and painted. The unit (one the army does not list, so
// that the checker gains a row) is deleted again untimed.
void BM_QtAddUnitWithCheckerOpen(benchmark::State& state) {
    const bool open = state.range(1) != 0;
    qmtest::TestApp app; // the application of this run, with its window model
    pf::Model& model = app.app().model;
    auto backend = std::make_unique<pf::QtBackend>();
    pf::install_backend(model, backend.get());
    qmtest::Attach(qmtest::MainWindow(PlainDP));
    Cur().File_OOB = qmbench::CheckOobFile();
    if (OnOpenFile(Cur().hwndMain, qmbench::CheckScenarioFile(int(state.range(0))).c_str()) != 1) std::abort();
    if (open) OnCheckScenario(Cur().hwndMain);
    if (open != (CheckWindow(Cur()) != 0)) std::abort();
    Cur().curr_oob_unit = "1.7.77";
    Cur().curr_oob_type = 'U';
    Cur().curr_oob_st = 5;
    PaintCount paints;
    std::vector<QWidget*> watched;
    for (int id : {kIdUnits, kIdReserves})
        watched.push_back(qobject_cast<QAbstractItemView*>(backend->widget_of(pf::get_item(Cur().hwndMain, id)))->viewport());
    if (open)
        watched.push_back(qobject_cast<QAbstractItemView*>(
                              backend->widget_of(pf::get_item(CheckWindow(Cur()), ids::check::kFindings)))->viewport());
    for (QWidget* w : watched) w->installEventFilter(&paints);
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
    int added = -1;
    const int observer = scn::DocObserve(Cur().doc, [&](const scn::Document&, const scn::DocChange& c) {
        if (c.kind == scn::ChangeKind::Inserted) added = c.index;
    });
    int unpainted = 0;
    std::vector<double> times;
    for (auto _ : state) {
        const int before = paints.paints;
        const Clock::time_point t0 = Clock::now();
        OnAddUnit(Cur().hwndMain);
        for (int i = 0; i < 8 && paints.paints <= before; ++i) QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        times.push_back(Seconds(t0));
        state.SetIterationTime(times.back());
        if (paints.paints <= before) ++unpainted;
        scn::DocErase(Cur().doc, scn::List::Units, added);
        QCoreApplication::processEvents();
    }
    // The least and the median of the times, which a busy machine moves less than the mean.
    std::sort(times.begin(), times.end());
    state.counters["least_us"] = times.front() * 1e6;
    state.counters["median_us"] = times[times.size() / 2] * 1e6;
    state.counters["rows"] = open ? pf::lb_count(CheckWindow(Cur()), ids::check::kFindings) : 0;
    state.counters["unpainted"] = unpainted;
    scn::DocUnobserve(Cur().doc, observer);
    for (QWidget* w : watched) w->removeEventFilter(&paints);
    CloseCheckWindow(Cur());
    pf::install_backend(model, nullptr);
    backend.reset();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_QtAddUnitWithCheckerOpen)->ArgsProduct({{1000, 1000000}, {0, 1}})->UseManualTime()
    ->Unit(benchmark::kMicrosecond)->Iterations(500);

} // namespace
