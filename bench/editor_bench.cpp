// The editor's list commands at 10^3 and 10^6 units: Add Unit, Del Unit and
// Unit Edit's put-back cost the same whatever the list's size, and Open of a
// large file against the document reader alone (what qmscn dump runs).
#include "app/frame.h"
#include "tests/support/test_app.h"
#include "dialogs/unitedit.h"
#include "editor/files.h"
#include "editor/mainview.h"
#include "editor/oob_select.h"
#include "editor/state.h"
#include "platform/headless/headless.h"
#include "os/textfile.h"
#include "scenario/reader.h"
#include "bench/support/bench_dir.h"
#include "tests/support/files.h"
#include "tests/support/scenario_gen.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

int PlainDP(pf::Win, pf::Msg, int, int) { return 0; }

// A fresh editor with a main window whose Units list holds n entries.
struct Editor {
    qmtest::TestApp app; // the application of this run, with its window model
    pf::Model& model = app.app().model;
    pf::Headless hl;
    pf::Win win = 0;
    explicit Editor(int n) {
        pf::install_backend(model, &hl);
        win = qmtest::MainWindow(PlainDP);
        NewScn(win);
        pf::ListStore units;
        for (int i = 0; i < n; ++i) {
            std::string id = "1." + std::to_string(1 + i / 1000) + "." + std::to_string(i % 1000);
            units.insert(units.size(), OobUnitEntry(id, 5), scn::DocNewId(Cur().doc));
        }
        scn::DocLoad(Cur().doc, scn::List::Units, std::move(units));
        hl.repaints.clear();
    }
    ~Editor() {
        pf::install_backend(model, nullptr);
    }
};

void BM_AddUnitThenDelUnit(benchmark::State& state) {
    Editor e(static_cast<int>(state.range(0)));
    Cur().curr_oob_unit = "1.500.5";
    Cur().curr_oob_type = 'I';
    Cur().curr_oob_st = 3;
    for (auto _ : state) {
        OnAddUnit(e.win);
        pf::lb_select(e.win, kIdUnits, pf::lb_count(e.win, kIdUnits) / 2);
        OnDelUnit(e.win);
    }
    state.counters["units"] = pf::lb_count(e.win, kIdUnits);
}

// Unit Edit's OK puts the edited entry back at its index.
void BM_UnitEditPutBack(benchmark::State& state) {
    Editor e(static_cast<int>(state.range(0)));
    const int at = pf::lb_count(e.win, kIdUnits) / 2;
    std::string a, b;
    pf::lb_text(e.win, kIdUnits, at, a);
    b = a;
    b[b.size() - 1] = '9';
    bool flip = false;
    for (auto _ : state) {
        scn::DocReplace(Cur().doc, scn::List::Units, at, (flip = !flip) ? b : a);
        pf::lb_select(e.win, kIdUnits, at);
    }
}

// A file of n unit lines in random order, 100 groups and 2,000 trailing lines.
std::string MakeFile(int n) {
    static qmtest::ScratchDir dir{"qmbench-ed", qmbench::BenchBase()};
    return qmtest::ScenarioFileOnce(dir.path(), "u" + std::to_string(n) + ".scn",
                                    {.title = "Bench",
                                     .units = n,
                                     .names = qmtest::ScenarioShape::Names::Numbered,
                                     .fields = qmtest::ScenarioShape::Fields::FromIndex,
                                     .seed = 7,
                                     .groups = 100,
                                     .trailing = 2000});
}

void BM_EditorOpen(benchmark::State& state) {
    std::string path = MakeFile(static_cast<int>(state.range(0)));
    Editor e(0);
    for (auto _ : state)
        if (OnOpenFile(e.win, path.c_str()) != 1) std::abort();
    state.counters["units"] = pf::lb_count(e.win, kIdUnits);
}

void BM_DocumentRead(benchmark::State& state) {
    std::string path = MakeFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scn::Document d;
        ScnDefaults(d.scn_file);
        pf::TextReader f;
        if (!f.open(path)) std::abort();
        scn::SourceOf<pf::TextReader> in(f);
        if (scn::ReadScenario(in, d) != scn::ReadResult::Ok) std::abort();
        benchmark::DoNotOptimize(d.units.size());
    }
}

BENCHMARK(BM_AddUnitThenDelUnit)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnitEditPutBack)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorOpen)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DocumentRead)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
