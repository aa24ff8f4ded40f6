// Listing speed of the order-of-battle parser: a 3,000-element outline,
// and growing outlines up to a million lines to show the cost is linear.
#include "app/frame.h"
#include "tests/support/test_app.h"
#include "oob/parser.h"
#include "platform/headless/headless.h"
#include "os/textfile.h"
#include "platform/window.h"
#include "editor/readscn.h"
#include "scenario/reader.h"
#include "editor/mainview.h"
#include "editor/state.h"
#include "scenario/scnfile.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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

std::string WriteTemp(const Outline& o, const char* name)
{
    const auto path = std::filesystem::temp_directory_path() /
                      (std::string(name) + "-" + std::to_string(::getpid()) + ".oob");
    std::ofstream(path, std::ios::binary) << o.text;
    return path.string();
}

// The editor's path: Cur().File_OOB read from disk into list 109 of the main
// window (headless), with the frame's suspend, clear and repaint.
void BM_LoadListBox3000Elements(benchmark::State& state)
{
    const Outline o = MakeOutline(16);
    qmtest::TestApp app; // the application of this run, with its window model
    pf::Model& model = app.app().model;
    pf::Headless hl;
    pf::install_backend(model, &hl);
    Cur().File_OOB = WriteTemp(o, "qm-bench-oob");
    if (INITWINDOWS(TheApp()) != 1) {
        state.SkipWithError("no main window");
        return;
    }
    const pf::Win list = pf::get_item(Cur().hwndMain, kIdOob);
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadListBox(Cur().hwndMain, list, kIdOob, 1, nullptr));
        hl.repaints.clear();
    }
    state.counters["listed"] = pf::lb_count(Cur().hwndMain, kIdOob);
    std::filesystem::remove(Cur().File_OOB);
    pf::install_backend(model, nullptr);
}
BENCHMARK(BM_LoadListBox3000Elements)->Unit(benchmark::kMillisecond);

// Bytes the allocator has handed out and not had back (glibc).
double HeapInUse()
{
    const struct mallinfo2 mi = ::mallinfo2();
    return static_cast<double>(mi.uordblks + mi.hblkhd);
}

// A million lines from disk into list 109: time, and how much heap the
// list holds afterwards against the bytes of the listed entries.
void BM_LoadListBoxMillionLines(benchmark::State& state)
{
    const Outline o = MakeOutline((1'000'000 - 7 + 239) / 240);
    qmtest::TestApp app; // the application of this run, with its window model
    pf::Model& model = app.app().model;
    pf::Headless hl;
    pf::install_backend(model, &hl);
    Cur().File_OOB = WriteTemp(o, "qm-bench-oob-1m-list");
    if (INITWINDOWS(TheApp()) != 1) {
        state.SkipWithError("no main window");
        return;
    }
    const pf::Win list = pf::get_item(Cur().hwndMain, kIdOob);
    pf::lb_clear(Cur().hwndMain, kIdOob);
    // Heap held after the listing, less the heap held before it: what the
    // list keeps for its entries (the listing itself keeps nothing).
    double growth = 0;
    for (auto _ : state) {
        pf::lb_clear(Cur().hwndMain, kIdOob);
        const double before = HeapInUse();
        benchmark::DoNotOptimize(LoadListBox(Cur().hwndMain, list, kIdOob, 1, nullptr));
        growth = HeapInUse() - before;
    }
    double entry_bytes = 0;
    std::string text;
    for (int i = 0; i < pf::lb_count(Cur().hwndMain, kIdOob); ++i)
        entry_bytes += pf::lb_text(Cur().hwndMain, kIdOob, i, text);
    state.counters["lines"] = static_cast<double>(o.lines);
    state.counters["listed"] = pf::lb_count(Cur().hwndMain, kIdOob);
    state.counters["entry_MB"] = entry_bytes / 1e6;
    state.counters["heap_growth_MB"] = growth / 1e6;
    std::filesystem::remove(Cur().File_OOB);
    pf::install_backend(model, nullptr);
}
BENCHMARK(BM_LoadListBoxMillionLines)->Unit(benchmark::kMillisecond);

// A million lines read from a file, entries kept as the list keeps them.
void BM_ListOobFileMillionLines(benchmark::State& state)
{
    const Outline o = MakeOutline((1'000'000 - 7 + 239) / 240);
    const std::string path = WriteTemp(o, "qm-bench-oob-1m");
    std::size_t bytes = 0;
    for (auto _ : state) {
        pf::TextReader in;
        in.open(path);
        std::vector<std::string> entries;
        bytes = 0;
        ListOobFrom(in, 1, [&](const std::string& e) {
            entries.push_back(e);
            bytes += e.size();
        });
        benchmark::DoNotOptimize(entries.data());
    }
    state.counters["lines"] = static_cast<double>(o.lines);
    state.counters["entry_bytes"] = static_cast<double>(bytes);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ListOobFileMillionLines)->Unit(benchmark::kMillisecond);

} // namespace
