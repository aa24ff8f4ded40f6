// Text-mode line reading of regular files.
#include "platform/textfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf {

FileFaults& file_faults() {
    static FileFaults faults;
    return faults;
}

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
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        reason_ = std::strerror(errno);
        ::close(fd);
        return false;
    }
    // A large buffer: scenario files are read byte by byte.
    std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
    file_ = f;
    return true;
}

bool TextReader::open_memory(std::string_view data) {
    close();
    mem_ = true;
    data_ = data;
    return true;
}

void TextReader::close() {
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    mem_ = false;
    data_ = {};
    pos_ = 0;
    pending_ = -2;
    eof_ = false;
    error_ = false;
    reason_.clear();
    read_count_ = 0;
}

int TextReader::next_byte() {
    if (pending_ != -2) {
        int b = pending_;
        pending_ = -2;
        return b;
    }
    if (mem_) {
        if (pos_ >= data_.size()) {
            eof_ = true;
            return -1;
        }
        return static_cast<unsigned char>(data_[pos_++]);
    }
    if (!file_ || eof_)
        return -1;
    long fail_at = file_faults().read_after;
    if (fail_at >= 0 && read_count_ >= fail_at) {
        error_ = true;
        eof_ = true;
        reason_ = std::strerror(EIO);
        return -1;
    }
    ++read_count_;
    errno = 0;
    int b = getc_unlocked(file_);
    if (b == EOF) {
        if (std::ferror(file_)) {
            error_ = true;
            reason_ = std::strerror(errno ? errno : EIO);
        }
        eof_ = true;
        return -1;
    }
    return b;
}

int TextReader::peek_byte() {
    if (pending_ == -2)
        pending_ = next_byte();
    return pending_;
}

bool TextReader::read_line(std::string& out, std::size_t limit) {
    out.clear();
    if (limit < 2 || !is_open())
        return false;
    while (out.size() < limit - 1) {
        int b = next_byte();
        if (b < 0)
            break;
        if (b == '\r' && peek_byte() == '\n') {
            pending_ = -2;
            b = '\n';
        }
        out.push_back(static_cast<char>(b));
        if (b == '\n')
            return true;
    }
    // A piece cut at the limit that is the file's last text has no line end:
    // the read has met the end of the file.
    if (!out.empty() && out.size() == limit - 1)
        peek_byte();
    return !out.empty();
}

} // namespace pf
