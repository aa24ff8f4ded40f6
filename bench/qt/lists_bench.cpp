// The main window's list commands as the designer waits for them: each run
// as the window runs it under the Qt backend (offscreen), timed from the
// command to the list views having taken the change and painted. Units
// lists of 10^3 and 10^6 entries, with 10^2 and 10^5 reserve groups.
//
// Unit Edit and Add RSV end their dialogs before they change the lists:
// their cases time what follows the dialog's OK.
#include "app/frame.h"
#include "tests/support/test_app.h"
#include "editor/map_window.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "map/client.h"
#include "map/layout.h"
#include "map/qt/map_widget.h"
#include "map/scene.h"
#include "platform/qt/qt_backend.h"
#include "scenario/entries.h"
#include "bench/support/peak_memory.h"
#include "bench/support/qt_paints.h"
#include "tests/support/files.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using qmbench::PaintCount;

// `units` units (names in text order, one a hex on a square), and `groups`
// reserve groups of two members each.
void Fill(scn::Document& d, int units, int groups) {
    const int side = int(std::ceil(std::sqrt(double(units))));
    pf::ListStore u, r;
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
        const std::uint64_t at = (std::uint64_t(i) * 2654435761u) % std::uint64_t(side * side);
        rec.x = static_cast<std::int16_t>(at % std::uint64_t(side));
        rec.y = static_cast<std::int16_t>(at / std::uint64_t(side));
        u.insert(u.size(), FormatUnitEntry(rec), scn::DocNewId(d));
    }
    for (int g = 0; g < groups; ++g) {
        RSVHDR h{7, 2, 1863, 10, 0, static_cast<std::int16_t>((g * 37) % side),
                 static_cast<std::int16_t>((g * 53) % side), 0, 2, 0};
        r.insert(r.size(), FormatRsvHdr(h), scn::DocNewId(d));
        r.insert(r.size(), FormatMember(g % 2 ? "3.1" : "4.1"), scn::DocNewId(d));
        r.insert(r.size(), FormatMember("3.2"), scn::DocNewId(d));
    }
    scn::DocLoad(d, scn::List::Units, std::move(u));
    scn::DocLoad(d, scn::List::Reserves, std::move(r));
}

// The editor's main window on the Qt backend, as the program starts it, with
// the lists filled and painted.
class Session {
public:
    Session(int units, int groups) {
        setenv("XDG_STATE_HOME", dir_.str().c_str(), 1);
        qmtest::WriteBytes(dir_.path() / "qmx.ini",
                           "[QMW]\r\ndir=" + dir_.str() + "\r\noob=" QM_EXAMPLES "/main.oob\r\n");
        setenv("QMX_INI", (dir_.str() + "/qmx.ini").c_str(), 1);
        backend_ = std::make_unique<pf::QtBackend>();
        hexmap::InstallMapView(*backend_);
        pf::install_backend(model, backend_.get());
        ReadIni(Cur().app);
        if (!INITWINDOWS(TheApp())) std::abort();
        run_queue(false); // the About box that start-up posts is not shown
        {
            QuietChanges quiet(Cur());
            Fill(Cur().doc, units, groups);
        }
        ResetHistory(Cur(), true);
        backend_->flush_lists();
        painted(0);
        for (int id : {kIdUnits, kIdReserves}) paints_.watch(list(id)->viewport());
    }
    ~Session() {
        MapClose(Cur());
        pf::install_backend(model, nullptr);
        backend_.reset();
        QCoreApplication::processEvents();
    }
    QAbstractItemView* list(int id) const {
        return qobject_cast<QAbstractItemView*>(backend_->widget_of(pf::get_item(Cur().hwndMain, id)));
    }
    void run_queue(bool dispatch = true) { qmbench::RunQueue(model, Cur().hwndMain, dispatch); }
    bool painted(int before) { return paints_.painted_since(before); }
    double timed(const std::function<void()>& fn) { return paints_.timed(fn, unpainted); }
    void command(int id) { pf::send_command(Cur().hwndMain, id, 0); }
    PaintCount& paints() { return paints_; }
    int unpainted = 0;

private:
    qmtest::TestApp app; // the application of this run, with its window model
    pf::Model& model = app.app().model;
    qmtest::ScratchDir dir_{"qm-bench-lists"};
    std::unique_ptr<pf::QtBackend> backend_;
    PaintCount paints_;
};

