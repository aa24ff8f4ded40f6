// A main window from template 2 whose commands go through the command table,
// the four editing dialogs' instances, and a loop that runs the script.
#pragma once

#include "app/command.h"
#include "app/frame.h"
#include "dialogs/objectives.h"
#include "dialogs/reserves.h"
#include "dialogs/unitedit.h"
#include "dialogs/victory.h"
#include "platform/headless/headless.h"
#include "scenario/entries.h"
#include "editor/mainview.h"
#include "editor/state.h"
#include "scenario/scnfile.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace dlgtest {

// The main window's procedure without OnCreate: no order-of-battle listing
// and no About box, only the command table.
inline int TestMainDP(pf::Win dlg, pf::Msg msg, int id, int code) {
    if (msg == pf::Msg::InitDialog) return 1;
    if (msg == pf::Msg::Command) OnCommand(dlg, id, pf::get_item(dlg, id), code);
    return 0;
}

// Types the texts into the Reserves dialog's boxes in the order its header
// entry shows them: month, day, year, hour, minute, x, y, protection and the
// last number (the member count has no box).
inline void SetReserveBoxes(pf::Headless& ui, const std::array<std::string, 9>& texts) {
    using namespace ids::rsv;
    const int boxes[] = {kMonth, kDay, kYear, kHour, kMinute, kX, kY, kProt, kRsvQ};
    for (std::size_t i = 0; i < texts.size(); ++i) ui.set_text(kTmplReserve, boxes[i], texts[i]);
}

// Types the texts into Unit Edit's number boxes in the order the entry shows
// them: strength, fatigue, movement, x and y.
inline void SetUnitNumbers(pf::Headless& ui, const std::array<std::string, 5>& texts) {
    using namespace ids::unit;
    const int boxes[] = {kSt, kFa, kMv, kX, kY};
    for (std::size_t i = 0; i < texts.size(); ++i) ui.set_text(kTmplUnitEdit, boxes[i], texts[i]);
}

class DialogTest : public qmtest::QmTest {
protected:
    void SetUp() override {
        QmTest::SetUp();
        pf::install_backend(model(), &ui);
        Cur().scn_file = SCNFILE{};
        main = qmtest::MainWindow(TestMainDP);
        qmtest::Attach(main);
        Cur().dpUnitEdit = pf::make_proc_instance(model(), UNITEDITDP);
        Cur().dpReserve = pf::make_proc_instance(model(), RESERVEDP);
        Cur().dpVictory = pf::make_proc_instance(model(), VICTORYDP);
        Cur().dpObj = pf::make_proc_instance(model(), OBJDP);
    }
    void TearDown() override {
        EXPECT_TRUE(ui.missed.empty()) << "script addressed a missing window: " << ui.missed.front();
        EXPECT_TRUE(ui.unanswered.empty()) << "a question no test answered: " << ui.unanswered.front();
        QmTest::TearDown();
    }

    // Runs the script to its end, as the program's loop does.
    void Run() {
        pf::QMsg m;
        while (pf::get_message(model(), m))
            if (!pf::is_dialog_message(main, m)) pf::dispatch_message(model(), m);
        EXPECT_TRUE(ui.script_empty());
    }

    void Fill(int id, const std::vector<std::string>& entries) {
        pf::lb_clear(main, id);
        for (const std::string& e : entries) pf::lb_insert(main, id, -1, e);
    }
    std::vector<std::string> Entries(pf::Win dlg, int id) const {
        std::vector<std::string> out;
        for (int i = 0; i < pf::lb_count(dlg, id); ++i) {
            std::string t;
            pf::lb_text(dlg, id, i, t);
            out.push_back(t);
        }
        return out;
    }
    std::vector<std::string> Entries(int id) const { return Entries(main, id); }

    // Text of a control of the open dialog of template tmpl.
    static std::string Shown(int tmpl, int id) { return pf::get_item_text(pf::find_dialog(EditorModel(), tmpl), id); }
    static bool Checked(int tmpl, int id) { return pf::is_checked(pf::find_dialog(EditorModel(), tmpl), id); }

    pf::Headless ui;
    pf::Win main = 0;
};

} // namespace dlgtest
