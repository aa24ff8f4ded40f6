// A client of the hand-off socket that sends its request one byte at a time,
// from a process of its own: what a stuck or hostile program of the same
// user does to the editor.
#pragma once

#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qmtest {

class SlowSender {
public:
    static constexpr int kAllSent = 99;

    // Connects to `socket_path` and sends `request` one byte every `gap_ms`
    // (a gap of 0: one byte, then nothing until it is ended). The process
    // ends with the number of bytes sent before the holder closed the
    // connection, kAllSent when it never did.
    SlowSender(const std::string& socket_path, const std::string& request, int gap_ms) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            ::_exit(run(socket_path, request, gap_ms, fds[1]));
        }
        ::close(fds[1]);
        told_ = fds[0];
        ::fcntl(told_, F_SETFL, O_NONBLOCK);
    }
    SlowSender(const SlowSender&) = delete;
    SlowSender& operator=(const SlowSender&) = delete;
    ~SlowSender() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (told_ >= 0) ::close(told_);
    }

    // Bytes sent so far (each one told through the pipe).
    int sent() {
        char buf[64];
        ssize_t n;
        while ((n = ::read(told_, buf, sizeof buf)) > 0) sent_ += static_cast<int>(n);
        return sent_;
    }
    // Its exit code once it ended; -1 while it runs.
    int ended() {
        if (ended_) return code_;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return -1;
        ended_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        return code_;
    }
    // Waits for the end; its exit code.
    int wait() {
        while (ended() == -1) ::usleep(10000);
        return code_;
    }

private:
    static int run(const std::string& path, const std::string& request, int gap_ms, int tell) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un sa{};
        sa.sun_family = AF_UNIX;
        std::strncpy(sa.sun_path, path.c_str(), sizeof sa.sun_path - 1);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) return 100;
        int sent = 0;
        for (char c : request) {
            if (::send(fd, &c, 1, MSG_NOSIGNAL) != 1) return sent;
            ++sent;
            (void)!::write(tell, "+", 1);
            // The holder's close shows as the end of the stream.
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, gap_ms > 0 ? gap_ms : -1) > 0) {
                char b;
                if (::recv(fd, &b, 1, MSG_DONTWAIT) <= 0) return sent;
            }
        }
        return kAllSent;
    }

    pid_t pid_ = -1;
    int told_ = -1;
    int sent_ = 0;
    bool ended_ = false;
    int code_ = -1;
};

} // namespace qmtest
