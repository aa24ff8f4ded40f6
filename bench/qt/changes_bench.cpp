// One edit of a scenario of 10^6 units (and 10^5 reserve groups) with View,
// Changes since Saved open, on the Qt backend offscreen: the edit through
// the document's change path, the change list's rows worked out again, and
// the Qt events that follow. First argument: the window open (1) or not (0);
// second: the editor's main window with its lists bound to the document (1),
// or a plain window owning the change list (0), so that the window's own
// cost shows apart from the main lists'; third: the Qt backend (1) or the
// headless one (0: the change list's own work). The counters give the memory the
// saved state takes against the size of the file Save writes.
#include "app/frame.h"
#include "tests/support/test_app.h"
#include "editor/changes_window.h"
#include "editor/state.h"
#include "platform/headless/headless.h"
#include "platform/qt/qt_backend.h"
#include "resources/templates.h"
#include "scenario/entries.h"
#include "scenario/writer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

int PlainDP(pf::Win, pf::Msg, int, int) { return 0; }

// The bytes Save writes, counted without keeping them.
class CountingSink : public scn::LineSink {
public:
    bool write(std::string_view text) override {
        bytes += text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); // CR LF
        return true;
    }
    std::size_t bytes = 0;
};

// `units` units named in text order on a square of hexes, `groups` groups of
// two members, loaded as Open loads them.
void Fill(scn::Document& d, int units, int groups) {
    ScnDefaults(d.scn_file);
    pf::ListStore u, r;
    std::uint64_t id = 1;
    UNITREC rec{};
    rec.dir = 2;
    rec.loc = 4;
    rec.st = 5;
    rec.fa = 2;
    rec.mv = 6;
    char name[32];
    for (int i = 0; i < units; ++i) {
        std::snprintf(name, sizeof name, "%d.%07d", i < units / 2 ? 1 : 2, i);
        rec.name = name;
        rec.x = static_cast<std::int16_t>(i % 1000);
        rec.y = static_cast<std::int16_t>(i / 1000);
        u.insert(u.size(), FormatUnitEntry(rec), id++);
    }
    for (int g = 0; g < groups; ++g) {
        RSVHDR h{7, 2, 1863, 10, 0, static_cast<std::int16_t>(g % 1000), static_cast<std::int16_t>(g / 1000), 0, 2, 0};
        r.insert(r.size(), FormatRsvHdr(h), id++);
        r.insert(r.size(), FormatMember("3." + std::to_string(g)), id++);
        r.insert(r.size(), FormatMember("4." + std::to_string(g)), id++);
    }
    d.next_id = id;
    scn::DocLoad(d, scn::List::Units, std::move(u));
    scn::DocLoad(d, scn::List::Reserves, std::move(r));
}

// The editor's main window over the Qt backend with a large scenario, and
// the change list window open when `open`.
struct Editor {
    explicit Editor(const benchmark::State& state) {
        const bool open = state.range(0) != 0, main_lists = state.range(1) != 0;
        if (state.range(2)) {
            backend = std::make_unique<pf::QtBackend>();
            pf::install_backend(model, backend.get());
        } else {
            pf::install_backend(model, &headless);
        }
        qmtest::Attach(main_lists ? qmtest::MainWindow(PlainDP) : pf::create_dialog(model, kTmplFind, 0, PlainDP));
        Fill(Cur().doc, 1000000, 100000);
        scn::HistoryClear(Cur().history, true); // as opened: the window keeps it as its saved state
        if (open) OnChangesSinceSaved(Cur().hwndMain);
        settle();
    }
    ~Editor() {
        if (pf::Win w = ChangesWindowOpen(Cur())) pf::destroy_window(w);
        pf::destroy_window(Cur().hwndMain);
        pf::install_backend(model, nullptr);
        backend.reset();
        QCoreApplication::processEvents();
    }
    void settle() {
        pf::QMsg m;
        pf::post_quit(model, 0);
        while (pf::get_message(model, m)) pf::dispatch_message(model, m);
        QCoreApplication::processEvents();
        if (backend) backend->flush_lists();
    }
    qmtest::TestApp app; // the application of this run, with its window model
    pf::Model& model = app.app().model;
    std::unique_ptr<pf::QtBackend> backend;
    pf::Headless headless;
};

void Counters(benchmark::State& state) {
    CountingSink file;
    scn::WriteScenario(Cur().doc, nullptr, file);
    state.counters["file_MB"] = double(file.bytes) / 1e6;
    state.counters["saved_MB"] = double(ChangesSavedBytes(Cur())) / 1e6;
    if (pf::Win w = ChangesWindowOpen(Cur())) state.counters["rows"] = double(pf::lb_count(w, ids::changes::kRows));
}

// A unit moved to the next hex, then back: each iteration is one edit.
void BM_ChangesMoveUnit(benchmark::State& state) {
    Editor e(state);
    UNITREC u{};
    std::uint64_t turn = 0;
    for (auto _ : state) {
        const int index = int((turn * 2654435761u) % 1000000u);
        ParseUnitEntry(Cur().doc.units.at(index), u);
        u.x = static_cast<std::int16_t>(u.x ^ 1); // to the next hex, back at its next turn
        scn::DocReplace(Cur().doc, scn::List::Units, index, FormatUnitEntry(u));
        QCoreApplication::processEvents();
        ++turn;
    }
    Counters(state);
}

// A unit added, then the same one removed: two edits an iteration.
void BM_ChangesAddAndRemoveUnit(benchmark::State& state) {
    Editor e(state);
    std::uint64_t turn = 0;
    for (auto _ : state) {
        const std::string entry = "1." + std::to_string(turn * 2654435761u % 1000000u) +
                                  "x     00 00 05 00 00 07,07 00";
        const int at = scn::DocAdd(Cur().doc, scn::List::Units, entry);
        QCoreApplication::processEvents();
        scn::DocErase(Cur().doc, scn::List::Units, at);
        QCoreApplication::processEvents();
        ++turn;
    }
    Counters(state);
}

// A member added to a group and removed again (only the groups that share
// its members are paired again).
void BM_ChangesEditGroup(benchmark::State& state) {
    Editor e(state);
    for (auto _ : state) {
        scn::DocInsert(Cur().doc, scn::List::Reserves, 1, "  9.9");
        QCoreApplication::processEvents();
        scn::DocErase(Cur().doc, scn::List::Reserves, 1);
        QCoreApplication::processEvents();
    }
    Counters(state);
}

double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void Cases(benchmark::internal::Benchmark* b) {
    b->Args({1, 0, 1})->Args({0, 0, 1})->Args({1, 1, 1})->Args({0, 1, 1})->Args({1, 0, 0});
    b->Unit(benchmark::kMicrosecond)->Repetitions(3)->ComputeStatistics("min", Least);
}
BENCHMARK(BM_ChangesMoveUnit)->Apply(Cases);
BENCHMARK(BM_ChangesAddAndRemoveUnit)->Apply(Cases);
BENCHMARK(BM_ChangesEditGroup)->Apply(Cases);

} // namespace
