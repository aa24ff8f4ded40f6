// Scans through a long list: the search the find box runs, over 10^6
// order-of-battle entries, for a text that only the last entry holds (the
// whole list is read) and for one that no entry holds; and the look for the
// longest entry that a list view makes when it is refilled.
#include "platform/headless/headless.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

int Quiet(pf::Win, pf::Msg, int, int) { return 0; }

// Entries as the listing makes them: an outline number, an indented name,
// the type letter and strengths from column 54 on.
std::string Entry(int i) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d.%d.%d.%d%*sBrigade %-8d%*sI 4 2 1", i / 100000 + 1, i / 1000 % 100 + 1,
                  i / 10 % 100 + 1, i % 10 + 1, 4, "", i, 24, "");
    return buf;
}

void FindInList(benchmark::State& state, const char* text, bool last_holds_it) {
    const int n = static_cast<int>(state.range(0));
    pf::Model model;
    pf::Headless hl;
    pf::install_backend(model, &hl);
    const pf::Win main = pf::create_dialog(model, 2, 0, Quiet);
    for (int i = 0; i + 1 < n; ++i) pf::lb_insert(main, 109, -1, Entry(i));
    pf::lb_insert(main, 109, -1, last_holds_it ? Entry(n - 1) + " Iron Brigade" : Entry(n - 1));
    int found = -2;
    for (auto _ : state) {
        found = pf::lb_find(main, 109, text, 0, true);
        benchmark::DoNotOptimize(found);
    }
    if (found != (last_holds_it ? n - 1 : -1)) state.SkipWithError("found the wrong entry");
    state.SetComplexityN(n);
    pf::install_backend(model, nullptr);
}

void FindAtTheEnd(benchmark::State& state) { FindInList(state, "iRON bRIGADE", true); }
void FindNothing(benchmark::State& state) { FindInList(state, "iron brigade", false); }

void LongestEntry(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    pf::Model model;
    pf::Headless hl;
    pf::install_backend(model, &hl);
    const pf::Win main = pf::create_dialog(model, 2, 0, Quiet);
    for (int i = 0; i < n; ++i) pf::lb_insert(main, 109, -1, Entry(i));
    int longest = -2;
    for (auto _ : state) {
        longest = pf::lb_longest(main, 109);
        benchmark::DoNotOptimize(longest);
    }
    if (longest < 0) state.SkipWithError("no entry found");
    state.SetComplexityN(n);
    pf::install_backend(model, nullptr);
}

BENCHMARK(FindAtTheEnd)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(FindNothing)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(LongestEntry)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
