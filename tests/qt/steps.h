// Steps run one after the other from a timer inside the editor's own loop;
// each waits until its condition holds. When one never does, the test fails
// and the caller's give_up ends the editor.
#pragma once

#include "app/frame.h"

#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace qmtest {

struct Step {
    const char* what;
    std::function<bool()> ready;
    std::function<void()> act;
};

// Runs the editor over the steps; returns what the editor returned.
inline int RunSteps(std::vector<Step> steps, const std::function<void()>& give_up) {
    std::size_t at = 0;
    int waited = 0;
    bool gave_up = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // A window that opens after giving up (the About box of a start
        // that was not ready yet, a question) is ended too: tried each second.
        if (gave_up && ++waited % 100 == 0) give_up();
        if (at >= steps.size()) return;
        if (!steps[at].ready()) {
            if (++waited > 1000) {
                ADD_FAILURE() << "never ready: " << steps[at].what << " (step " << at << ")";
                at = steps.size();
                gave_up = true;
                waited = 0;
                give_up();
            }
            return;
        }
        waited = 0;
        steps[at++].act();
    });
    timer.start();
    const int result = WINMAIN(TheApp(), 0);
    EXPECT_EQ(at, steps.size());
    return result;
}

} // namespace qmtest
