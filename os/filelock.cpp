/*
 * Creates a file and holds an exclusive flock on it through the returned descriptor until that is
 * closed, and tells by a trial lock whether a path is held.
 */
#include "os/filelock.h"
#include "os/textfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pf {

int create_locked_file(const std::string& path) {
    if (!foreign_link(path).empty()) return -1; // its folder is reached through another user's link
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void release_locked_file(int fd) {
    if (fd >= 0) ::close(fd);
}

bool file_is_locked(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A shared lock is refused while an exclusive one is held; one granted here goes with the
    // close.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

} // namespace pf
