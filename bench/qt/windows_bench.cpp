// A second main window (File, New Window) against the first one of a start,
// on the Qt backend offscreen: each timed from the call (the settings read
// and INITWINDOWS for the first, NewWindow for the second) to its Order of
// Battle list, filled from the sample order of battle, having painted. Each
// iteration is a new application in this process, so both windows find Qt
// as warm. The memory the second window adds is counted twice: the heap in
// use after it less before (malloc's own count, mmap'd blocks included),
// and the resident size after it less before.
#include "app/frame.h"
#include "app/windows.h"
#include "editor/state.h"
#include "map/qt/map_widget.h"
#include "platform/qt/qt_backend.h"
#include "bench/support/peak_memory.h"
#include "tests/support/files.h"
#include "tests/support/test_app.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The widgets that painted since clear().
class PaintLog : public QObject {
public:
    std::set<QObject*> painted;

protected:
    bool eventFilter(QObject* o, QEvent* ev) override {
        if (ev->type() == QEvent::Paint) painted.insert(o);
        return false;
    }
};

double HeapMb() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

class Windows {
public:
    Windows() {
        setenv("XDG_STATE_HOME", dir_.str().c_str(), 1);
        qmtest::WriteBytes(dir_.path() / "qmx.ini",
                           "[QMW]\r\ndir=" + dir_.str() + "\r\noob=" QM_EXAMPLES "/main.oob\r\n");
        setenv("QMX_INI", (dir_.str() + "/qmx.ini").c_str(), 1);
        backend_ = std::make_unique<pf::QtBackend>();
        hexmap::InstallMapView(*backend_);
        pf::install_backend(app_.app().model, backend_.get());
        qApp->installEventFilter(&log_);
    }
    ~Windows() {
        qApp->removeEventFilter(&log_);
        pf::install_backend(app_.app().model, nullptr);
        backend_.reset();
        QCoreApplication::processEvents();
    }
    // Seconds from fn's start to the Order of Battle list of the front
    // window having painted; negative when it did not.
    double timed(const std::function<void()>& fn) {
        log_.painted.clear();
        const Clock::time_point t0 = Clock::now();
        fn();
        QWidget* list = backend_->widget_of(pf::get_item(FrontSession(shared()).hwndMain, kIdOob));
        auto* view = qobject_cast<QAbstractItemView*>(list);
        QObject* viewport = view ? view->viewport() : nullptr;
        for (int i = 0; i < 20 && viewport && !log_.painted.count(viewport); ++i) QCoreApplication::processEvents();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        return viewport && log_.painted.count(viewport) ? s : -1;
    }
    double first() {
        return timed([this] {
            ReadIni(shared());
            if (!INITWINDOWS(app_.app())) std::abort();
            // The About box that start-up posts is not shown.
            pf::Model& m = app_.app().model;
            pf::post_quit(m, 0);
            pf::QMsg msg;
            while (pf::get_message(m, msg)) {
            }
        });
    }
    double second() {
        return timed([this] {
            if (!NewWindow(shared())) std::abort();
        });
    }
    AppShared& shared() { return app_.app().shared; }

private:
    qmtest::TestApp app_;
    qmtest::ScratchDir dir_{"qm-bench-windows"};
    std::unique_ptr<pf::QtBackend> backend_;
    PaintLog log_;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_QtNewWindow(benchmark::State& state) {
    std::vector<double> first, second, heap, resident;
    for (auto _ : state) {
        Windows w;
        const double t1 = w.first();
        const double heap0 = HeapMb();
        const long rss0 = qmbench::StatusKb("VmRSS");
        const double t2 = w.second();
        if (t1 < 0 || t2 < 0) {
            state.SkipWithError("a window did not paint");
            return;
        }
        heap.push_back(HeapMb() - heap0);
        resident.push_back(double(qmbench::StatusKb("VmRSS") - rss0) / 1024.0);
        first.push_back(t1);
        second.push_back(t2);
        state.SetIterationTime(t2);
    }
    state.counters["first_ms"] = Median(first) * 1000;
    state.counters["second_ms"] = Median(second) * 1000;
    state.counters["ratio"] = Median(second) / Median(first);
    state.counters["added_heap_MB"] = Median(heap);
    state.counters["added_heap_MB_max"] = *std::max_element(heap.begin(), heap.end());
    state.counters["added_rss_MB"] = Median(resident);
    state.counters["added_rss_MB_max"] = *std::max_element(resident.begin(), resident.end());
}
BENCHMARK(BM_QtNewWindow)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
