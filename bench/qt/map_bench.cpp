// The map of a large scenario, offscreen: a full repaint into a QImage at a
// zoom that shows 10^4 counters, finding the counter under the mouse and
// applying one move through the editor's map window, and building the
// spatial index. Scenarios of 10^3 and 10^6 units (the large one with 10^5
// reserve groups), one counter a hex.
#include "app/frame.h"
#include "tests/support/test_app.h"
#include "editor/map_window.h"
#include "editor/state.h"
#include "map/client.h"
#include "map/layout.h"
#include "map/qt/map_painter.h"
#include "map/scene.h"
#include "platform/headless/headless.h"
#include "resources/templates.h"
#include "scenario/entries.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr int kViewW = 1280, kViewH = 800;

// `units` units on a square of hexes, one a hex, half of each side, and
// `groups` reserve groups of two members each. The hexes are dealt out in a
// scattered order, as a scenario's units do not stand in the order of
// their names.
void Fill(scn::Document& d, int units, int groups) {
    ScnDefaults(d.scn_file);
    const int side = int(std::ceil(std::sqrt(double(units))));
    pf::ListStore u, r;
    std::uint64_t id = 1;
    UNITREC rec{};
    rec.dir = 2;
    rec.loc = 4;
    rec.st = 5;
    rec.fa = 2;
    rec.mv = 6;
    char name[32];
    for (int i = 0; i < units; ++i) { // names in text order, so the list stays sorted
        std::snprintf(name, sizeof name, "%d.%07d", i < units / 2 ? 1 : 2, i);
        rec.name = name;
        const std::uint64_t at = (std::uint64_t(i) * 2654435761u) % std::uint64_t(side * side);
        rec.x = static_cast<std::int16_t>(at % std::uint64_t(side));
        rec.y = static_cast<std::int16_t>(at / std::uint64_t(side));
        u.insert(u.size(), FormatUnitEntry(rec), id++);
    }
    for (int g = 0; g < groups; ++g) {
        RSVHDR h{7, 2, 1863, 10, 0, static_cast<std::int16_t>((g * 37) % side),
                 static_cast<std::int16_t>((g * 53) % side), 0, 2, 0};
        r.insert(r.size(), FormatRsvHdr(h), id++);
        r.insert(r.size(), FormatMember(g % 2 ? "3.1" : "4.1"), id++);
        r.insert(r.size(), FormatMember("3.2"), id++);
    }
    d.next_id = id;
    scn::DocLoad(d, scn::List::Units, std::move(u));
    scn::DocLoad(d, scn::List::Reserves, std::move(r));
}

void BM_MapBuildIndex(benchmark::State& state) {
    scn::Document d;
    Fill(d, int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        // As the map opens: a new index (its release when the map closes is not counted).
        state.PauseTiming();
        auto s = std::make_unique<hexmap::Scene>(d);
        state.ResumeTiming();
        s->rebuild();
        benchmark::DoNotOptimize(s->index().counters());
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.counters["units"] = double(state.range(0));
}
// The index built again in the memory of the one before, as when another
// scenario is opened while the map is open: no fresh pages to fault in.
void BM_MapRebuildIndex(benchmark::State& state) {
    scn::Document d;
    Fill(d, int(state.range(0)), int(state.range(1)));
    hexmap::Scene s(d);
    s.rebuild();
    for (auto _ : state) {
        s.rebuild();
        benchmark::DoNotOptimize(s.index().counters());
    }
    state.counters["units"] = double(state.range(0));
}

// Repeated, with the least of the runs as well: the machine may be shared.
double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_MapBuildIndex)
    ->Args({1000, 0})
    ->Args({1000000, 0})
    ->Args({1000000, 100000})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", Least);

// The scene of 10^6 units and 10^5 reserve groups, its index built, with a
// 1280 x 800 view.
struct LargeScene {
    scn::Document d;
    hexmap::Scene s{Filled(d)};
    // The document filled before the scene is made, as in the other benchmarks.
    static const scn::Document& Filled(scn::Document& d) {
        Fill(d, 1000000, 100000);
        return d;
    }
    LargeScene() {
        s.rebuild();
        s.view.w = kViewW;
        s.view.h = kViewH;
    }
};

// Full repaints of the scene's view into an image of the view's size.
void Repaint(benchmark::State& state, const hexmap::Scene& s) {
    QImage img(kViewW, kViewH, QImage::Format_ARGB32_Premultiplied);
    hexmap::MapPainter painter;
    for (auto _ : state) {
        QPainter p(&img);
        painter.paint(p, s, s.view, img.rect());
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}

// A full repaint of a 1280 x 800 view centred on the map, at a zoom that
// shows about 10^4 counters.
void BM_MapRepaint(benchmark::State& state) {
    LargeScene large;
    hexmap::Scene& s = large.s;
    // Hexes in view: w / (1.5 z) columns by h / (sqrt(3) z) rows.
    s.view.zoom = std::sqrt(double(kViewW) * kViewH / (1.5 * hexmap::kSqrt3 * double(state.range(0))));
    s.view.cx = (s.world().x0 + s.world().x1) / 2;
    s.view.cy = (s.world().y0 + s.world().y1) / 2;
    int x0, y0, x1, y1;
    s.grid().hexes_in(s.view.visible(), x0, y0, x1, y1);
    const hexmap::DrawList shown = hexmap::Collect(s.index(), {x0, y0, x1, y1});
    Repaint(state, s);
    state.counters["counters"] = double(shown.counters.size());
    state.counters["hex_px"] = 2 * s.view.zoom;
}
BENCHMARK(BM_MapRebuildIndex)
    ->Args({1000000, 0})
    ->Args({1000000, 100000})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_MapRepaint)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Least);

