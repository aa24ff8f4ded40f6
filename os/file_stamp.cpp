// File stamps: facts from stat and a hash of the bytes read.
#include "os/file_stamp.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace pf {

namespace {

// Both multipliers are odd, so a multiplication modulo 2^64 maps different words to different
// words.
constexpr std::uint64_t kMul1 = 0xff51afd7ed558ccdull;
constexpr std::uint64_t kMul2 = 0x9E3779B97F4A7C15ull;

// `r` must be 1 to 63: with 0 the right shift would be by 64, which is undefined.
std::uint64_t rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

std::int64_t mtime_ns(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// memcpy because `p` need not be aligned; the word takes the machine's byte order, and so does the
// hash.
std::uint64_t load64(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

} // namespace

void Hash64::block(const char* p) {
    for (int i = 0; i < 4; ++i)
        lanes_[i] = rotl(lanes_[i] ^ (load64(p + 8 * i) * kMul1), 29) * kMul2;
}

// Between calls the tail holds fewer than 32 bytes, so blocks fall at the same places however the
// input is cut: 20 bytes and then 20 more fill one block with 12 of the second piece and leave 8.
void Hash64::update(const char* p, std::size_t n) {
    length_ += n;
    if (tail_n_) {
        const std::size_t take = std::min(n, kBlock - tail_n_);
        std::memcpy(tail_ + tail_n_, p, take);
        tail_n_ += take;
        p += take;
        n -= take;
        if (tail_n_ < kBlock)
            return;
        block(tail_);
        tail_n_ = 0;
    }
    for (; n >= kBlock; p += kBlock, n -= kBlock)
        block(p);
    std::memcpy(tail_, p, n);
    tail_n_ = n;
}

// Works on a zero-padded copy of the tail, so update may go on afterwards. The length is mixed in
// to tell real zero bytes at the end from the padding.
std::uint64_t Hash64::value() const {
    std::uint64_t h = rotl(lanes_[0], 1) + rotl(lanes_[1], 7) + rotl(lanes_[2], 12) + rotl(lanes_[3], 18);
    char last[kBlock] = {};
    std::memcpy(last, tail_, tail_n_);
    for (std::size_t i = 0; i < kBlock; i += 8)
        h = rotl(h ^ (load64(last + i) * kMul1), 27) * kMul2;
    h ^= length_ * kMul1;
    h ^= h >> 33;
    h *= kMul1;
    h ^= h >> 29;
    h *= kMul2;
    return h ^ (h >> 32);
}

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
    // O_NONBLOCK keeps the open from waiting on a named pipe, which the S_ISREG test then turns
    // away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return StampCheck::Unreadable;
    struct stat st;
    // Facts and bytes come from the one descriptor, so a file renamed over the path meanwhile
    // cannot mix the two.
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
    std::int64_t left = s.hashed;
    while (left > 0) {
        ssize_t n = ::read(fd, buf.data(), static_cast<std::size_t>(std::min<std::int64_t>(left, buf.size())));
        if (n < 0 && errno == EINTR)
            continue;
        // An early end or a read error leaves `left` above 0, which gives Changed.
        if (n <= 0)
            break;
        hash.update(buf.data(), static_cast<std::size_t>(n));
        left -= n;
    }
    ::close(fd);
    return left == 0 && hash.value() == s.hash ? StampCheck::Same : StampCheck::Changed;
}

} // namespace pf
