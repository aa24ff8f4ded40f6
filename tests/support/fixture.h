// The base of every test fixture that runs the editor: each test makes its
// own application object (with its window model) and ends in the working
// folder it started in, so tests pass in any order and repeated.
#pragma once

#include "app/frame.h"
#include "files.h"
#include "os/textfile.h"
#include "platform/backend.h"
#include "test_app.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qmtest {

class QmTest : public ::testing::Test {
protected:
    void SetUp() override {
        start_dir_ = pf::current_dir();
        ::setenv("XDG_STATE_HOME", state_.str().c_str(), 1); // recovery files of this test alone
        app_ = std::make_unique<TestApp>();
    }
    void TearDown() override {
        app_.reset();
        pf::change_dir(start_dir_);
    }

    std::string state_home() const { return state_.str(); }
    pf::Model& model() const { return app_->app().model; }
    // As a new start of the program: a new application object with its own
    // window model, showing `view`.
    void NewRun(pf::Backend& view) {
        app_->Restart();
        pf::install_backend(model(), &view);
    }

private:
    std::unique_ptr<TestApp> app_;
    std::string start_dir_;
    SavedEnv state_env_{"XDG_STATE_HOME"};
    ScratchDir state_{"qm-state"};
};

} // namespace qmtest
