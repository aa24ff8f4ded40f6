// The scenario checker: `qmscn check` beside `qmscn dump` of the same file
// (10^6 units, an order of battle of 10^5 elements), the whole check in
// memory, and one Add Unit in the editor with the checker window open, at
// 10^3 and 10^6 units. Files live in $QM_BENCH_DIR (default /tmp).
#include "app/frame.h"
#include "tests/support/test_app.h"
#include "editor/check_window.h"
#include "editor/files.h"
#include "editor/mainview.h"
#include "editor/oob_select.h"
#include "editor/state.h"
#include "oob/oob_index.h"
#include "platform/headless/headless.h"
#include "os/textfile.h"
#include "scenario/check_scenario.h"
#include "scenario/reader.h"
#include "bench/support/check_files.h"
#include "bench/support/quiet_run.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string& oob_file() { return qmbench::CheckOobFile(); }
std::string scenario_file(int units) { return qmbench::CheckScenarioFile(units); }

// Runs qmscn with its output to /dev/null; its exit code.
int run_qmscn(std::vector<std::string> args) {
    args.insert(args.begin(), QMSCN_PATH);
    const qmbench::QuietRun r = qmbench::RunQuiet(std::move(args));
    if (!r.started) std::abort();
    return r.code;
}

void BM_QmscnDump(benchmark::State& state) {
    const std::string p = scenario_file(static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (run_qmscn({"dump", p}) != 0) std::abort();
}

void BM_QmscnCheck(benchmark::State& state) {
    const std::string p = scenario_file(static_cast<int>(state.range(0)));
    const std::string oob = oob_file();
    for (auto _ : state)
        if (run_qmscn({"check", p, "--oob", oob}) != 1) std::abort();
}

// The whole check of a document in memory, without reading or printing.
void BM_CheckWhole(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    scn::Document d;
    ScnDefaults(d.scn_file);
    pf::TextReader r;
    if (!r.open(scenario_file(n))) std::abort();
    scn::SourceOf<pf::TextReader> in(r);
    scn::ReadScenario(in, d);
    scn::OobIndex oob;
    if (!ReadOobIndex(oob_file(), oob)) std::abort();
    scn::CheckContext ctx;
    ctx.oob = &oob;
    std::size_t found = 0;
    for (auto _ : state) {
        scn::ScenarioCheck check(d, ctx);
        found = check.spots().size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["findings"] = static_cast<double>(found);
    state.SetComplexityN(n);
}

int PlainDP(pf::Win, pf::Msg, int, int) { return 0; }

// The editor on the headless backend with the scenario of n units open and
// the army as its order of battle; everything reset again at the end.
struct OpenEditor {
    qmtest::TestApp app; // the application of this run, with its window model
    pf::Model& model = app.app().model;
    pf::Headless hl;
    explicit OpenEditor(int n) {
        pf::install_backend(model, &hl);
        qmtest::Attach(qmtest::MainWindow(PlainDP));
        Cur().File_OOB = oob_file();
        if (OnOpenFile(Cur().hwndMain, scenario_file(n).c_str()) != 1) std::abort();
    }
    ~OpenEditor() {
        CloseCheckWindow(Cur());
        pf::install_backend(model, nullptr);
    }
    OpenEditor(const OpenEditor&) = delete;
    OpenEditor& operator=(const OpenEditor&) = delete;
};

// One Add Unit in the editor, with the checker window open (second argument
// 1) or closed (0): the lists and the checker's rows follow it. The unit is
// deleted again untimed.
void BM_AddUnitWithCheckerOpen(benchmark::State& state) {
    const bool open = state.range(1) != 0;
    int added = -1; // outlives the editor, whose reset the observer below still sees
    OpenEditor ed(static_cast<int>(state.range(0)));
    if (open) OnCheckScenario(Cur().hwndMain);
    if (open != (CheckWindow(Cur()) != 0)) std::abort();
    Cur().curr_oob_unit = "1.7.77";
    Cur().curr_oob_type = 'U';
    Cur().curr_oob_st = 5;
    scn::DocObserve(Cur().doc, [&](const scn::Document&, const scn::DocChange& c) {
        if (c.kind == scn::ChangeKind::Inserted) added = c.index;
    });
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        OnAddUnit(Cur().hwndMain);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        scn::DocErase(Cur().doc, scn::List::Units, added);
    }
    state.counters["units"] = pf::lb_count(Cur().hwndMain, kIdUnits);
    state.counters["rows"] = open ? pf::lb_count(CheckWindow(Cur()), ids::check::kFindings) : 0;
}

// F7 on a scenario that is open: the window lists every finding.
void BM_CheckerWindowOpens(benchmark::State& state) {
    OpenEditor ed(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        OnCheckScenario(Cur().hwndMain);
        state.PauseTiming();
        state.counters["rows"] = pf::lb_count(CheckWindow(Cur()), ids::check::kFindings);
        CloseCheckWindow(Cur());
        state.ResumeTiming();
    }
}

BENCHMARK(BM_QmscnDump)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_QmscnCheck)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CheckWhole)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_CheckerWindowOpens)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AddUnitWithCheckerOpen)->ArgsProduct({{1000, 1000000}, {0, 1}})->UseManualTime()
    ->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace
