// Whole writes, copies between open files, and folder syncs.
#include "os/file_ops.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace pf::files {

int write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t w = ::write(fd, data.data(), data.size());
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // No progress and no error would loop for ever, so it is reported as an I/O error.
        if (w == 0)
            return EIO;
        data.remove_prefix(static_cast<std::size_t>(w));
    }
    return 0;
}

int copy_contents(int from, int to, off_t stop_after) {
    std::vector<char> buf(1 << 16);
    off_t at = 0;
    for (;;) {
        std::size_t want = buf.size();
        if (stop_after >= 0)
            want = std::min<std::size_t>(want, static_cast<std::size_t>(stop_after - at));
        // With a limit of 100000 the reads ask for 65536 and then 34464 bytes; then `want` is 0
        // and this returns before the ftruncate, so `to` keeps what lies beyond.
        if (want == 0)
            return 0;
        // Reads and writes both go by `at`, so the descriptors' own positions neither matter nor
        // move.
        ssize_t n = ::pread(from, buf.data(), want, at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            break;
        std::string_view piece(buf.data(), static_cast<std::size_t>(n));
        while (!piece.empty()) {
            ssize_t w = ::pwrite(to, piece.data(), piece.size(), at);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return w < 0 ? errno : EIO;
            piece.remove_prefix(static_cast<std::size_t>(w));
            at += w;
        }
    }
    // Reached at the source's end: drops the old bytes where `to` was longer.
    return ::ftruncate(to, at) == 0 ? 0 : errno;
}

int sync_dir(const std::string& dir) {
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return errno;
    // EINVAL means the folder cannot be synced this way and passes as success; the errno is taken
    // before close can change it.
    int err = ::fsync(dfd) != 0 && errno != EINVAL ? errno : 0;
    ::close(dfd);
    return err;
}

} // namespace pf::files
