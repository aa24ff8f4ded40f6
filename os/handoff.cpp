// The hand-off of a file to the running copy: a local stream socket beside
// the instance lock, in a folder only we can write to. A request is the
// file's absolute path and a zero byte; the holder answers "ok\n" once it
// has taken it (os/request_reader.h). Both sides check the other is
// the same user.
#include "os/instance.h"

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace pf {

namespace {

// The socket's address. A path too long for an address is reached through
// its folder's descriptor, which the kernel resolves the same way.
class Address {
public:
    explicit Address(const std::string& path) {
        std::memset(&sa_, 0, sizeof sa_);
        sa_.sun_family = AF_UNIX;
        std::string p = path;
        if (p.size() >= sizeof sa_.sun_path) {
            const std::size_t slash = p.rfind('/');
            const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
            dir_fd_ = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (dir_fd_ < 0)
                return;
            p = "/proc/self/fd/" + std::to_string(dir_fd_) + "/" + p.substr(slash + 1);
            if (p.size() >= sizeof sa_.sun_path)
                return;
        }
        std::memcpy(sa_.sun_path, p.data(), p.size());
        len_ = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + p.size() + 1);
    }
    Address(const Address&) = delete;
    Address& operator=(const Address&) = delete;
    ~Address() {
        if (dir_fd_ >= 0)
            ::close(dir_fd_);
    }
    bool ok() const { return len_ != 0; }
    const sockaddr* addr() const { return reinterpret_cast<const sockaddr*>(&sa_); }
    socklen_t len() const { return len_; }

private:
    sockaddr_un sa_;
    socklen_t len_ = 0;
    int dir_fd_ = -1;
};

bool same_user(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

void set_timeouts(int fd, int ms) {
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool send_all(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

std::string absolute(const std::string& file) {
    if (!file.empty() && file[0] == '/')
        return file;
    std::string cwd(4096, '\0');
    if (!::getcwd(cwd.data(), cwd.size()))
        return file;
    cwd.resize(std::strlen(cwd.c_str()));
    return (cwd == "/" ? "" : cwd) + "/" + file;
}

// One attempt: -1 when no copy listens (yet), 0 when it refused, 1 when taken.
int try_hand(const std::string& socket_path, const std::string& request, int timeout_ms) {
    Address a(socket_path);
    if (!a.ok())
        return 0;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    if (::connect(fd, a.addr(), a.len()) != 0) {
        const int err = errno;
        ::close(fd);
        return err == ENOENT || err == ECONNREFUSED || err == EAGAIN ? -1 : 0;
    }
    set_timeouts(fd, timeout_ms);
    int result = 0;
    if (same_user(fd) && send_all(fd, request.data(), request.size())) {
        char reply[3] = {};
        std::size_t got = 0;
        while (got < sizeof reply) {
            ssize_t r = ::recv(fd, reply + got, sizeof reply - got, 0);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                break;
            got += static_cast<std::size_t>(r);
        }
        result = got == 3 && std::memcmp(reply, "ok\n", 3) == 0 ? 1 : 0;
    }
    ::close(fd);
    return result;
}

} // namespace

int Handoff::listen(const std::string& name) {
    stop();
    const std::string path = instance_socket_path(name);
    if (path.empty())
        return -1;
    Address a(path);
    if (!a.ok())
        return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    ::unlink(path.c_str()); // left by a holder that ended: we hold the lock now
    const mode_t old_mask = ::umask(077);
    const bool bound = ::bind(fd, a.addr(), a.len()) == 0;
    ::umask(old_mask);
    if (!bound || ::listen(fd, 8) != 0) {
        ::close(fd);
        return -1;
    }
    fd_ = fd;
    path_ = path;
    return fd;
}

void Handoff::stop() {
    if (fd_ < 0)
        return;
    ::close(fd_);
    ::unlink(path_.c_str());
    fd_ = -1;
    path_.clear();
}

bool hand_to_running_copy(const std::string& name, const std::string& file, int timeout_ms) {
    const std::string path = instance_socket_path(name);
    if (path.empty() || file.empty())
        return false;
    std::string request = absolute(file);
    request.push_back('\0');
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const int r = try_hand(path, request, timeout_ms);
        if (r >= 0)
            return r == 1;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

} // namespace pf
