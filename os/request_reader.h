// The holder's side of the hand-off: requests read from the socket on a
// thread of its own, so that a slow or stuck sender holds up no one.
#pragma once

#include <functional>
#include <string>
#include <thread>

namespace pf {

class RequestReader {
public:
    // Runs on the reader's thread for each request taken: the absolute path
    // of a file that a later copy asks to have opened.
    using Taken = std::function<void(const std::string& path)>;
    static constexpr int kDeadlineMs = 2000; // for the whole of one request

    // Starts taking requests from `listen_fd` (listen_for_requests). A
    // request is taken when it comes within the deadline from its
    // connection, whole, from the same user; it is answered "ok\n" and
    // the connection closed. One sender (process) has at most one request
    // being read at a time: a second connection of it is closed at once.
    RequestReader(int listen_fd, Taken taken, int deadline_ms = kDeadlineMs);
    RequestReader(const RequestReader&) = delete;
    RequestReader& operator=(const RequestReader&) = delete;
    // Stops the thread and closes the connections still being read.
    ~RequestReader();
    // False when the thread could not be started: no request is taken.
    bool running() const { return thread_.joinable(); }

private:
    void run();

    int listen_fd_;
    Taken taken_;
    int deadline_ms_;
    int wake_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace pf
