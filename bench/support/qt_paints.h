// What a window shows, timed on the Qt backend: the paints of the widgets a
// benchmark watches, and the time from a command to their paint.
#pragma once

#include "platform/window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <chrono>
#include <functional>

namespace qmbench {

// Counts the paints of the widgets it watches.
class PaintCount : public QObject {
public:
    int paints = 0;
    void watch(QWidget* w) { w->installEventFilter(this); }

    // Qt's events until the watched widgets have painted more than `before`
    // times (a few rounds at most: a change out of view paints nothing), and
    // the events that follow at once. Whether they painted.
    bool painted_since(int before) {
        for (int i = 0; i < 8 && paints <= before; ++i) QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return paints > before;
    }

    // Seconds from fn's start to the watched widgets having painted;
    // `unpainted` counts the times they did not.
    double timed(const std::function<void()>& fn, int& unpainted) {
        const int before = paints;
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        if (!painted_since(before)) ++unpainted;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// What the model's queue holds, run as the loop runs it (with `main`'s
// dialog keys); `dispatch` false drops it instead.
inline void RunQueue(pf::Model& model, pf::Win main, bool dispatch = true) {
    pf::post_quit(model, 0);
    pf::QMsg m;
    while (pf::get_message(model, m))
        if (dispatch && !pf::is_dialog_message(main, m)) pf::dispatch_message(model, m);
}

} // namespace qmbench
