// The list store behind every list box: sorted appends in random order (a
// Units list filled one entry at a time) and in order, and reading every
// entry back by index (what Save does).
#include "platform/liststore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Entries(int n, bool shuffled) {
    std::vector<std::string> v;
    v.reserve(n);
    char buf[64];
    for (int i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%d.%d.%d      01 02 05 03 04 12,34 00", i / 10000 + 1,
                      i / 100 % 100 + 1, i % 100 + 1);
        v.emplace_back(buf);
    }
    if (shuffled)
        std::shuffle(v.begin(), v.end(), std::mt19937(42));
    else
        std::stable_sort(v.begin(), v.end(), [](const std::string& a, const std::string& b) {
            return pf::compare_nocase(a, b) < 0;
        });
    return v;
}

void SortedAppends(benchmark::State& state, bool shuffled) {
    std::vector<std::string> v = Entries(static_cast<int>(state.range(0)), shuffled);
    for (auto _ : state) {
        pf::ListStore s;
        for (const std::string& e : v) s.insert_sorted(e);
        benchmark::DoNotOptimize(s.size());
    }
    state.SetComplexityN(state.range(0));
}

void BM_SortedAppendRandomOrder(benchmark::State& state) { SortedAppends(state, true); }
void BM_SortedAppendInOrder(benchmark::State& state) { SortedAppends(state, false); }

void BM_ReadAllByIndex(benchmark::State& state) {
    pf::ListStore s;
    for (const std::string& e : Entries(static_cast<int>(state.range(0)), true)) s.insert_sorted(e);
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < s.size(); ++i) bytes += s.at(i).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_SortedAppendRandomOrder)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN)->Iterations(2);
BENCHMARK(BM_SortedAppendInOrder)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN)->Iterations(2);
BENCHMARK(BM_ReadAllByIndex)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN)->Iterations(2);
