// Shared set-up of the Qt tests: one QApplication on the offscreen platform,
// a fresh model and Qt backend per test, a recording dialog procedure and a
// pump that hands the input the widgets posted to the model.
#pragma once

#include "platform/backend.h"
#include "platform/qt/qt_backend.h"
#include "platform/window.h"
#include "resources/templates.h"
#include "tests/support/fixture.h"

#include <QApplication>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qmtest {

inline QApplication& qapp() {
    static int argc = 1;
    static char name[] = "qm_qt_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

struct Received {
    pf::Win dlg;
    pf::Msg msg;
    int id, code;
};
inline std::vector<Received>& received() {
    static std::vector<Received> r;
    return r;
}
// Records every message and handles none.
inline int record_proc(pf::Win dlg, pf::Msg msg, int id, int code) {
    received().push_back({dlg, msg, id, code});
    return 0;
}
inline bool got_command(pf::Win dlg, int id, int code) {
    for (const Received& r : received())
        if (r.dlg == dlg && r.msg == pf::Msg::Command && r.id == id && r.code == code) return true;
    return false;
}

class QtFixture : public QmTest {
protected:
    void SetUp() override {
        qapp();
        QmTest::SetUp();
        received().clear();
        backend = std::make_unique<pf::QtBackend>();
        pf::install_backend(model(), backend.get());
    }
    void TearDown() override {
        QmTest::TearDown();
        backend.reset();
        QCoreApplication::processEvents();
    }
    // Runs the model's loop over everything queued so far, then stops.
    void pump(pf::Win dlg) {
        QCoreApplication::processEvents();
        pf::post_quit(model(), 0);
        pf::QMsg m;
        while (pf::get_message(model(), m))
            if (!pf::is_dialog_message(dlg, m)) pf::dispatch_message(model(), m);
        QCoreApplication::processEvents();
    }
    template <class W>
    W* widget(pf::Win dlg, int id) {
        return qobject_cast<W*>(backend->widget_of(pf::get_item(dlg, id)));
    }
    std::unique_ptr<pf::QtBackend> backend;
};

} // namespace qmtest
