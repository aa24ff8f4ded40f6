// Undo and the recovery writer at 10^3 and 10^6 units: an undo of Del Unit
// and its redo (the cost of the change, not of the scenario's size), what one
// change costs the editing thread while the recovery writer runs, and how
// long the writer takes to put the whole scenario on disk.
#include "editor/recovery_writer.h"
#include "scenario/document.h"
#include "scenario/history.h"
#include "tests/support/files.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A document with n sorted unit entries, as Open leaves it.
void Fill(scn::Document& d, int n) {
    pf::ListStore s;
    char buf[64];
    for (int i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%d.%d.%d      01 02 05 03 04 12,34 00", i / 10000 + 1,
                      i / 100 % 100 + 1, i % 100 + 1);
        s.insert_sorted(buf, scn::DocNewId(d));
    }
    scn::DocLoad(d, scn::List::Units, std::move(s));
}

struct Edited {
    scn::Document doc;
    scn::History h;
    explicit Edited(int n) {
        Fill(doc, n);
        scn::DocObserve(doc, [this](const scn::Document& d, const scn::DocChange& c) { scn::HistoryRecord(h, d, c); });
        scn::HistoryClear(h, true);
    }
    void del_unit(int index) {
        scn::HistoryBegin(h, "Del Unit", {index, -1});
        scn::DocErase(doc, scn::List::Units, index);
        scn::HistoryEnd(h, {-1, -1});
    }
};

// Only the undo is timed; the Del Unit before it is set-up.
void BM_UndoDelUnit(benchmark::State& state) {
    Edited e(static_cast<int>(state.range(0)));
    const int middle = e.doc.units.size() / 2;
    for (auto _ : state) {
        e.del_unit(middle);
        const auto t0 = Clock::now();
        scn::HistoryUndo(e.h, e.doc, nullptr);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    benchmark::DoNotOptimize(e.doc.units.size());
}
BENCHMARK(BM_UndoDelUnit)->Arg(1000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RedoDelUnit(benchmark::State& state) {
    Edited e(static_cast<int>(state.range(0)));
    const int middle = e.doc.units.size() / 2;
    e.del_unit(middle);
    for (auto _ : state) {
        scn::HistoryUndo(e.h, e.doc, nullptr);
        const auto t0 = Clock::now();
        scn::HistoryRedo(e.h, e.doc, nullptr);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}
BENCHMARK(BM_RedoDelUnit)->Arg(1000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// An edited document of n units whose every change the recovery writer
// takes (writing `delay_ms` after a change), in a folder of its own.
struct Recorded {
    qmtest::ScratchDir dir{"qm-bench-recovery"};
    Edited e;
    RecoveryWriter w;
    Recorded(int n, int delay_ms) : e(n) {
        w.start(e.doc, dir.str() + "/run", delay_ms);
        scn::DocObserve(e.doc, [this](const scn::Document& d, const scn::DocChange& c) { w.change(d, c); });
        w.set_modified(true, RecoveryInfo{});
    }
};

// A Del Unit of the middle entry and its undo; how long the pair took, in
// microseconds.
double DelUnitAndUndo(Edited& e) {
    const int middle = e.doc.units.size() / 2;
    const auto t0 = Clock::now();
    e.del_unit(middle);
    scn::HistoryUndo(e.h, e.doc, nullptr);
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

// One Del Unit and its undo on the editing thread while the recovery writer
// keeps its copy and writes it in the background, one write after another
// (no wait after a change); the slowest pair is reported as max_us.
void BM_EditWithRecoveryWriter(benchmark::State& state) {
    Recorded r(static_cast<int>(state.range(0)), 0);
    double worst = 0;
    for (auto _ : state) worst = std::max(worst, DelUnitAndUndo(r.e));
    r.w.stop();
    state.counters["max_us"] = worst;
    state.counters["files_written"] = r.w.writes();
}
BENCHMARK(BM_EditWithRecoveryWriter)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// Edits at a pace no user outruns (one every 2 ms) while the writer writes
// one whole file after another: the slowest edit is max_us.
void BM_PacedEditsWithRecoveryWriter(benchmark::State& state) {
    Recorded r(static_cast<int>(state.range(0)), 0);
    double worst = 0;
    for (auto _ : state) {
        worst = std::max(worst, DelUnitAndUndo(r.e));
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        state.ResumeTiming();
    }
    r.w.stop();
    state.counters["max_us"] = worst;
    state.counters["files_written"] = r.w.writes();
}
BENCHMARK(BM_PacedEditsWithRecoveryWriter)->Arg(1000000)->Unit(benchmark::kMicrosecond)->Iterations(2500);

// The same edits without the writer: the slowest pair of the machine itself.
void BM_EditAlone(benchmark::State& state) {
    Edited e(static_cast<int>(state.range(0)));
    double worst = 0;
    for (auto _ : state) worst = std::max(worst, DelUnitAndUndo(e));
    state.counters["max_us"] = worst;
}
BENCHMARK(BM_EditAlone)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// From a change to the whole recovery file on disk (the writer's own
// thread; editing goes on meanwhile).
void BM_RecoveryWrite(benchmark::State& state) {
    Recorded r(static_cast<int>(state.range(0)), 1000);
    for (auto _ : state) {
        r.e.del_unit(0);
        r.w.flush();
        scn::HistoryUndo(r.e.h, r.e.doc, nullptr);
        r.w.flush();
    }
    r.w.stop();
    state.counters["writes"] = r.w.writes();
}
BENCHMARK(BM_RecoveryWrite)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// What Open hands the writer once: a copy of the whole list it read.
void BM_RecoveryCopyAtOpen(benchmark::State& state) {
    qmtest::ScratchDir dir{"qm-bench-recovery"};
    scn::Document d;
    Fill(d, static_cast<int>(state.range(0)));
    RecoveryWriter w;
    w.start(d, dir.str() + "/run", 1000);
    scn::DocObserve(d, [&w](const scn::Document& doc, const scn::DocChange& c) { w.change(doc, c); });
    const pf::ListStore units = d.units;
    for (auto _ : state) {
        state.PauseTiming();
        pf::ListStore again = units;
        state.ResumeTiming();
        scn::DocLoad(d, scn::List::Units, std::move(again)); // the writer's copy is made here
    }
    w.stop();
}
BENCHMARK(BM_RecoveryCopyAtOpen)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
