// File stamps: facts from stat and a hash of the bytes read.
#include "platform/file_stamp.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace pf {

namespace {

constexpr std::uint64_t kMul1 = 0xff51afd7ed558ccdull;
constexpr std::uint64_t kMul2 = 0x9E3779B97F4A7C15ull;

// r must stay within 1 to 63: at 0 the right shift would be by 64, which is undefined.
std::uint64_t rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

std::int64_t mtime_ns(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

void Hash64::mix(std::uint64_t word) { h_ = rotl(h_ ^ (word * kMul1), 29) * kMul2 + 0x52dce729; }

// The result depends on the bytes alone, not on how calls split them. A word left incomplete waits
// in tail_ for the next call: after 3 bytes, a call with 7 uses 5 to fill and mix the word and
// leaves 2 in the tail.
void Hash64::update(const char* p, std::size_t n) {
    length_ += n;
    while (n && tail_n_) {
        tail_ |= std::uint64_t(static_cast<unsigned char>(*p++)) << (8 * tail_n_);
        --n;
        if (++tail_n_ == 8) {
            mix(tail_);
            tail_ = 0;
            tail_n_ = 0;
        }
    }
    // Words are put together lowest byte first, so the hash is the same whatever the machine's
    // byte order.
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t w = 0;
        for (int i = 0; i < 8; ++i)
            w |= std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
        mix(w);
    }
    for (; n; --n)
        tail_ |= std::uint64_t(static_cast<unsigned char>(*p++)) << (8 * tail_n_++);
}

// Changes no state, so more bytes may follow. The length goes in because zero bytes at the end
// leave the tail as it was.
std::uint64_t Hash64::value() const {
    std::uint64_t h = h_ ^ (tail_ * kMul2) ^ rotl(length_, 17);
    h ^= h >> 33;
    h *= kMul1;
    h ^= h >> 29;
    h *= kMul2;
    return h ^ (h >> 32);
}

// Sets the facts from stat only; hash and hashed are left to the caller.
FileStamp StampFacts(const struct stat& st) {
    FileStamp s;
    s.known = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtime_ns = mtime_ns(st);
    return s;
}

bool SameFacts(const FileStamp& s, const struct stat& st) {
    return s.dev == st.st_dev && s.ino == st.st_ino && s.size == st.st_size && s.mtime_ns == mtime_ns(st);
}

StampCheck CheckStamp(const std::string& path, const FileStamp& s) {
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; fstat then turns away
    // whatever is not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return StampCheck::Unreadable;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return StampCheck::Unreadable;
    }
    if (!SameFacts(s, st)) {
        ::close(fd);
        return StampCheck::Changed;
    }
    // A program may rewrite a file and set its time back: the bytes decide.
    Hash64 hash;
    std::vector<char> buf(1 << 16);
    // Only the first s.hashed bytes are compared.
    std::int64_t left = s.hashed;
    while (left > 0) {
        ssize_t n = ::read(fd, buf.data(), static_cast<std::size_t>(std::min<std::int64_t>(left, buf.size())));
        if (n < 0 && errno == EINTR)
            continue;
        // End of file or a read error leaves left above 0, so the answer is Changed.
        if (n <= 0)
            break;
        hash.update(buf.data(), static_cast<std::size_t>(n));
        left -= n;
    }
    ::close(fd);
    return left == 0 && hash.value() == s.hash ? StampCheck::Same : StampCheck::Changed;
}

} // namespace pf
