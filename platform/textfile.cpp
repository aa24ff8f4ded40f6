// Text-mode line reading and safe file replacement.
#include "platform/textfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace pf {

// ---- TextReader -------------------------------------------------------------

namespace {
// The size of buf_ and the most one refill() asks for, so a read cannot run past the buffer.
constexpr std::size_t kReadBuffer = 1 << 16;
constexpr std::size_t kWriteBuffer = 1 << 16; // written out once it holds this much
} // namespace

TextReader::~TextReader() { close(); }

// Closing first resets the end, error and fault-count state, so one reader can serve several files
// in turn.
bool TextReader::open(const std::string& path) {
    close();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    // Opening a directory for reading succeeds on POSIX and only the later read fails, so it is
    // turned away here.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    buf_ = std::make_unique<char[]>(kReadBuffer);
    return true;
}

// The bytes are not copied: cur_ and end_ point into the caller's data, which must outlive the
// reading. mem_ makes the reader count as open even when data is empty.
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
}

// Called through fill() once cur_ has reached end_, because it overwrites the whole buffer. On
// failure cur_ and end_ stay equal, so no stale byte can be taken. A failed read sets eof_ as well
// as error_, so a caller must look at error() to tell a broken file from a finished one.
bool TextReader::refill() {
    if (mem_ || fd_ < 0 || at_end_) {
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
            return false;
        }
        // With read_after at 100, the first read asks for at most 100 bytes, and the refill after
        // those 100 fails.
        want = std::min<std::size_t>(want, static_cast<std::size_t>(fail_at - given_));
    }
    ssize_t n;
    do
        n = ::read(fd_, buf_.get(), want);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
        if (n < 0)
            error_ = true;
        else
            at_end_ = true;
        eof_ = true;
        return false;
    }
    given_ += n;
    cur_ = buf_.get();
    end_ = cur_ + n;
    return true;
}

