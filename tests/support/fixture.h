// The base of every test fixture that touches process-wide state: each test
// starts and ends with every record reset (the window model, the file fault
// seams, the document, the editor's and the frame's records) and in the
// working folder it started in, so tests pass in any order and repeated.
#pragma once

#include "app/frame.h"
#include "files.h"
#include "os/textfile.h"
#include "platform/backend.h"

#include <gtest/gtest.h>

#include <string>

namespace qmtest {

class QmTest : public ::testing::Test {
protected:
    void SetUp() override {
        start_dir_ = pf::current_dir();
        ::setenv("XDG_STATE_HOME", state_.str().c_str(), 1); // recovery files of this test alone
        ResetAll();
    }
    void TearDown() override {
        pf::install_backend(nullptr);
        ResetAll();
        pf::change_dir(start_dir_);
    }

    std::string state_home() const { return state_.str(); }

private:
    std::string start_dir_;
    SavedEnv state_env_{"XDG_STATE_HOME"};
    ScratchDir state_{"qm-state"};
};

} // namespace qmtest
