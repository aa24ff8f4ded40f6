// Listing speed of the order-of-battle parser: a 3,000-element outline,
// and growing outlines up to a million lines to show the cost is linear.
#include "oob/parser.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// An outline of two armies of `corps` corps each: corps, divisions,
// brigades, a leader and eight regiments per brigade (five levels).
struct Outline {
    std::string text;
    std::size_t elements = 0;
    std::size_t lines = 0;
};

void Line(Outline& o, const std::string& s, bool element)
{
    o.text += s;
    o.text += "\r\n";
    ++o.lines;
    o.elements += element;
}

Outline MakeOutline(int corps)
{
    Outline o;
    Line(o, "Benchmark order of battle", false);
    for (int side = 1; side <= 2; ++side) {
        Line(o, side == 1 ? "Union Army of the Benchmark" : "Confederate Army of the Benchmark", true);
        Line(o, "Begin", false);
        for (int c = 1; c <= corps; ++c) {
            Line(o, " C Corps number " + std::to_string(c), true);
            Line(o, " Begin", false);
            for (int d = 1; d <= 3; ++d) {
                Line(o, "  D Division number " + std::to_string(d), true);
                Line(o, "  Begin", false);
                for (int b = 1; b <= 3; ++b) {
                    Line(o, "   B Brigade number " + std::to_string(b), true);
                    Line(o, "   Begin", false);
                    Line(o, "    L 3 2 1 Col. Alden Brightwater", true);
                    for (int r = 1; r <= 8; ++r)
                        Line(o, "    U 6 2 2 3 1 0 " + std::to_string(r) + "th Harrow Volunteers", true);
                    Line(o, "   End", false);
                }
                Line(o, "  End", false);
            }
            Line(o, " End", false);
        }
        Line(o, "End", false);
    }
    return o;
}

void BM_ListOob3000Elements(benchmark::State& state)
{
    const Outline o = MakeOutline(16); // 3,010 elements
    std::size_t listed = 0;
    for (auto _ : state) {
        const OobListing l = ListOob(o.text, 1);
        listed = l.entries.size();
        benchmark::DoNotOptimize(l.entries.data());
    }
    state.counters["elements"] = static_cast<double>(o.elements);
    state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_ListOob3000Elements)->Unit(benchmark::kMillisecond);

void BM_ListOobLines(benchmark::State& state)
{
    // An outline of c corps a side has 7 + 240 c lines.
    const int corps = static_cast<int>((state.range(0) - 7 + 239) / 240);
    const Outline o = MakeOutline(corps);
    for (auto _ : state) {
        const OobListing l = ListOob(o.text, 1);
        benchmark::DoNotOptimize(l.entries.data());
    }
    state.counters["lines"] = static_cast<double>(o.lines);
    state.SetComplexityN(static_cast<long>(o.lines));
    state.SetBytesProcessed(static_cast<long>(state.iterations() * o.text.size()));
}
BENCHMARK(BM_ListOobLines)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