int Groups(int units) { return units / 10; }

// Runs `prepare` untimed and `act` timed in each iteration.
void Run(benchmark::State& state, const std::function<void(Session&)>& prepare,
         const std::function<void(Session&)>& act) {
    const int units = int(state.range(0));
    Session s(units, Groups(units));
    Cur().curr_oob_unit = "1.1";
    Cur().curr_oob_type = 'I';
    Cur().curr_oob_st = 3;
    qmbench::PeakMemory peak;
    int unpainted = 0;
    for (auto _ : state) {
        s.timed([&] { prepare(s); });
        const int before = s.unpainted;
        state.SetIterationTime(s.timed([&] { act(s); }));
        unpainted += s.unpainted - before;
    }
    state.counters["peak_MB"] = peak.mb();
    state.counters["units"] = units;
    state.counters["unpainted"] = unpainted; // timed changes the lists did not paint
}

void SelectMiddle(Session&, int id) {
    pf::lb_select(Cur().hwndMain, id, pf::lb_count(Cur().hwndMain, id) / 2);
}

void BM_QtAddUnit(benchmark::State& state) {
    // The unit added is deleted again before the next.
    int added = -1;
    Run(state, [&](Session& s) {
            if (added < 0) return;
            pf::lb_select(Cur().hwndMain, kIdUnits, added);
            s.command(kIdDelUnit);
        },
        [&](Session& s) {
            s.command(kIdAddUnit);
            added = pf::lb_selected(Cur().hwndMain, kIdUnits);
        });
}

void BM_QtDelUnit(benchmark::State& state) {
    Run(state, [](Session& s) {
            s.command(kIdAddUnit);
            SelectMiddle(s, kIdUnits);
        },
        [](Session& s) { s.command(kIdDelUnit); });
}

// Unit Edit's OK: the entry put back at its index and selected, as one step.
void BM_QtUnitEditOk(benchmark::State& state) {
    bool flip = false;
    Run(state, [](Session& s) { SelectMiddle(s, kIdUnits); },
        [&](Session&) {
            const int at = pf::lb_selected(Cur().hwndMain, kIdUnits);
            std::string text;
            pf::lb_text(Cur().hwndMain, kIdUnits, at, text);
            text[text.size() - 1] = (flip = !flip) ? '1' : '0';
            CommandStep step(Cur().hwndMain, kIdUnits, pf::kNotifyDblClk, "Unit Edit");
            scn::DocReplace(Cur().doc, scn::List::Units, at, text);
            pf::lb_select(Cur().hwndMain, kIdUnits, at);
        });
}

// Undo of a Del Unit in the middle of the list, and its redo.
void BM_QtUndo(benchmark::State& state) {
    Run(state, [](Session& s) {
            SelectMiddle(s, kIdUnits);
            s.command(kIdDelUnit);
        },
        [](Session& s) { s.command(kCmdUndo); });
}

void BM_QtRedo(benchmark::State& state) {
    bool first = true;
    Run(state, [&](Session& s) {
            if (first) {
                SelectMiddle(s, kIdUnits);
                s.command(kIdDelUnit);
                first = false;
            }
            s.command(kCmdUndo);
        },
        [](Session& s) { s.command(kCmdRedo); });
}

// Add RSV after the Reserves dialog's OK: the header appended and shown.
void BM_QtAddRsv(benchmark::State& state) {
    Run(state, [](Session& s) {
            // The group added last time goes again, so the list keeps its size.
            pf::lb_select(Cur().hwndMain, kIdReserves, pf::lb_count(Cur().hwndMain, kIdReserves) - 1);
            s.command(kIdDelRsv);
        },
        [](Session&) {
            CommandStep step(Cur().hwndMain, kIdAddRsv, 0, "Add RSV");
            pf::lb_show(Cur().hwndMain, kIdReserves, scn::DocAdd(Cur().doc, scn::List::Reserves, kDefaultRsvHdr));
        });
}

