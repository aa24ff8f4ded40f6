// One thread polls the listening socket and every connection being read,
// without blocking on any of them; each connection has one deadline from
// the moment it was taken, however slowly its bytes come.
#include "os/request_reader.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace pf {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kRequestMax = 4096 + 1; // a path the file system takes, and its zero
constexpr std::size_t kReading = 16;          // connections read at once; more wait in the backlog

struct Connection {
    int fd;
    pid_t pid;
    Clock::time_point deadline;
    std::string bytes;
};

enum class Read { More, Done, Failed };

// Takes what the connection has now. Done once the zero byte came.
Read read_some(Connection& c) {
    char buf[512];
    for (;;) {
        const ssize_t r = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Read::More;
        if (r <= 0) return Read::Failed; // the sender went, or broke the connection
        c.bytes.append(buf, static_cast<std::size_t>(r));
        if (const std::size_t z = c.bytes.find('\0'); z != std::string::npos) {
            c.bytes.resize(z);
            return !c.bytes.empty() && c.bytes[0] == '/' ? Read::Done : Read::Failed;
        }
        if (c.bytes.size() >= kRequestMax) return Read::Failed;
    }
}

// The sending process when it is of our user; 0 when it is not, or unknown.
pid_t same_user_peer(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid()) return 0;
    return cred.pid;
}

// New connections, as many as there is room for; refused ones are closed.
void accept_new(int listen_fd, int deadline_ms, std::vector<Connection>& open) {
    while (open.size() < kReading) {
        const int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        const pid_t pid = same_user_peer(fd);
        const bool busy = std::any_of(open.begin(), open.end(), [&](const Connection& c) { return c.pid == pid; });
        if (pid == 0 || busy) {
            ::close(fd);
            continue;
        }
        open.push_back({fd, pid, Clock::now() + std::chrono::milliseconds(deadline_ms), {}});
    }
}

int poll_timeout(const std::vector<Connection>& open) {
    if (open.empty()) return -1;
    Clock::time_point first = open.front().deadline;
    for (const Connection& c : open) first = std::min(first, c.deadline);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(first - Clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

} // namespace

RequestReader::RequestReader(int listen_fd, Taken taken, int deadline_ms)
    : listen_fd_(listen_fd), taken_(std::move(taken)), deadline_ms_(deadline_ms) {
    if (listen_fd_ < 0 || ::pipe2(wake_, O_NONBLOCK | O_CLOEXEC) != 0) return;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread: no requests are taken, as when there is no socket.
    }
}

RequestReader::~RequestReader() {
    if (thread_.joinable()) {
        (void)!::write(wake_[1], "x", 1);
        thread_.join();
    }
    for (int fd : wake_)
        if (fd >= 0) ::close(fd);
}

void RequestReader::run() {
    std::vector<Connection> open;
    std::vector<pollfd> fds;
    for (;;) {
        fds.assign({{wake_[0], POLLIN, 0}, {open.size() < kReading ? listen_fd_ : -1, POLLIN, 0}});
        for (const Connection& c : open) fds.push_back({c.fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), poll_timeout(open)) < 0 && errno != EINTR) break;
        if (fds[0].revents) break;
        const Clock::time_point now = Clock::now();
        std::vector<Connection> still;
        for (std::size_t i = 0; i < open.size(); ++i) {
            Connection& c = open[i];
            const Read r = fds[i + 2].revents ? read_some(c) : Read::More;
            if (r == Read::More && now < c.deadline) {
                still.push_back(std::move(c));
                continue;
            }
            if (r == Read::Done) {
                taken_(c.bytes); // taken before the sender learns it was
                (void)!::send(c.fd, "ok\n", 3, MSG_NOSIGNAL | MSG_DONTWAIT);
            }
            ::close(c.fd);
        }
        open = std::move(still);
        if (fds[1].revents) accept_new(listen_fd_, deadline_ms_, open);
    }
    for (const Connection& c : open) ::close(c.fd);
}

} // namespace pf
