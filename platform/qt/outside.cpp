// Signals reach the Qt loop through a pipe: the handler only writes the
// signal's number into it, which is safe in a handler; the loop reads it.
#include "platform/qt/outside.h"

#include "platform/qt/qt_backend.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace pf {

namespace {

// Read end, then write end; -1 until catch_end_signals() has made the pipe. It is global because a
// signal handler gets no pointer to an object.
int signal_pipe[2] = {-1, -1};

void on_end_signal(int sig) {
    // write() may change errno, and the interrupted code may be just about to read its own.
    const int saved = errno;
    const char byte = static_cast<char>(sig);
    (void)!::write(signal_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void catch_end_signals() {
    // A second call keeps the pipe it has. Without a pipe the signals keep their former effect.
    // Non-blocking ends mean that a full pipe cannot hang the handler and that take_signals() can
    // read until nothing is left.
    if (signal_pipe[0] < 0 && ::pipe2(signal_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return;
    struct sigaction sa {};
    sa.sa_handler = on_end_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

OutsideRequests::OutsideRequests(QtBackend* backend, int listen_fd, std::function<Win()> main, OpenFn open,
                                 EndFn end)
    : backend_(backend), main_(std::move(main)), open_(std::move(open)), end_(std::move(end)) {
    if (signal_pipe[0] >= 0) {
        signals_ = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, this);
        connect(signals_, &QSocketNotifier::activated, this, &OutsideRequests::take_signals);
        // A signal that came before the loop ran waits in the pipe.
    }
    if (listen_fd >= 0)
        files_ = std::make_unique<RequestReader>(listen_fd, [this](const std::string& path) {
            QMetaObject::invokeMethod(this, [this, path] { take_file(path); }, Qt::QueuedConnection);
        });
}

// The reader's thread ends before this object does, so nothing is sent to it
// while it goes.
OutsideRequests::~OutsideRequests() { files_.reset(); }

void OutsideRequests::take_signals() {
    char buf[16];
    bool any = false;
    while (::read(signal_pipe[0], buf, sizeof buf) > 0) any = true;
    if (!any || ending_) return;
    ending_ = true;
    backend_->begin_ending();
    backend_->call_from_loop([this] {
        const Win main = main_();
        if (is_window(main))
            end_(main);
        else
            post_quit(*backend_->model(), 0);
    });
}

void OutsideRequests::take_file(const std::string& path) {
    if (ending_) return;
    post_call(*backend_->model(), [this, path] {
        const Win main = main_();
        if (is_window(main)) open_(main, path);
    });
    backend_->bring_to_front(main_());
    backend_->wake();
}

} // namespace pf