// Del RSV of a group of two members in the middle of the list.
void BM_QtDelRsv(benchmark::State& state) {
    Run(state, [](Session& s) {
            s.command(kCmdUndo); // the group deleted last time comes back
            const int middle = pf::lb_count(Cur().hwndMain, kIdReserves) / 2;
            pf::lb_select(Cur().hwndMain, kIdReserves, middle - middle % 3);
        },
        [](Session& s) { s.command(kIdDelRsv); });
}

// One move on the map window with the lists showing: press on a counter,
// drag to the next hex, drop; timed from the press to the lists and the
// map having painted. Counters taken in turn from 64 spread over the map.
void BM_QtMapMove(benchmark::State& state) {
    const int units = int(state.range(0));
    Session s(units, Groups(units));
    if (OnMapCommand(Cur().hwndMain) != 1) std::abort();
    const pf::Win canvas = pf::get_item(MapWindow(Cur()), ids::mapwin::kCanvas);
    auto* view = qobject_cast<QAbstractScrollArea*>(
        static_cast<pf::QtBackend*>(pf::backend(EditorModel()))->widget_of(canvas));
    if (!view) std::abort();
    view->window()->resize(1000, 700);
    QCoreApplication::processEvents();
    const auto& scene = dynamic_cast<const hexmap::MapClient*>(pf::canvas_client(canvas))->scene();
    // A zoom at which a counter is 20 pixels wide.
    QWheelEvent wheel(view->viewport()->rect().center(), view->viewport()->mapToGlobal(view->viewport()->rect().center()),
                      QPoint(), QPoint(0, int(std::lround(120 * std::log(20 / (2 * hexmap::kCounterHalf * scene.view.zoom)) / std::log(1.2)))),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    s.run_queue();
    s.paints().watch(view->viewport());
    s.painted(s.paints().paints);

    std::vector<int> picks;
    for (int k = 0; k < 64; ++k) picks.push_back(int((std::uint64_t(k) * 2654435761u) % unsigned(Cur().doc.units.size())));
    std::size_t turn = 0;
    auto mouse = [&](QEvent::Type type, hexmap::Pt at, Qt::MouseButtons held) {
        const QPointF p(at.x, at.y);
        QMouseEvent ev(type, p, view->viewport()->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                       held, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &ev);
    };
    qmbench::PeakMemory peak;
    const int unpainted = s.unpainted;
    for (auto _ : state) {
        const int index = picks[turn++ % picks.size()];
        const hexmap::Item* it = scene.index().find({hexmap::ItemKind::Counter, Cur().doc.units.tag(index)});
        const hexmap::Box b = hexmap::CounterBox(scene.grid(), *it);
        // Pressed where the view shows the counter (in view or not), dropped on the neighbour below.
        const hexmap::Pt from = scene.view.to_screen({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2});
        const hexmap::Hex to{it->x, it->y + (it->y % 2 ? -1 : 1)};
        const hexmap::Pt at = scene.view.to_screen(scene.grid().center(to));
        state.SetIterationTime(s.timed([&] {
            mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
            mouse(QEvent::MouseMove, at, Qt::LeftButton);
            mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
            s.run_queue();
        }));
    }
    state.counters["unpainted"] = s.unpainted - unpainted;
    state.counters["peak_MB"] = peak.mb();
    state.counters["units"] = units;
}

// Repeated, with the least of the runs as well: the machine may be shared.
double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void Args(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(60)->Repetitions(5)
        ->ComputeStatistics("min", Least);
}
BENCHMARK(BM_QtAddUnit)->Apply(Args);
BENCHMARK(BM_QtDelUnit)->Apply(Args);
BENCHMARK(BM_QtUnitEditOk)->Apply(Args);
BENCHMARK(BM_QtUndo)->Apply(Args);
BENCHMARK(BM_QtRedo)->Apply(Args);
BENCHMARK(BM_QtAddRsv)->Apply(Args);
BENCHMARK(BM_QtDelRsv)->Apply(Args);
BENCHMARK(BM_QtMapMove)->Apply(Args);

} // namespace
