// Previous-instance detection by a lock file. The lock is a flock() lock,
// which the kernel drops when the holder's descriptor goes, however the
// process ends, so a copy that crashed leaves at most a file that the next
// start takes over. Unlike a POSIX record lock it is not lost when some
// other descriptor of the same file is closed, and it needs no write right:
// a lock file we may only read still locks. When the file is writable it
// holds the pid of the holder, for people looking at it.
#include "platform/instance.h"
#include "platform/textfile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf {

namespace {

int lock_fd = -1;
pid_t lock_pid = 0; // the process that took the lock; a forked child does not hold it
std::string lock_file;

constexpr int kFolderNames = 8; // names tried under the temporary folder

std::string without_trailing_slash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir == "/" ? "" : dir;
}

// A folder that belongs to us and that no one else can write to, so that no
// one else can put a lock or a socket into it.
bool is_own_folder(const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && !(st.st_mode & (S_IWGRP | S_IWOTH));
}

std::string runtime_folder() {
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (!run || run[0] != '/' || ::stat(run, &st) != 0 || !is_own_folder(st))
        return {};
    return without_trailing_slash(run);
}

std::string temp_folder() {
    const char* tmp = std::getenv("TMPDIR");
    struct stat st;
    if (tmp && tmp[0] == '/' && ::stat(tmp, &st) == 0 && S_ISDIR(st.st_mode))
        return without_trailing_slash(tmp);
    return "/tmp";
}

// Our folder `dir` under the temporary folder, made with mode 0700 when
// missing. False when the name is taken by something that is not ours.
bool own_temp_folder(const std::string& dir) {
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    if (::lstat(dir.c_str(), &st) != 0 || !is_own_folder(st))
        return false;
    if ((st.st_mode & 07777) != 0700)
        ::chmod(dir.c_str(), 0700);
    return true;
}

std::string lock_folder(const std::string& name) {
    if (std::string run = runtime_folder(); !run.empty())
        return run;
    const std::string base = temp_folder() + "/" + name + "-" + std::to_string(::getuid());
    for (int i = 0; i < kFolderNames; ++i) {
        std::string dir = i == 0 ? base : base + "." + std::to_string(i);
        if (own_temp_folder(dir))
            return dir;
    }
    return {};
}

// Written over the old text, and cut only when that was longer: cutting a
// file to nothing first costs a few milliseconds on some file systems.
void write_pid(int fd) {
    std::string text = std::to_string(::getpid()) + "\n";
    if (::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
        return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size > static_cast<off_t>(text.size()))
        (void)!::ftruncate(fd, static_cast<off_t>(text.size()));
}

// Opens the lock file, creating it when missing; read-only when that is all
// we may do. -1 when it cannot be opened at all.
int open_lock(const std::string& path, bool& writable) {
    writable = false;
    if (!foreign_link(path).empty())
        return -1; // reached through another user's link in a shared folder
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    writable = fd >= 0;
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    return fd;
}

} // namespace

std::string instance_lock_path(const std::string& name) {
    const char* named = std::getenv("QMX_LOCK");
    if (named && *named)
        return named;
    std::string dir = lock_folder(name);
    return dir.empty() ? "" : dir + "/" + name + ".lock";
}

std::string instance_socket_path(const std::string& name) {
    std::string lock = instance_lock_path(name);
    if (lock.empty())
        return lock;
    constexpr std::string_view suffix = ".lock";
    if (lock.size() > suffix.size() && lock.compare(lock.size() - suffix.size(), suffix.size(), suffix) == 0)
        lock.resize(lock.size() - suffix.size());
    return lock + ".sock";
}

bool acquire_instance_lock(const std::string& name) {
    if (lock_fd >= 0) {
        if (lock_pid == ::getpid())
            return true;
        ::close(lock_fd); // inherited through fork; the parent keeps its lock
        lock_fd = -1;
    }
    std::string path = instance_lock_path(name);
    if (path.empty())
        return true; // no place for a lock: nothing shows another copy running
    for (int attempt = 0; attempt < 10; ++attempt) {
        bool writable = false;
        int fd = open_lock(path, writable);
        if (fd < 0)
            return true;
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
            if (writable)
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
