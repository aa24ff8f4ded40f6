// The base of every test fixture that touches process-wide state: each test
// has a window model of its own, starts and ends with every record reset
// (the file fault seams, the document, the editor's and the frame's
// records) and in the working folder it started in, so tests pass in any
// order and repeated.
#pragma once

#include "app/frame.h"
#include "files.h"
#include "os/textfile.h"
#include "platform/backend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qmtest {

class QmTest : public ::testing::Test {
protected:
    void SetUp() override {
        start_dir_ = pf::current_dir();
        ::setenv("XDG_STATE_HOME", state_.str().c_str(), 1); // recovery files of this test alone
        frame.model = model_.get();
        ResetAll();
        // Work never takes long here unless a test moves the clock itself.
        editor.clock = [] { return 0.0; };
    }
    void TearDown() override {
        pf::install_backend(*model_, nullptr);
        ResetAll();
        frame.model = nullptr;
        pf::change_dir(start_dir_);
    }

    std::string state_home() const { return state_.str(); }
    pf::Model& model() const { return *model_; }
    // As a new start of the program: the records reset and a new window
    // model, showing `view`.
    void NewRun(pf::Backend& view) {
        auto fresh = std::make_unique<pf::Model>();
        frame.model = fresh.get();
        ResetAll();
        editor.clock = [] { return 0.0; };
        model_ = std::move(fresh);
        pf::install_backend(*model_, &view);
    }

private:
    std::unique_ptr<pf::Model> model_ = std::make_unique<pf::Model>();
    std::string start_dir_;
    SavedEnv state_env_{"XDG_STATE_HOME"};
    ScratchDir state_{"qm-state"};
};

} // namespace qmtest
