// The application object a test or a benchmark runs the editor in: made
// fresh for each, with its own window model, and gone with it (the file
// layer's fault seams are reset with it, as they are still the process's).
#pragma once

#include "app/app.h"
#include "app/frame.h"
#include "os/textfile.h"
#include "platform/backend.h"
#include "platform/window.h"
#include "tests/support/file_faults.h"

#include <memory>

namespace qmtest {

class TestApp {
public:
    TestApp() { Make(); }
    ~TestApp() { Drop(); }
    TestApp(const TestApp&) = delete;
    TestApp& operator=(const TestApp&) = delete;

    // A new application in place of this one, as a second start would see.
    void Restart() {
        Drop();
        Make();
    }
    App& app() { return *app_; }
    // The application alive now (one at a time).
    static TestApp& Live() { return *live(); }

private:
    static TestApp*& live() {
        static TestApp* t = nullptr;
        return t;
    }
    void Make() {
        qmtest::file_faults() = pf::FileFaults{};
        app_ = std::make_unique<App>();
        // Work never takes long here unless a test moves the clock itself.
        app_->shared.clock = [] { return 0.0; };
        live() = this;
    }
    void Drop() {
        if (app_) pf::install_backend(app_->model, nullptr);
        app_.reset();
        qmtest::file_faults() = pf::FileFaults{};
        if (live() == this) live() = nullptr;
    }

    std::unique_ptr<App> app_;
};

// The live application, its window model and its front session.
inline App& TheApp() { return TestApp::Live().app(); }
inline pf::Model& EditorModel() { return TheApp().model; }
inline Session& Cur() { return FrontSession(TheApp().shared); }

// A main window of the front session from template 2 with procedure `proc`,
// its lists showing the session's document.
inline pf::Win MainWindow(pf::DlgProc proc) { return MakeMainWindow(Cur(), proc); }
// `w`, made by a test, becomes the front session's main window.
inline void Attach(pf::Win w) { AttachWindow(Cur(), w); }

} // namespace qmtest

using qmtest::Cur;
using qmtest::EditorModel;
using qmtest::TheApp;
