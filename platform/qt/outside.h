// Requests from outside the program while it runs: a file that a later copy
// hands over, and SIGTERM, SIGINT or SIGHUP asking the program to end.
#pragma once

#include <QObject>

#include <functional>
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
    // `open` runs for each file handed over; `end` runs from the model's
    // loop once a signal came, after Qt's own dialogs have been closed.
    // listen_fd < 0: no files are taken.
    OutsideRequests(QtBackend* backend, int listen_fd, std::function<void(const std::string&)> open,
                    std::function<void()> end);
    ~OutsideRequests() override;

private:
    void take_signals();
    void take_files();

    QtBackend* backend_;
    int listen_fd_;
    std::function<void(const std::string&)> open_;
    std::function<void()> end_;
    QSocketNotifier* signals_ = nullptr;
    QSocketNotifier* files_ = nullptr;
    bool ending_ = false;
};

} // namespace pf
