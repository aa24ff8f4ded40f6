/*
 * Runs the editor inside a test: settings are redirected before start-up reads them, then messages
 * are pumped until none is left.
 */
#include "harness.h"

#include "editor/files.h"

#include <cstdlib>

void Harness::SetUp() {
    QmTest::SetUp();
    pf::install_backend(model(), &hl);
    ::setenv("QMX_INI", ini.c_str(), 1);
}

void Harness::TearDown() {
    // front() runs only when the check fails, so never on an empty list.
    EXPECT_TRUE(hl.unanswered.empty()) << "a question no test answered: " << hl.unanswered.front();
    QmTest::TearDown();
}

void Harness::Pump() {
    pf::QMsg m;
    // Without a main window, messages go straight to dispatch.
    while (pf::get_message(model(), m))
        if (!Cur().hwndMain || !pf::is_dialog_message(Cur().hwndMain, m)) pf::dispatch_message(model(), m);
}

void Harness::Start() {
    ReadIni(Cur().app);
    ASSERT_EQ(INITWINDOWS(TheApp()), 1);
    Pump(); // the About box closes when the script runs out
}

std::string Harness::ListText(int id, int index) const {
    std::string s;
    return pf::lb_text(Cur().hwndMain, id, index, s) < 0 ? std::string("<none>") : s;
}
