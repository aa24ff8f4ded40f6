// qmscn diff of a scenario of 10^6 units (and 10^5 reserve groups) against
// itself with 1,000 random edits, beside qmscn resave of the same file, in
// one run: wall time and the command's peak memory, with the memory the two
// files allow (twice their size and 20 MB). Files live in $QM_BENCH_DIR
// (default /tmp).
#include "bench/support/bench_dir.h"
#include "tests/support/files.h"
#include "tests/support/scenario_gen.h"
#include "bench/support/quiet_run.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

qmtest::ScratchDir& scratch() {
    static qmtest::ScratchDir d{"qmdiffbench", qmbench::BenchBase()};
    return d;
}

const std::string& original(int units) {
    static const std::string path = qmtest::ScenarioFileOnce(
        scratch().path(), "a.scn",
        {.units = units, .groups = units / 10, .objectives = 20, .trailing = 200, .tail = "0\r\n0\r\n"});
    return path;
}

// The file with `edits` of its unit lines edited, line by line: a move, a
// strength changed, a unit removed or a unit added, drawn in turn.
const std::string& edited(int units, int edits) {
    static const std::string path = [&] {
        const std::string out = scratch().str() + "/b.scn";
        std::mt19937 rng(777);
        std::set<int> picked;
        while (static_cast<int>(picked.size()) < edits)
            picked.insert(10 + static_cast<int>(rng() % static_cast<unsigned>(units)));
        std::ifstream in(original(units), std::ios::binary);
        std::ofstream s(out, std::ios::binary | std::ios::trunc);
        std::string line;
        int n = 0, kind = 0;
        while (std::getline(in, line)) {
            ++n;
            if (!picked.count(n)) {
                s << line << "\n";
                continue;
            }
            // "1 ID 1 2 5 3 4 FLAGS X Y\r"
            const std::size_t y_at = line.rfind(' ');
            switch (kind++ % 4) {
            case 0: s << line.substr(0, y_at) << " " << rng() % 99 << "\r\n"; break;
            case 1: s << line.substr(0, line.find(' ', 2)) << " 1 2 4" << line.substr(line.find(" 3 4 ")) << "\n"; break;
            case 2: break;
            case 3: s << line << "\n1 9." << n << ".1 1 2 5 3 4 0 1 1\r\n"; break;
            }
        }
        return out;
    }();
    return path;
}

struct Ran {
    int code = -1;
    long peak_kb = 0;
};

// Runs qmscn with its output to /dev/null: its exit code and peak memory.
Ran run_qmscn(std::vector<std::string> args) {
    args.insert(args.begin(), QMSCN_PATH);
    const qmbench::QuietRun r = qmbench::RunQuiet(std::move(args));
    if (!r.started) std::abort();
    return {r.code, r.peak_kb};
}

double file_mb(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 ? st.st_size / 1048576.0 : 0;
}

// Memory counters: the command's peak, and what two files allow.
void memory(benchmark::State& state, long peak_kb, const std::string& a, const std::string& b) {
    state.counters["peak_MB"] = peak_kb / 1024.0;
    state.counters["files_MB"] = file_mb(a) + file_mb(b);
    state.counters["allowed_MB"] = 2 * (file_mb(a) + file_mb(b)) + 20;
}

void BM_QmscnResave(benchmark::State& state) {
    const std::string a = original(static_cast<int>(state.range(0)));
    const std::string out = scratch().str() + "/resaved.scn";
    long peak = 0;
    for (auto _ : state) {
        const Ran r = run_qmscn({"resave", a, out});
        if (r.code != 0) return state.SkipWithError("resave failed");
        peak = std::max(peak, r.peak_kb);
    }
    memory(state, peak, a, edited(static_cast<int>(state.range(0)), 1000));
}

void BM_QmscnDiff(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string a = original(n), b = edited(n, 1000);
    long peak = 0;
    for (auto _ : state) {
        const Ran r = run_qmscn({"diff", a, b});
        if (r.code != 1) return state.SkipWithError("diff did not find the differences");
        peak = std::max(peak, r.peak_kb);
    }
    memory(state, peak, a, b);
}

BENCHMARK(BM_QmscnResave)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_QmscnDiff)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