// With limit 5, "abcdefg" and an LF come out as "abcd", then "efg" with its LF. A last line
// without an LF is returned as it is, and so is the text read before a failed read; the next call
// that gets nothing returns false.
bool TextReader::read_line(std::string& out, std::size_t limit) {
    out.clear();
    if (limit < 2 || !is_open())
        return false;
    const std::size_t room = limit - 1;
    while (out.size() < room) {
        if (!fill())
            return !out.empty();
        std::size_t n = std::min(static_cast<std::size_t>(end_ - cur_), room - out.size());
        // The search covers only the n bytes that still fit, so an LF beyond the limit is left for
        // a later call.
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

// ---- file faults --------------------------------------------------------------

FileFaults& file_faults() {
    // One set of faults for the whole process, seen by every reader and writer until it is set
    // back.
    static FileFaults faults;
    return faults;
}

namespace {

std::string dir_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // The general case would give an empty string for a file directly under the root.
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Writes all of data, retrying short writes.
int write_all(int fd, const char* data, std::size_t n) {
    if (file_faults().write)
        return file_faults().write;
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return 0;
}

// The mask can be read only by setting it, hence the second call to put it back. With a mask of
// 022 the result is 0644.
mode_t new_file_mode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

// ---- SafeWriter ---------------------------------------------------------------

SafeWriter::~SafeWriter() { abort(); }

// Only the first failure is kept as the message, since later ones tend to follow from it. Returns
// false so that callers can return its result directly.
bool SafeWriter::fail(const std::string& what, int err) {
    if (!failed_) {
        error_ = what;
        if (err)
            error_ += std::string(": ") + std::strerror(err);
    }
    failed_ = true;
    return false;
}

bool SafeWriter::open(const std::string& target) {
    abort();
    failed_ = false;
    error_.clear();
    buf_.clear();
    buf_.reserve(kWriteBuffer + 256);
    target_ = target;

    struct stat st;
    bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return fail("Could not write " + target, EISDIR);
    // An empty temp_ with an open fd_ marks this direct mode for write() and commit(). What has
    // been written this way cannot be taken back by abort().
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or pipe cannot be replaced by a rename: write it directly.
        int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return fail("Could not open " + target, errno);
        fd_ = fd;
        return true;
    }
    // Replace the file a link points to, not the link.
    std::string real = target;
    if (exists) {
        char resolved[PATH_MAX];
        if (::realpath(target.c_str(), resolved))
            real = resolved;
    }
    target_ = real;

    if (file_faults().create)
        return fail("Could not create a file in " + dir_of(real), file_faults().create);
    std::string dir = dir_of(real);
    // The temporary file shares the target's folder because a rename works only within one file
    // system. The 4 passed to mkostemps below is the length of ".scn".
    std::string tmpl = (dir == "/" ? std::string() : dir) + "/xtempx-XXXXXX.scn";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0)
        return fail("Could not create a file in " + dir, errno);
    // Both are set before the permissions are, so that abort() can close and remove the file if
    // that step fails.
    fd_ = fd;
    temp_ = name.data();
    // mkostemps creates the file for its owner alone, so the old file's permission bits are
    // carried over. fchmod ignores the umask, which new_file_mode() therefore applies itself.
    mode_t mode = exists ? (st.st_mode & 07777) : new_file_mode();
    if (::fchmod(fd_, mode) != 0)
        return fail("Could not set the permissions of " + temp_, errno);
    return true;
}

// Success may only mean that the text is buffered; a full disk can first show in commit(). A CR
// already in the text is kept, so lines should end in a bare LF.
bool SafeWriter::write(std::string_view text) {
    if (failed_ || fd_ < 0)
        return false;
    // Each run up to an LF goes in whole, then CR LF for the LF.
    for (std::size_t lf; (lf = text.find('\n')) != std::string_view::npos; text.remove_prefix(lf + 1)) {
        buf_.append(text.data(), lf);
        buf_.append("\r\n", 2);
    }
    buf_.append(text);
    if (buf_.size() >= kWriteBuffer) {
        int err = write_all(fd_, buf_.data(), buf_.size());
        buf_.clear();
        if (err)
            return fail("Could not write " + (temp_.empty() ? target_ : temp_), err);
    }
    return true;
}

// The order matters: data reaches the disk before the rename, so that a crash cannot leave the
// target's name on an incomplete file. Each failure is recorded before abort(), which clears the
// temp_ that path may refer to.
bool SafeWriter::commit() {
    if (failed_ || fd_ < 0) {
        if (!failed_)
            fail("Nothing to write", 0);
        abort();
        return false;
    }
    const std::string& path = temp_.empty() ? target_ : temp_;
    int err = write_all(fd_, buf_.data(), buf_.size());
    buf_.clear();
    if (err) {
        fail("Could not write " + path, err);
        abort();
        return false;
    }
    err = file_faults().fsync;
    // Devices and pipes may not support syncing, so these two errors are passed over in direct
    // mode only.
    if (!err && ::fsync(fd_) != 0 && !(temp_.empty() && (errno == EINVAL || errno == EROFS)))
        err = errno;
    if (err) {
        fail("Could not write " + path + " to disk", err);
        abort();
        return false;
    }
    int fd = fd_;
    // Given up before the close, so that abort() cannot close the same number again, which might
    // by then belong to another file.
    fd_ = -1;
    if (::close(fd) != 0) {
        fail("Could not close " + path, errno);
        abort();
        return false;
    }
    if (temp_.empty())
        return true;
    err = file_faults().rename;
    if (!err && ::rename(temp_.c_str(), target_.c_str()) != 0)
        err = errno;
    if (err) {
        fail("Could not replace " + target_, err);
        abort();
        return false;
    }
    // The temporary name is gone after the rename, so abort() must have nothing left to remove.
    temp_.clear();
    // Sync the folder so the new name survives a power cut.
    std::string dir = dir_of(target_);
    err = file_faults().dir_sync;
    if (!err) {
        int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd < 0)
            err = errno;
        else {
            // EINVAL is let pass, as some file systems cannot sync a folder.
            if (::fsync(dfd) != 0 && errno != EINVAL)
                err = errno;
            ::close(dfd);
        }
    }
    // The new contents are already in place here, although the result is false.
    if (err)
        return fail("Saved " + target_ + ", but could not sync its folder " + dir, err);
    return true;
}

// Leaves failed_ and error_ alone, so the message can still be read afterwards. May be called
// repeatedly.
void SafeWriter::abort() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    temp_.clear();
    buf_.clear();
}

// ---- paths --------------------------------------------------------------------

bool file_exists(const std::string& path) {
    return !path.empty() && ::access(path.c_str(), F_OK) == 0;
}

std::string current_dir() {
    std::vector<char> buf(4096);
    // getcwd reports ERANGE when the path does not fit, so the buffer doubles until it does; any
    // other error gives an empty string.
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE)
            return std::string();
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

// From /home/u, "../a/./b//c/" gives "/home/a/b/c/": ".." takes off "u", "." and the empty part
// vanish, and the closing slash is kept. Links are not followed, so "link/.." simply drops "link".
std::string full_path(const std::string& path) {
    std::string abs = !path.empty() && path[0] == '/' ? path : current_dir() + "/" + path;
    // Lexical normalisation: drop "." and empty parts, resolve "..".
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= abs.size()) {
        std::size_t j = abs.find('/', i);
        if (j == std::string::npos)
            j = abs.size();
        std::string part = abs.substr(i, j - i);
        if (part == "..") {
            // At the root ".." has nothing to take off and is ignored.
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string& p : parts) {
        out += '/';
        out += p;
    }
    if (out.empty())
        out.push_back('/');
    else if (!path.empty() && path.back() == '/')
        out.push_back('/');
    return out;
}

// The current directory belongs to the whole process, so this changes what relative paths mean
// everywhere, full_path() included.
bool change_dir(const std::string& dir) { return !dir.empty() && ::chdir(dir.c_str()) == 0; }

} // namespace pf
