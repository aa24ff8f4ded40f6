// Open and Save of scenario files: a typical scenario, and large files to
// show how both grow. Files live in $QM_BENCH_DIR (default /tmp), so the
// cost of syncing to the disk is part of Save.
#include "editor/files.h"
#include "app/frame.h"
#include "platform/headless/headless.h"
#include "platform/textfile.h"
#include "editor/mainview.h"
#include "editor/state.h"
#include "scenario/scnfile.h"
#include "editor/save.h"
#include "scenario/writer.h"
#include "tests/support/files.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

int PlainDP(pf::Win, pf::Msg, int, int) { return 0; }

const char* BenchBase() {
    const char* base = std::getenv("QM_BENCH_DIR");
    return base ? base : "/tmp";
}

// The folder of the generated inputs and of the files Save writes.
const std::string& BenchDir() {
    static qmtest::ScratchDir scratch{"qmbench", BenchBase()};
    static const std::string dir = scratch.str();
    return dir;
}

// A main window of its own for one benchmark run, on a fresh model with the
// headless backend, whatever another benchmark left behind.
struct Editor {
    pf::Headless hl;
    pf::Win win = 0;
    Editor() {
        ResetAll();
        pf::install_backend(&hl);
        win = pf::create_dialog(kTmplMain, 0, PlainDP);
        NewScn(win);
    }
    ~Editor() {
        pf::install_backend(nullptr);
        ResetAll();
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
        const bool ok = OnOpenFile(win, path.c_str()) == 1 && ScnFileOpen == 1;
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
    std::string path = BenchDir() + "/s" + std::to_string(units) + "_" + std::to_string(groups) + "_" +
                       std::to_string(objs) + "_" + std::to_string(trailing) + ".scn";
    static std::map<std::string, bool> made;
    if (made[path])
        return path;
    std::mt19937 rng(12345);
    std::vector<std::string> ids;
    ids.reserve(units);
    for (int i = 0; i < units; ++i)
        ids.push_back(std::to_string(1 + i % 2) + "." + std::to_string(1 + (i / 2) % 50) + "." +
                      std::to_string(1 + i / 100));
    std::shuffle(ids.begin(), ids.end(), rng);
    // Written as it is made, so the generator adds nothing to the peak.
    std::ofstream s(path, std::ios::binary);
    s << "1\r\nHarrow Creek\r\n1863 7 1 8 0 0 0 1 8\r\n10 20 30\r\n10 20 30\r\n"
         "200 300 400 500\r\n0 0 0\r\n0 0\r\n0 0 0 0 0 0\r\n";
    for (const std::string& id : ids)
        s << "1 " << id << " 1 2 5 3 4 " << rng() % 64 << " " << rng() % 99 << " " << rng() % 99
          << "\r\n";
    for (int g = 0; g < groups; ++g)
        s << "2 1863 7 2 14 30 1 12 40 2 0\r\n    2." << g << ".1\r\n    2." << g << ".2\r\n";
    for (int o = 0; o < objs; ++o)
        s << "7 " << o << " 15 100 0\r\n";
    for (int t = 0; t < trailing; ++t)
        s << t % 7 << " " << t << " trailing section line\r\n";
    made[path] = true;
    return path;
}

long peak_rss_kb() {
    std::ifstream f("/proc/self/status");
    std::string key;
    while (f >> key) {
        if (key == "VmHWM:") {
            long kb = 0;
            f >> kb;
            return kb;
        }
        f.ignore(1 << 20, '\n');
    }
    return -1;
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

void Open(benchmark::State& state, const std::string& path) {
    Editor ed;
    for (auto _ : state)
        if (!ed.open(path))
            return state.SkipWithError("the scenario did not open");
    state.counters["units"] = ed.units();
}

// Save of what was opened, over a copy of the file: every run writes the
// whole scenario again, the same bytes each time.
void Save(benchmark::State& state, const std::string& input) {
    Editor ed;
    const std::string target = save_target(input);
    if (!ed.open(target))
        return state.SkipWithError("the scenario did not open");
    for (auto _ : state)
        if (!ed.save())
            return state.SkipWithError("the scenario was not saved");
    state.counters["units"] = ed.units();
    state.counters["saved_MB"] = file_mb(target);
}

void BM_OpenTypical(benchmark::State& state) { Open(state, make_file(1000, 100, 20, 2000)); }

void BM_SaveTypical(benchmark::State& state) { Save(state, make_file(1000, 100, 20, 2000)); }

// Unit lines in random order and a tenth as many reserve groups.
void BM_OpenLarge(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    std::string p = make_file(n, n / 10, 20, 2000);
    Open(state, p);
    state.counters["file_MB"] = file_mb(p);
    state.counters["peak_rss_MB"] = peak_rss_kb() / 1024.0;
    state.SetComplexityN(n);
}

void BM_SaveLarge(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    std::string p = make_file(n, n / 10, 20, 2000);
    Save(state, p);
    state.counters["file_MB"] = file_mb(p);
    state.counters["peak_rss_MB"] = peak_rss_kb() / 1024.0;
    state.SetComplexityN(n);
}

BENCHMARK(BM_OpenTypical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTypical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLarge)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_SaveLarge)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)
    ->Complexity(benchmark::oNLogN);

} // namespace
