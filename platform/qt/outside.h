// Requests from outside the program while it runs: a file that a later copy
// hands over, and SIGTERM, SIGINT or SIGHUP asking the program to end.
#pragma once

#include "os/request_reader.h"
#include "platform/window.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

namespace pf {

class QtBackend;

// From now on SIGTERM, SIGINT and SIGHUP are kept for an OutsideRequests to
// take instead of ending the process at once. Call first thing at start-up.
void catch_end_signals();

class OutsideRequests : public QObject {
    Q_OBJECT
public:
    // `main` gives the main window. For each file handed over, the main
    // window comes to the front and `open` runs from the model's loop once
    // no modal dialog runs (as a posted command would). Once a signal came,
    // Qt's own dialogs close and `end` runs from the model's loop at once,
    // modal dialog or not (without a main window the loop is just ended).
    // Requests are read on a thread of their own (RequestReader), so that
    // a slow sender delays neither the window nor a signal nor another
    // request. listen_fd < 0: no files are taken.
    using OpenFn = std::function<void(Win main, const std::string& file)>;
    using EndFn = std::function<void(Win main)>;
    OutsideRequests(QtBackend* backend, int listen_fd, std::function<Win()> main, OpenFn open, EndFn end);
    ~OutsideRequests() override;

private:
    void take_signals();
    void take_file(const std::string& path);

    QtBackend* backend_;
    std::function<Win()> main_;
    OpenFn open_;
    EndFn end_;
    QSocketNotifier* signals_ = nullptr;
    std::unique_ptr<RequestReader> files_;
    bool ending_ = false;
};

} // namespace pf
