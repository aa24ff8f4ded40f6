// Commands on a selection of 10^5 units as the designer waits for them: each
// run as the main window runs it under the Qt backend (offscreen), timed from
// the command to the list views having taken the change and painted. The
// Units list holds 2 x 10^5 units; the selection is one run of 10^5 (a
// Shift+click) or every other unit (Ctrl+clicks, 10^5 runs).
//
// Edit Units ends its dialog before it changes the units: its case times
// what follows the dialog's OK.
#include "app/frame.h"
#include "bench/support/peak_memory.h"
#include "bench/support/qt_paints.h"
#include "editor/selection.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "platform/qt/qt_backend.h"
#include "scenario/entries.h"
#include "scenario/entry_sets.h"
#include "tests/support/files.h"
#include "tests/support/test_app.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using qmbench::PaintCount;

void Fill(scn::Document& d, int units) {
    pf::ListStore u;
    UNITREC rec{};
    rec.dir = 2;
    rec.loc = 4;
    rec.st = 5;
    rec.fa = 2;
    rec.mv = 6;
    char name[32];
    for (int i = 0; i < units; ++i) {
        std::snprintf(name, sizeof name, "1.%07d", i);
        rec.name = name;
        rec.x = static_cast<std::int16_t>(i % 400);
        rec.y = static_cast<std::int16_t>(i / 400);
        rec.flags = i % 3;
        u.insert(u.size(), FormatUnitEntry(rec), scn::DocNewId(d));
    }
    scn::DocLoad(d, scn::List::Units, std::move(u));
}

// The editor's main window on the Qt backend with the Units list filled and painted.
class Window {
public:
    explicit Window(int units) {
        setenv("XDG_STATE_HOME", dir_.str().c_str(), 1);
        qmtest::WriteBytes(dir_.path() / "qmx.ini",
                           "[QMW]\r\ndir=" + dir_.str() + "\r\noob=" QM_EXAMPLES "/main.oob\r\n");
        setenv("QMX_INI", (dir_.str() + "/qmx.ini").c_str(), 1);
        backend_ = std::make_unique<pf::QtBackend>();
        pf::install_backend(model, backend_.get());
        ReadIni(Cur().app);
        if (!INITWINDOWS(TheApp())) std::abort();
        run_queue(false); // the About box that start-up posts is not shown
        {
            QuietChanges quiet(Cur());
            Fill(Cur().doc, units);
        }
        ResetHistory(Cur(), true);
        backend_->flush_lists();
        painted(0);
        paints_.watch(list()->viewport());
    }
    ~Window() {
        pf::install_backend(model, nullptr);
        backend_.reset();
        QCoreApplication::processEvents();
    }
    QAbstractItemView* list() const {
        return qobject_cast<QAbstractItemView*>(backend_->widget_of(pf::get_item(Cur().hwndMain, kIdUnits)));
    }
    void run_queue(bool dispatch = true) { qmbench::RunQueue(model, Cur().hwndMain, dispatch); }
    bool painted(int before) { return paints_.painted_since(before); }
    double timed(const std::function<void()>& fn) { return paints_.timed(fn, unpainted); }
    void command(int id) { pf::send_command(Cur().hwndMain, id, 0); }
    int unpainted = 0;

private:
    qmtest::TestApp app;
    pf::Model& model = app.app().model;
    qmtest::ScratchDir dir_{"qm-bench-selection"};
    std::unique_ptr<pf::QtBackend> backend_;
    PaintCount paints_;
};

constexpr int kSelected = 100000;

// The selection of the case: one run from the list's first quarter, or every other unit.
std::vector<int> Selection(bool spread) {
    std::vector<int> out;
    for (int k = 0; k < kSelected; ++k) out.push_back(spread ? 2 * k : kSelected / 2 + k);
    return out;
}

