// qmscn resave of a scenario of 10^6 units against dd conv=fsync of the
// same file and against a plain single-threaded resave of ours (bench/plain),
// all writing into the one folder, in turns within each run so that the
// ratios are taken under the same load: wall and processor time (medians)
// and each program's peak memory. Then dump, check and map of the same
// file, each timed on its own. Files live in $QM_BENCH_DIR (default /tmp);
// QMX_BENCH_QMSCN names another build of qmscn to time instead.
#include "bench/support/bench_dir.h"
#include "tests/support/files.h"
#include "tests/support/scenario_gen.h"
#include "bench/support/quiet_run.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

qmtest::ScratchDir& scratch() {
    static qmtest::ScratchDir d{"qmresavebench", qmbench::BenchBase()};
    return d;
}

// 10^6 unit lines in random order, 10^5 reserve groups, 20 objectives and
// 2,000 trailing lines, as the Save benchmark's large file.
const std::string& input(int units) {
    static const std::string path = qmtest::ScenarioFileOnce(
        scratch().path(), "in.scn",
        {.units = units, .groups = units / 10, .objectives = 20, .trailing = 2000});
    return path;
}

struct Ran {
    bool ok = false;
    double wall = 0, cpu = 0; // seconds
    double peak_mb = 0;
};

// Runs argv with its output to /dev/null, to its end.
Ran run(std::vector<std::string> args, int want_code = 0) {
    const qmbench::QuietRun q = qmbench::RunQuiet(std::move(args));
    if (!q.started) return {};
    Ran r;
    r.wall = q.wall;
    r.cpu = q.cpu;
    r.peak_mb = double(q.peak_kb) / 1024.0;
    r.ok = q.code == want_code;
    return r;
}

std::string qmscn_path() {
    const char* other = std::getenv("QMX_BENCH_QMSCN");
    return other && *other ? other : QMSCN_PATH;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double file_mb(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 ? double(st.st_size) / 1e6 : 0;
}

struct Series {
    std::vector<double> wall, cpu, peak;
    void add(const Ran& r) {
        wall.push_back(r.wall);
        cpu.push_back(r.cpu);
        peak.push_back(r.peak_mb);
    }
    void report(benchmark::State& state, const std::string& name) const {
        state.counters[name + "_ms"] = median(wall) * 1000;
        state.counters[name + "_cpu_ms"] = median(cpu) * 1000;
        state.counters[name + "_peak_MB"] = median(peak);
    }
};

void BM_ResaveAgainstDdAndPlain(benchmark::State& state) {
    const std::string in = input(static_cast<int>(state.range(0)));
    const std::string dir = scratch().str();
    const std::vector<std::string> dd{"/bin/dd", "if=" + in, "of=" + dir + "/dd.scn", "bs=1M", "conv=fsync"};
    const std::vector<std::string> plain{QM_PLAIN_RESAVE_PATH, in, dir + "/plain.scn"};
    const std::vector<std::string> resave{qmscn_path(), "resave", in, dir + "/resaved.scn"};
    // One of each, untimed: the programs and the file are in the page cache.
    if (!run(dd).ok || !run(plain).ok || !run(resave).ok)
        return state.SkipWithError("a program failed");
    Series d, p, r;
    for (auto _ : state) {
        const Ran a = run(dd), b = run(plain), c = run(resave);
        if (!a.ok || !b.ok || !c.ok)
            return state.SkipWithError("a program failed");
        d.add(a);
        p.add(b);
        r.add(c);
        state.SetIterationTime(c.wall);
    }
    d.report(state, "dd");
    p.report(state, "plain");
    r.report(state, "resave");
    state.counters["x_dd"] = median(r.wall) / median(d.wall);
    state.counters["x_plain"] = median(r.wall) / median(p.wall);
    state.counters["x_plain_cpu"] = median(r.cpu) / median(p.cpu);
    state.counters["file_MB"] = file_mb(in);
}

// One qmscn command on the file, its output to /dev/null.
void Command(benchmark::State& state, std::vector<std::string> args, int want_code) {
    const std::string in = input(static_cast<int>(state.range(0)));
    args.insert(args.begin(), qmscn_path());
    for (std::string& a : args)
        if (a == "IN") a = in;
        else if (a == "OUT") a = scratch().str() + "/out.svg";
    if (!run(args, want_code).ok) return state.SkipWithError("the command failed");
    Series s;
    for (auto _ : state) {
        const Ran r = run(args, want_code);
        if (!r.ok) return state.SkipWithError("the command failed");
        s.add(r);
        state.SetIterationTime(r.wall);
    }
    s.report(state, "cmd");
}

void BM_QmscnDump(benchmark::State& state) { Command(state, {"dump", "IN"}, 0); }
// The generated units have no order of battle to be checked against: the
// findings make the exit code 1.
void BM_QmscnCheck(benchmark::State& state) { Command(state, {"check", "IN"}, 1); }
void BM_QmscnMap(benchmark::State& state) { Command(state, {"map", "IN", "-o", "OUT"}, 0); }

BENCHMARK(BM_ResaveAgainstDdAndPlain)->Arg(1000000)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QmscnDump)->Arg(1000000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QmscnCheck)->Arg(1000000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QmscnMap)->Arg(1000000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
