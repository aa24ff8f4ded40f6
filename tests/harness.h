// Test fixture: a clean window model with the headless backend installed,
// settings in a scratch folder, and helpers to start the editor and run
// scripted input through the real message loop.
#pragma once

#include "app/frame.h"
#include "editor/dialog.h"
#include "platform/headless/headless.h"
#include "platform/window.h"
#include "support/files.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class Harness : public qmtest::QmTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the main window as WINMAIN does, closes the About box that
    // start-up posts, and runs the loop until the script is used up.
    void Start();
    // Runs queued messages and scripted input until the script is used up.
    void Pump();
    pf::Win Main() const { return Cur().hwndMain; }
    std::string ListText(int id, int index) const;
    std::string ReadFile(const std::filesystem::path& p) const { return qmtest::ReadBytes(p); }

    pf::Headless hl;
    qmtest::SavedEnv env{"QMX_INI"};
    qmtest::ScratchDir scratch{"qm-test"};
    std::filesystem::path dir = scratch.path(); // scratch folder of this test
    std::filesystem::path ini = dir / "qmx.ini";
};