// The whole extent of 10^6 units in view: drawn from the chunks' summaries.
void BM_MapRepaintWhole(benchmark::State& state) {
    LargeScene large;
    large.s.view.fit(large.s.world());
    Repaint(state, large.s);
}
BENCHMARK(BM_MapRepaintWhole)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Least);

int PlainDP(pf::Win, pf::Msg, int, int) { return 0; }

// One move as the user makes it on the editor's map window: a press on a
// counter (found under the pointer and selected in the Units list), a drag
// to the next hex and the drop (the entry rewritten through the document's
// change path, the list and the map told). Counters taken in turn from 64
// spread over the map.
void BM_MapHitAndMove(benchmark::State& state) {
    qmtest::TestApp app; // the application of this run, with its window model
    pf::Model& model = app.app().model;
    pf::Headless hl;
    pf::install_backend(model, &hl);
    const pf::Win main = qmtest::MainWindow(PlainDP);
    qmtest::Attach(main);
    Fill(Cur().doc, int(state.range(0)), int(state.range(0) / 10));
    OnMapCommand(main);
    const pf::Win canvas = pf::get_item(MapWindow(Cur()), ids::mapwin::kCanvas);
    pf::canvas_resized(canvas, kViewW, kViewH);
    const auto& scene = dynamic_cast<const hexmap::MapClient*>(pf::canvas_client(canvas))->scene();
    // A zoom at which a counter is 20 pixels wide.
    pf::CanvasInput wheel;
    wheel.event = pf::CanvasEvent::Wheel;
    wheel.delta = int(std::lround(120 * std::log(20 / (2 * hexmap::kCounterHalf * scene.view.zoom)) / std::log(1.2)));
    hl.canvas(res::kMapTemplate, ids::mapwin::kCanvas, wheel);
    pf::QMsg m;
    while (pf::get_message(model, m)) pf::dispatch_message(model, m);

    // Changes of the document: one a move.
    std::size_t changes = 0;
    scn::DocObserve(Cur().doc, [&](const scn::Document&, const scn::DocChange& c) {
        changes += c.kind == scn::ChangeKind::Replaced;
    });
    std::vector<int> picks;
    for (int k = 0; k < 64; ++k) picks.push_back(int((std::uint64_t(k) * 2654435761u) % unsigned(Cur().doc.units.size())));
    std::size_t turn = 0;
    auto input = [&](pf::CanvasEvent e, hexmap::Pt at, int buttons) {
        pf::CanvasInput in;
        in.event = e;
        in.x = int(std::lround(at.x));
        in.y = int(std::lround(at.y));
        in.button = e == pf::CanvasEvent::Move ? 0 : pf::kButtonLeft;
        in.buttons = buttons;
        hl.canvas(res::kMapTemplate, ids::mapwin::kCanvas, in);
    };
    for (auto _ : state) {
        state.PauseTiming();
        const int index = picks[turn++ % picks.size()];
        const hexmap::Item* it = scene.index().find({hexmap::ItemKind::Counter, Cur().doc.units.tag(index)});
        // Pressed where the view shows the counter (in view or not), dropped on the neighbour below.
        const hexmap::Box b = hexmap::CounterBox(scene.grid(), *it);
        const hexmap::Pt from = scene.view.to_screen({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2});
        const hexmap::Hex to{it->x, it->y + (it->y % 2 ? -1 : 1)};
        const hexmap::Pt at = scene.view.to_screen(scene.grid().center(to));
        input(pf::CanvasEvent::Press, from, pf::kButtonLeft);
        input(pf::CanvasEvent::Move, at, pf::kButtonLeft);
        input(pf::CanvasEvent::Release, at, 0);
        state.ResumeTiming();
        while (pf::get_message(model, m)) pf::dispatch_message(model, m);
    }
    // Each hex holds a unit: a counter dropped on its neighbour lies on that
    // one's, or under it (the later entry on top), so a counter pressed
    // later may be the one beneath: every press still moves one.
    state.counters["changes"] = double(changes) / double(state.iterations());
    state.counters["walks"] = double(scene.index().walks());
    state.counters["units"] = double(state.range(0));
    MapClose(Cur());
    pf::install_backend(model, nullptr);
}
BENCHMARK(BM_MapHitAndMove)
    ->Arg(1000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", Least);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the list benchmarks show widgets
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
