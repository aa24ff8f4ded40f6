// Previous-instance detection by a lock file. The lock is a flock() lock,
// which the kernel drops when the holder's descriptor goes, however the
// process ends, so a copy that crashed leaves at most a file that the next
// start takes over. Unlike a POSIX record lock it is not lost when some
// other descriptor of the same file is closed, and it needs no write right:
// a lock file we may only read still locks. When the file is writable it
// holds the pid of the holder, for people looking at it.
#include "os/instance.h"
#include "os/textfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace pf {

namespace {

std::string without_trailing_slash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir == "/" ? "" : dir;
}

std::string user_name(uid_t uid) {
    struct passwd pw, *found = nullptr;
    char buf[1024];
    const std::string number = "uid " + std::to_string(uid);
    if (::getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found && found->pw_name)
        return std::string(found->pw_name) + " (" + number + ")";
    return number;
}

// What is wrong with the folder `fd` refers to as a place for the lock and
// the socket: it must be a folder of ours that no one else can write to, so
// that no one else can put a lock or a socket into it. `close_mode` closes
// a looser mode of our own folder to 0700. Empty when it passes.
std::string folder_problem(int fd, bool close_mode) {
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return std::strerror(errno);
    if (!S_ISDIR(st.st_mode))
        return "it is not a folder";
    if (st.st_uid != ::getuid())
        return "it belongs to user " + user_name(st.st_uid);
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return "others may write to it";
    if (close_mode && (st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0)
        return "its mode cannot be made 0700: " + std::string(std::strerror(errno));
    return {};
}

// Opens `dir` itself (a link is not followed) and checks it. Empty when it
// is ours to use, else why not.
std::string check_folder(const std::string& dir, bool close_mode) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        struct stat st;
        if (::lstat(dir.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            return "it is a link";
        return std::strerror(err);
    }
    std::string why = folder_problem(fd, close_mode);
    ::close(fd);
    return why;
}

// `dir`, made with mode 0700 when missing (its missing parents too), then
// checked. Empty when it is ours to use, else why not.
std::string own_folder(const std::string& dir) {
    for (std::size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1))
        ::mkdir(dir.substr(0, slash).c_str(), 0700);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return std::strerror(errno);
    return check_folder(dir, true);
}

std::string runtime_folder() {
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    if (!run || run[0] != '/')
        return {};
    const std::string dir = without_trailing_slash(run);
    return !dir.empty() && check_folder(dir, false).empty() ? dir : "";
}

std::string temp_folder() {
    const char* tmp = std::getenv("TMPDIR");
    struct stat st;
    if (tmp && tmp[0] == '/' && ::stat(tmp, &st) == 0 && S_ISDIR(st.st_mode))
        return without_trailing_slash(tmp);
    return "/tmp";
}

std::string home_folder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return without_trailing_slash(home);
    struct passwd pw, *found = nullptr;
    char buf[1024];
    if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
        return without_trailing_slash(found->pw_dir);
    return {};
}

// The user's own folder for the lock when the temporary one is not safe:
// one fixed place, so that every copy of the user meets there.
std::string state_folder(const std::string& name) {
    const char* state = std::getenv("XDG_STATE_HOME");
    const std::string base = state && state[0] == '/' ? without_trailing_slash(state) : home_folder() + "/.local/state";
    return base + "/" + name + "/run";
}

// The folder of the lock, or empty with `why` naming the folders tried and
// what is wrong with each.
std::string lock_folder(const std::string& name, std::string* why) {
    if (std::string run = runtime_folder(); !run.empty())
        return run;
    const std::string temp = temp_folder() + "/" + name + "-" + std::to_string(::getuid());
    const std::string temp_problem = own_folder(temp);
    if (temp_problem.empty())
        return temp;
    const std::string state = state_folder(name);
    const std::string state_problem = own_folder(state);
    if (state_problem.empty())
        return state;
    if (why)
        *why = "There is no safe folder for its lock: not " + temp + " (" + temp_problem + "), nor " + state +
               " (" + state_problem + ").";
    return {};
}

// Who holds the lock of the open file `fd`: the owner of the process the
// system lists as holding it, else the file's owner.
uid_t holder_of(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return ::getuid();
    char dev[64];
    std::snprintf(dev, sizeof dev, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream in(line);
        std::string id, kind, advisory, mode, pid, where;
        if (!(in >> id >> kind >> advisory >> mode >> pid >> where) || kind != "FLOCK" || where != dev)
            continue; // a waiter's line has "->" in the place of the kind
        struct stat proc;
        if (::stat(("/proc/" + pid).c_str(), &proc) == 0)
            return proc.st_uid;
    }
    return st.st_uid;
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

std::string instance_lock_path(const std::string& name, std::string* why) {
    const char* named = std::getenv("QMX_LOCK");
    if (named && *named)
        return named;
    std::string dir = lock_folder(name, why);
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

namespace {

bool refuse(LockRefusal* refusal, LockRefusal::Kind kind, std::string text) {
    if (refusal)
        *refusal = {kind, std::move(text)};
    return false;
}

// Why the lock file `path` cannot be opened.
std::string open_problem(const std::string& path, int err) {
    if (std::string link = foreign_link(path); !link.empty())
        return foreign_link_message(link);
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && st.st_uid != ::getuid())
        return "The lock " + path + " belongs to user " + user_name(st.st_uid) + " and cannot be used: " +
               std::strerror(err) + ".";
    return "The lock " + path + " cannot be made: " + std::strerror(err) + ".";
}

} // namespace

bool InstanceLock::acquire(const std::string& name, LockRefusal* refusal) {
    if (refusal)
        *refusal = {};
    if (fd_ >= 0) {
        if (pid_ == ::getpid())
            return true;
        ::close(fd_); // inherited through fork; the parent keeps its lock
        fd_ = -1;
    }
    std::string why;
    const std::string path = instance_lock_path(name, &why);
    if (path.empty())
        return refuse(refusal, LockRefusal::Kind::NoPlace, why);
    for (int attempt = 0; attempt < 10; ++attempt) {
        bool writable = false;
        const int fd = open_lock(path, writable);
        if (fd < 0)
            return refuse(refusal, LockRefusal::Kind::NoPlace, open_problem(path, errno));
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            const uid_t holder = err == EWOULDBLOCK ? holder_of(fd) : ::getuid();
            ::close(fd);
            if (err != EWOULDBLOCK)
                return refuse(refusal, LockRefusal::Kind::NoPlace,
                              "The lock " + path + " cannot be taken: " + std::strerror(err) + ".");
            if (holder != ::getuid())
                return refuse(refusal, LockRefusal::Kind::OtherUser,
                              "The lock " + path + " is held by user " + user_name(holder) + ".");
            return refuse(refusal, LockRefusal::Kind::Running, "");
        }
        // A holder that ended meanwhile removes the file; the lock must be
        // on the file that the name still names, else start again.
        struct stat held, named;
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            if (writable)
                write_pid(fd);
            fd_ = fd;
            pid_ = ::getpid();
            file_ = path;
            return true;
        }
        ::close(fd);
    }
    return refuse(refusal, LockRefusal::Kind::NoPlace, "The lock " + path + " keeps being replaced.");
}

void InstanceLock::release() {
    if (fd_ < 0)
        return;
    if (pid_ == ::getpid())
        ::unlink(file_.c_str()); // while still locked, so no one holds a removed file
    ::close(fd_);
    fd_ = -1;
    file_.clear();
}

} // namespace pf
