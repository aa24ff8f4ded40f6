// Commands on 10^5 selected units of a scenario of 2 x 10^5, each recorded
// as one history step: Edit Units OK, Del Units, Paste Units and Move Units,
// and the undo and redo of each. Headless: the document and its history.
#include "scenario/clip_text.h"
#include "scenario/document.h"
#include "scenario/entry_sets.h"
#include "scenario/history.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kUnits = 200000;
constexpr int kSelected = 100000;

struct Edited {
    scn::Document doc;
    scn::History h;
    std::vector<int> sel; // every second unit
    Edited() {
        pf::ListStore s;
        char buf[64];
        for (int i = 0; i < kUnits; ++i) {
            std::snprintf(buf, sizeof buf, "%d.%d.%d      01 02 05 03 04 %02d,%02d 00", i / 10000 + 1,
                          i / 100 % 100 + 1, i % 100 + 1, i % 60, i / 60 % 60);
            s.insert_sorted(buf, scn::DocNewId(doc));
        }
        scn::DocLoad(doc, scn::List::Units, std::move(s));
        scn::DocObserve(doc, [this](const scn::Document& d, const scn::DocChange& c) { scn::HistoryRecord(h, d, c); });
        scn::HistoryClear(h, true);
        for (int i = 0; i < kSelected; ++i) sel.push_back(2 * i);
    }
    double timed(const std::function<void()>& f) {
        const auto t0 = Clock::now();
        f();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }
    double step(const char* label, const std::function<void()>& change) {
        return timed([&] {
            scn::HistoryBegin(h, label, {.units = sel.front(), .units_set = sel});
            change();
            scn::HistoryEnd(h, {});
        });
    }
};

// Which part of a command's round is timed.
enum Part { kDo, kUndo, kRedo };

void Round(benchmark::State& state, const char* label, const std::function<void(Edited&)>& change) {
    Edited e;
    const Part part = static_cast<Part>(state.range(0));
    for (auto _ : state) {
        const double done = e.step(label, [&] { change(e); });
        const double undone = e.timed([&] { scn::HistoryUndo(e.h, e.doc, nullptr); });
        const double redone = e.timed([&] { scn::HistoryRedo(e.h, e.doc, nullptr); });
        scn::HistoryUndo(e.h, e.doc, nullptr); // back to the start for the next round
        state.SetIterationTime(part == kDo ? done : part == kUndo ? undone : redone);
    }
    benchmark::DoNotOptimize(e.doc.units.size());
}

void BM_EditUnitsOk(benchmark::State& state) {
    Round(state, "Edit Units", [](Edited& e) {
        scn::UnitsEdit edit;
        edit.fa = 9;
        edit.flags_set = 1;
        scn::EditUnits(e.doc, e.sel, edit);
    });
}

void BM_DelUnits(benchmark::State& state) {
    Round(state, "Del Units", [](Edited& e) { scn::EraseEntries(e.doc, scn::List::Units, e.sel); });
}

void BM_MoveUnits(benchmark::State& state) {
    Round(state, "Move Units", [](Edited& e) { scn::MoveUnits(e.doc, e.sel, {0, 0}, {3, 2}, true); });
}

// The copied lines of the selection pasted back ("Paste anyway"): reading
// the text and counting the units already there are timed with the paste.
void BM_PasteUnits(benchmark::State& state) {
    Edited probe;
    const std::string text = scn::ClipPlainText(scn::UnitLines(probe.doc, probe.sel));
    Round(state, "Paste Units", [&text](Edited& e) {
        scn::Pasted p = scn::ReadPastedUnits(text);
        benchmark::DoNotOptimize(scn::CountPresent(e.doc, p));
        scn::PasteEntries(e.doc, p);
    });
}

#define QM_ROUND(fn) BENCHMARK(fn)->Arg(kDo)->Arg(kUndo)->Arg(kRedo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)
QM_ROUND(BM_EditUnitsOk);
QM_ROUND(BM_DelUnits);
QM_ROUND(BM_MoveUnits);
QM_ROUND(BM_PasteUnits);

} // namespace
