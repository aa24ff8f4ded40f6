// Previous-instance detection by a lock file. The lock is a flock() lock,
// which the kernel drops when the holder's descriptor goes, however the
// process ends, so a copy that crashed leaves at most a file that the next
// start takes over. Unlike a POSIX record lock it is not lost when some
// other descriptor of the same file is closed. The file holds the pid of
// the holder, for people looking at it.
#include "platform/instance.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf {

namespace {

int lock_fd = -1;
pid_t lock_pid = 0; // the process that took the lock; a forked child does not hold it
std::string lock_file;

bool is_dir(const char* path) {
    struct stat st;
    return path && path[0] == '/' && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

std::string without_trailing_slash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir == "/" ? "" : dir;
}

void write_pid(int fd) {
    std::string text = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, text.data(), text.size(), 0);
}

} // namespace

std::string instance_lock_path(const std::string& name) {
    const char* named = std::getenv("QMX_LOCK");
    if (named && *named)
        return named;
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    if (is_dir(run))
        return without_trailing_slash(run) + "/" + name + ".lock";
    // The temporary folder is shared by every user: the name carries ours.
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = is_dir(tmp) ? without_trailing_slash(tmp) : "/tmp";
    return dir + "/" + name + "-" + std::to_string(::getuid()) + ".lock";
}

bool acquire_instance_lock(const std::string& name) {
    if (lock_fd >= 0) {
        if (lock_pid == ::getpid())
            return true;
        ::close(lock_fd); // inherited through fork; the parent keeps its lock
        lock_fd = -1;
    }
    std::string path = instance_lock_path(name);
    for (int attempt = 0; attempt < 10; ++attempt) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return true; // no lock can be made here: nothing shows another copy running
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int err = errno;
            ::close(fd);
            return err != EWOULDBLOCK; // any other failure: locks do not work here
        }
        // A holder that ended meanwhile removes the file; the lock must be
        // on the file that the name still names, else start again.
        struct stat held, named;
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            write_pid(fd);
            lock_fd = fd;
            lock_pid = ::getpid();
            lock_file = path;
            return true;
        }
        ::close(fd);
    }
    return true;
}

void release_instance_lock() {
    if (lock_fd < 0)
        return;
    if (lock_pid == ::getpid())
        ::unlink(lock_file.c_str()); // while still locked, so no one holds a removed file
    ::close(lock_fd);
    lock_fd = -1;
    lock_file.clear();
}

} // namespace pf
