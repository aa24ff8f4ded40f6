// Text-mode line reading of regular files.
#include "os/textfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf {

namespace {
constexpr std::size_t kReadBuffer = 1 << 16;
} // namespace

TextReader::~TextReader() { close(); }

bool TextReader::open(const std::string& path) {
    close();
    // The kind is checked before the open, which could block on a pipe,
    // and again on what was opened, in case the name changed in between.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        reason_ = std::strerror(errno);
        return false;
    }
    reason_ = not_a_file_reason(st.st_mode);
    if (!reason_.empty())
        return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        reason_ = std::strerror(errno);
        return false;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason_ = not_a_file_reason(st.st_mode);
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    opened_ = StampFacts(st);
    buf_ = std::make_unique<char[]>(kReadBuffer);
    return true;
}

bool TextReader::unchanged() {
    if (fd_ < 0 || changed_)
        return !changed_;
    struct stat st;
    if (::fstat(fd_, &st) == 0 && SameFacts(opened_, st))
        return true;
    changed_ = error_ = eof_ = true;
    reason_ = "changed while it was read";
    return false;
}

FileStamp TextReader::stamp() const {
    FileStamp s = opened_;
    s.hashed = given_;
    s.hash = hash_.value();
    return s;
}

bool TextReader::open_memory(std::string_view data) {
    close();
    mem_ = true;
    cur_ = data.data();
    end_ = data.data() + data.size();
    return true;
}

void TextReader::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    mem_ = false;
    buf_.reset();
    cur_ = end_ = nullptr;
    given_ = 0;
    at_end_ = false;
    eof_ = false;
    error_ = false;
    changed_ = false;
    opened_ = FileStamp{};
    hash_ = Hash64{};
    reason_.clear();
}

bool TextReader::refill() {
    if (mem_ || fd_ < 0 || at_end_ || error_) {
        eof_ = true;
        return false;
    }
    // The fault seam: the file gives read_after bytes, then fails.
    std::size_t want = kReadBuffer;
    long fail_at = file_faults().read_after;
    if (fail_at >= 0) {
        if (given_ >= fail_at) {
            error_ = true;
            eof_ = true;
            reason_ = std::strerror(EIO);
            return false;
        }
        want = std::min<std::size_t>(want, static_cast<std::size_t>(fail_at - given_));
    }
    ssize_t n;
    do
        n = ::read(fd_, buf_.get(), want);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
        if (n < 0) {
            error_ = true;
            reason_ = std::strerror(errno);
        } else {
            at_end_ = true;
            unchanged(); // a file cut or rewritten meanwhile ends early or late
        }
        eof_ = true;
        return false;
    }
    hash_.update(buf_.get(), static_cast<std::size_t>(n));
    given_ += n;
    if (file_faults().after_read)
        file_faults().after_read(given_);
    cur_ = buf_.get();
    end_ = cur_ + n;
    return true;
}

bool TextReader::read_all(BigString& out) {
    out.append(cur_, end_);
    cur_ = end_;
    if (mem_ || fd_ < 0 || at_end_ || error_) {
        eof_ = true;
        return !error_;
    }
    // Room for the whole file and one byte more, so that the read that meets
    // the end finds it empty.
    struct stat st;
    if (::fstat(fd_, &st) == 0 && st.st_size > given_)
        out.reserve(out.size() + static_cast<std::size_t>(st.st_size - given_) + 1);
    for (;;) {
        std::size_t want = out.capacity() - out.size();
        if (want == 0)
            want = kReadBuffer;
        const long fail_at = file_faults().read_after;
        if (fail_at >= 0) {
            if (given_ >= fail_at) {
                error_ = true;
                reason_ = std::strerror(EIO);
                break;
            }
            want = std::min<std::size_t>(want, static_cast<std::size_t>(fail_at - given_));
        }
        const std::size_t had = out.size();
        out.resize(had + want);
        ssize_t n;
        do
            n = ::read(fd_, out.data() + had, want);
        while (n < 0 && errno == EINTR);
        out.resize(had + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        if (n <= 0) {
            if (n < 0) {
                error_ = true;
                reason_ = std::strerror(errno);
            } else {
                at_end_ = true;
                unchanged(); // a file cut or rewritten meanwhile ends early or late
            }
            break;
        }
        hash_.update(out.data() + had, static_cast<std::size_t>(n));
        given_ += n;
        if (file_faults().after_read)
            file_faults().after_read(given_);
    }
    eof_ = true;
    return !error_;
}

bool TextReader::read_line(std::string& out, std::size_t limit) {
    out.clear();
    if (limit < 2 || !is_open())
        return false;
    const std::size_t room = limit - 1;
    while (out.size() < room) {
        if (!fill())
            return !out.empty();
        std::size_t n = std::min(static_cast<std::size_t>(end_ - cur_), room - out.size());
        const char* lf = static_cast<const char*>(std::memchr(cur_, '\n', n));
        if (lf) {
            out.append(cur_, lf);
            cur_ = lf + 1;
            // CR LF is one line end, even when the CR came at the limit.
            if (!out.empty() && out.back() == '\r')
                out.back() = '\n';
            else
                out.push_back('\n');
            return true;
        }
        out.append(cur_, n);
        cur_ += n;
    }
    // A piece cut at the limit: the byte after it is looked at (which meets
    // the end of a file whose last text this is); an LF right after a final
    // CR ends the line there.
    if (fill() && *cur_ == '\n' && out.back() == '\r')
        ++cur_, out.back() = '\n';
    return true;
}

} // namespace pf
