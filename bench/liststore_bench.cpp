// The list store behind every list box: sorted appends in random order (a
// Units list filled one entry at a time) and in order, with short ids and
// with deep ids that share their first eight characters; one sorted insert
// into a long list (Add Unit); and reading every entry back by index (what
// Save does).
#include "scenario/liststore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Unit entries "1.2.3      01 02 ...": ids of three short parts.
std::string ShortId(int i) {
    return std::to_string(i / 10000 + 1) + "." + std::to_string(i / 100 % 100 + 1) + "." +
           std::to_string(i % 100 + 1);
}

// Ids like 1.1.1.1.x: four groups whose ids all begin "1.1.1.k.".
std::string DeepId(int i) { return "1.1.1." + std::to_string(1 + i % 4) + "." + std::to_string(1 + i / 4); }

// The entries in the order they are added, packed end to end in that
// order, so reading them costs the same whatever the order is.
struct Input {
    std::string chars;
    std::vector<std::string_view> entries;
};

Input Entries(int n, bool shuffled, std::string (*id)(int)) {
    std::vector<std::string> v;
    v.reserve(n);
    char buf[80];
    for (int i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%-10s 01 02 05 03 04 12,34 00", id(i).c_str());
        v.emplace_back(buf);
    }
    if (shuffled)
        std::shuffle(v.begin(), v.end(), std::mt19937(42));
    else
        std::stable_sort(v.begin(), v.end(), [](const std::string& a, const std::string& b) {
            return pf::compare_nocase(a, b) < 0;
        });
    Input in;
    for (const std::string& e : v) in.chars += e;
    std::size_t at = 0;
    for (const std::string& e : v) {
        in.entries.emplace_back(in.chars.data() + at, e.size());
        at += e.size();
    }
    return in;
}

void SortedAppends(benchmark::State& state, bool shuffled, std::string (*id)(int)) {
    const Input in = Entries(static_cast<int>(state.range(0)), shuffled, id);
    for (auto _ : state) {
        pf::ListStore s;
        for (std::string_view e : in.entries) s.insert_sorted(e);
        benchmark::DoNotOptimize(s.size());
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SortedAppendRandomOrder(benchmark::State& state) { SortedAppends(state, true, ShortId); }
void BM_SortedAppendInOrder(benchmark::State& state) { SortedAppends(state, false, ShortId); }
void BM_SortedAppendDeepIdsRandomOrder(benchmark::State& state) { SortedAppends(state, true, DeepId); }
void BM_SortedAppendDeepIdsInOrder(benchmark::State& state) { SortedAppends(state, false, DeepId); }

// One entry added to a sorted list of n and taken out again, at a random
// place each time: the store's part of Add Unit and Del Unit.
void BM_SortedInsertAndEraseOne(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    pf::ListStore s;
    const Input in = Entries(n, true, DeepId);
    for (std::string_view e : in.entries) s.insert_sorted(e);
    const Input extra = Entries(1000, true, ShortId);
    std::size_t k = 0;
    for (auto _ : state) {
        const int at = s.insert_sorted(extra.entries[k++ % extra.entries.size()]);
        s.erase(at);
    }
    state.SetComplexityN(n);
}

void BM_ReadAllByIndex(benchmark::State& state) {
    pf::ListStore s;
    const Input in = Entries(static_cast<int>(state.range(0)), true, ShortId);
    for (std::string_view e : in.entries) s.insert_sorted(e);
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
BENCHMARK(BM_SortedAppendDeepIdsRandomOrder)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN)->Iterations(2);
BENCHMARK(BM_SortedAppendDeepIdsInOrder)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN)->Iterations(2);
BENCHMARK(BM_SortedInsertAndEraseOne)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_ReadAllByIndex)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN)->Iterations(2);