void Run(benchmark::State& state, const std::function<void(Window&, const std::vector<int>&)>& prepare,
         const std::function<void(Window&)>& act) {
    const bool spread = state.range(0) != 0;
    Window w(2 * kSelected);
    const std::vector<int> sel = Selection(spread);
    SelectUnits(Cur(), sel);
    qmbench::PeakMemory peak;
    int unpainted = 0;
    for (auto _ : state) {
        w.timed([&] { prepare(w, sel); });
        const int before = w.unpainted;
        state.SetIterationTime(w.timed([&] { act(w); }));
        unpainted += w.unpainted - before;
    }
    state.counters["peak_MB"] = peak.mb();
    state.counters["selected"] = double(SelectedCount(Cur(), scn::List::Units));
    state.counters["unpainted"] = unpainted;
}

// Edit Units' OK on the selection: ST set (to another value each time) and
// every unit moved one column and back, as one step.
void BM_QtEditUnitsOk(benchmark::State& state) {
    int turn = 0;
    Run(state, [](Window&, const std::vector<int>&) {},
        [&](Window&) {
            CommandStep step(Cur().hwndMain, kCmdEditUnits, 0, "Edit Units");
            scn::UnitsEdit e;
            e.st = static_cast<std::int16_t>(7 + turn % 2);
            e.move_x = turn % 2 ? -1 : 1;
            e.flags_set = turn % 2 ? 0 : 0x10;
            e.flags_clear = turn % 2 ? 0x10 : 0;
            ++turn;
            if (!scn::EditUnits(Cur().doc, SelectedUnits(Cur()), e)) std::abort();
        });
}

void BM_QtDelUnits(benchmark::State& state) {
    bool first = true;
    Run(state, [&](Window& w, const std::vector<int>&) {
            if (!first) w.command(kCmdUndo); // the units and their selection come back
            first = false;
        },
        [](Window& w) { w.command(kIdDelUnit); });
}

void BM_QtUndoDelUnits(benchmark::State& state) {
    Run(state, [](Window& w, const std::vector<int>&) { w.command(kIdDelUnit); },
        [](Window& w) { w.command(kCmdUndo); });
}

void BM_QtRedoDelUnits(benchmark::State& state) {
    bool first = true;
    Run(state, [&](Window& w, const std::vector<int>&) {
            if (first) w.command(kIdDelUnit);
            first = false;
            w.command(kCmdUndo);
        },
        [](Window& w) { w.command(kCmdRedo); });
}

void BM_QtUndoEditUnits(benchmark::State& state) {
    Run(state, [](Window&, const std::vector<int>& sel) {
            CommandStep step(Cur().hwndMain, kCmdEditUnits, 0, "Edit Units");
            scn::UnitsEdit e;
            e.move_y = 1;
            if (!scn::EditUnits(Cur().doc, sel, e)) std::abort();
        },
        [](Window& w) { w.command(kCmdUndo); });
}

void BM_QtRedoEditUnits(benchmark::State& state) {
    bool first = true;
    Run(state, [&](Window& w, const std::vector<int>& sel) {
            if (first) {
                CommandStep step(Cur().hwndMain, kCmdEditUnits, 0, "Edit Units");
                scn::UnitsEdit e;
                e.move_y = 1;
                if (!scn::EditUnits(Cur().doc, sel, e)) std::abort();
            }
            first = false;
            w.command(kCmdUndo);
        },
        [](Window& w) { w.command(kCmdRedo); });
}

void Args(benchmark::internal::Benchmark* b) {
    b->ArgName("spread")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}
BENCHMARK(BM_QtEditUnitsOk)->Apply(Args);
BENCHMARK(BM_QtUndoEditUnits)->Apply(Args);
BENCHMARK(BM_QtRedoEditUnits)->Apply(Args);
BENCHMARK(BM_QtDelUnits)->Apply(Args);
BENCHMARK(BM_QtUndoDelUnits)->Apply(Args);
BENCHMARK(BM_QtRedoDelUnits)->Apply(Args);

} // namespace
