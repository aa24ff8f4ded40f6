// Open and Save of scenario files: a typical scenario, and large files to
// show how both grow. Files live in $QM_BENCH_DIR (default /tmp), so the
// cost of syncing to the disk is part of Save. Each case reports the memory
// it took at its peak (case_peak_MB), apart from what the process held
// before it.
#include "editor/files.h"
#include "app/frame.h"
#include "tests/support/test_app.h"
#include "platform/headless/headless.h"
#include "os/textfile.h"
#include "editor/mainview.h"
#include "editor/state.h"
#include "scenario/scnfile.h"
#include "editor/save.h"
#include "scenario/writer.h"
#include "bench/support/bench_dir.h"
#include "bench/support/peak_memory.h"
#include "os/free_memory.h"
#include "tests/support/files.h"
#include "tests/support/scenario_gen.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

int PlainDP(pf::Win, pf::Msg, int, int) { return 0; }

// The folder of the generated inputs and of the files Save writes.
const std::string& BenchDir() {
    static qmtest::ScratchDir scratch{"qmbench", qmbench::BenchBase()};
    static const std::string dir = scratch.str();
    return dir;
}

// A main window of its own for one benchmark run, on a fresh model with the
// headless backend, whatever another benchmark left behind.
struct Editor {
    qmtest::TestApp app; // the application of this run, with its window model
    pf::Model& model = app.app().model;
    pf::Headless hl;
    pf::Win win = 0;
    Editor() {
        pf::install_backend(model, &hl);
        win = qmtest::MainWindow(PlainDP);
        NewScn(win);
    }
    ~Editor() {
        pf::install_backend(model, nullptr);
    }
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;
    // What the headless backend records would otherwise grow run after run.
    void forget() {
        hl.boxes.clear();
        hl.captions.clear();
        hl.cursors.clear();
        hl.repaints.clear();
        hl.file_requests.clear();
    }
    // Opens path as File, Open does; false when it did not open.
    bool open(const std::string& path) {
        NewScn(win);
        const bool ok = OnOpenFile(win, path.c_str()) == 1 && Cur().ScnFileOpen == 1;
        forget();
        return ok;
    }
    bool save() {
        const bool ok = OnSaveFile(win, 0) == 1;
        forget();
        return ok;
    }
    int units() const { return pf::lb_count(win, kIdUnits); }
};

// A scenario of `units` unit lines in random order, `groups` reserve groups
// of two members, `objs` objectives and `trailing` further lines.
std::string make_file(int units, int groups, int objs, int trailing) {
    const std::string name = "s" + std::to_string(units) + "_" + std::to_string(groups) + "_" +
                             std::to_string(objs) + "_" + std::to_string(trailing) + ".scn";
    return qmtest::ScenarioFileOnce(
        BenchDir(), name, {.units = units, .groups = groups, .objectives = objs, .trailing = trailing});
}

double file_mb(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 ? st.st_size / 1048576.0 : 0;
}

// A copy of `input` for Save to replace, so no run changes the inputs.
std::string save_target(const std::string& input) {
    const std::string target = input.substr(0, input.size() - 4) + "-saved.scn";
    std::filesystem::copy_file(input, target, std::filesystem::copy_options::overwrite_existing);
    return target;
}

// The memory this case took at its peak beyond what the process held when
// it began, with the heap's free pages given back first so that they are
// not counted as held.
qmbench::PeakMemory case_peak() {
    pf::release_free_memory();
    return qmbench::PeakMemory{};
}

void Open(benchmark::State& state, const std::string& path) {
    const qmbench::PeakMemory peak = case_peak();
    Editor ed;
    for (auto _ : state)
        if (!ed.open(path))
            return state.SkipWithError("the scenario did not open");
    state.counters["units"] = ed.units();
    state.counters["case_peak_MB"] = peak.mb();
}

// Save of what was opened, over a copy of the file: every run writes the
// whole scenario again, the same bytes each time.
void Save(benchmark::State& state, const std::string& input) {
    const qmbench::PeakMemory peak = case_peak();
    Editor ed;
    const std::string target = save_target(input);
    if (!ed.open(target))
        return state.SkipWithError("the scenario did not open");
    for (auto _ : state)
        if (!ed.save())
            return state.SkipWithError("the scenario was not saved");
    state.counters["units"] = ed.units();
    state.counters["saved_MB"] = file_mb(target);
    state.counters["case_peak_MB"] = peak.mb();
}

void BM_OpenTypical(benchmark::State& state) { Open(state, make_file(1000, 100, 20, 2000)); }

void BM_SaveTypical(benchmark::State& state) { Save(state, make_file(1000, 100, 20, 2000)); }

// Open or Save of range(0) unit lines in random order and a tenth as many
// reserve groups, with the file's size.
void Large(benchmark::State& state, void (*run)(benchmark::State&, const std::string&)) {
    const int n = static_cast<int>(state.range(0));
    const std::string p = make_file(n, n / 10, 20, 2000);
    run(state, p);
    state.counters["file_MB"] = file_mb(p);
    state.SetComplexityN(n);
}

void BM_OpenLarge(benchmark::State& state) { Large(state, Open); }

void BM_SaveLarge(benchmark::State& state) { Large(state, Save); }

BENCHMARK(BM_OpenTypical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTypical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLarge)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_SaveLarge)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)
    ->Complexity(benchmark::oNLogN);

} // namespace
