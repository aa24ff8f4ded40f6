// Safe replacement of a file: a new version beside it, renamed over it,
// or for files a rename would split from their other names or strip of
// their owner, written in place with the old bytes kept beside it.
#include "os/file_ops.h"
#include "os/textfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf {

namespace {

constexpr std::size_t kWriteBuffer = 1 << 16; // written out once it holds this much

mode_t new_file_mode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The new bytes over the old ones in place; the fault seam stops after
// half of them, leaving the file torn as a failing disk would.
int write_over(int from, int to) {
    if (int err = file_faults().in_place) {
        struct stat st;
        if (::fstat(from, &st) == 0)
            files::copy_contents(from, to, st.st_size / 2);
        return err;
    }
    return files::copy_contents(from, to);
}

} // namespace

SafeWriter::~SafeWriter() { abort(); }

bool SafeWriter::fail(const std::string& what, int err) {
    if (!failed_) {
        error_ = what;
        if (err)
            error_ += std::string(": ") + std::strerror(err);
    }
    failed_ = true;
    return false;
}

bool SafeWriter::open(const std::string& target, Mode mode) {
    abort();
    failed_ = replaced_ = in_place_ = device_ = false;
    error_.clear();
    note_.clear();
    hash_ = Hash64{};
    stamp_ = FileStamp{};
    buf_.clear();
    buf_.reserve(kWriteBuffer + 256);
    mode_ = mode;
    target_ = target;

    std::string real;
    int err = files::resolve_target(target, real);
    if (err == files::kForeignLink)
        return fail(foreign_link_message(real), 0);
    if (err)
        return fail("Could not write " + target, err);
    target_ = real;
    struct stat st{};
    bool exists = ::stat(real.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return fail("Could not write " + target, EISDIR);
    if (exists && !S_ISREG(st.st_mode))
        return open_device(real);
    if (exists && !files::user_may_write(real, st))
        return fail("Could not write " + target + ": the file is read-only", 0);
    files::remove_stale_temps(files::dir_of(real));
    return create_temp(exists, st);
}

// A device or pipe cannot be replaced by a rename: it is written directly.
// A pipe nobody reads is refused at once instead of blocking.
bool SafeWriter::open_device(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return fail("Could not open " + path, errno);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    device_ = true;
    return true;
}

bool SafeWriter::create_temp(bool exists, const struct stat& old) {
    std::string dir = files::dir_of(target_);
    if (file_faults().create)
        return fail("Could not create a file in " + dir, file_faults().create);
    std::string name = files::temp_template(dir);
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return fail("Could not create a file in " + dir, errno);
    fd_ = fd;
    temp_ = name;
    if (!exists) {
        if (::fchmod(fd_, new_file_mode()) != 0)
            return fail("Could not set the permissions of " + temp_, errno);
        return true;
    }
    // What a new file cannot take over is kept by writing the old one in
    // place; the temporary file then only holds the new bytes until commit.
    in_place_ = old.st_nlink > 1 || files::keep_attributes(fd_, target_, old) != 0;
    return true;
}

bool SafeWriter::write(std::string_view text) {
    if (failed_ || fd_ < 0)
        return false;
    if (mode_ == Mode::text) {
        // Each run up to an LF goes in whole, then CR LF for the LF.
        for (std::size_t lf; (lf = text.find('\n')) != std::string_view::npos;
             text.remove_prefix(lf + 1)) {
            buf_.append(text.data(), lf);
            buf_.append("\r\n", 2);
        }
    }
    buf_.append(text);
    return buf_.size() < kWriteBuffer || flush();
}

bool SafeWriter::flush() {
    hash_.update(buf_);
    int err = file_faults().write ? file_faults().write : files::write_all(fd_, buf_);
    buf_.clear();
    if (err)
        return fail("Could not write " + (device_ ? target_ : temp_), err);
    return true;
}

bool SafeWriter::commit() {
    if (failed_ || fd_ < 0) {
        if (!failed_)
            fail("Nothing to write", 0);
        abort();
        return false;
    }
    if (!flush()) {
        abort();
        return false;
    }
    const std::string& path = device_ ? target_ : temp_;
    int err = file_faults().fsync;
    if (!err && ::fsync(fd_) != 0 && !(device_ && (errno == EINVAL || errno == EROFS)))
        err = errno;
    if (err) {
        fail("Could not write " + path + " to disk", err);
        abort();
        return false;
    }
    if (device_) {
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            return fail("Could not close " + path, errno);
        replaced_ = true;
        return true;
    }
    return in_place_ ? commit_in_place() : commit_rename();
}

// What the file holds once written: its facts and the hash of every byte.
void SafeWriter::take_stamp(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return;
    stamp_ = StampFacts(st);
    stamp_.hashed = st.st_size;
    stamp_.hash = hash_.value();
}

bool SafeWriter::commit_rename() {
    take_stamp(fd_);
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        fail("Could not close " + temp_, errno);
        abort();
        return false;
    }
    int err = file_faults().rename;
    if (!err && ::rename(temp_.c_str(), target_.c_str()) != 0)
        err = errno;
    if (err) {
        fail("Could not replace " + target_, err);
        abort();
        return false;
    }
    temp_.clear();
    replaced_ = true;
    // Sync the folder so the new name survives a power cut.
    std::string dir = files::dir_of(target_);
    err = file_faults().dir_sync ? file_faults().dir_sync : files::sync_dir(dir);
    if (err)
        return fail("Saved " + target_ + ", but could not sync its folder " + dir, err);
    return true;
}

// The old bytes go into a synced copy beside the file first (named so that
// the user finds it when a kill leaves it), then the new bytes over the
// old ones; a failed write puts the copy's bytes back.
bool SafeWriter::commit_in_place() {
    std::string dir = files::dir_of(target_);
    int old_fd = ::open(target_.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (old_fd < 0) {
        fail("Could not open " + target_, errno);
        abort();
        return false;
    }
    std::string copy = target_ + ".before-save-XXXXXX";
    int copy_fd = -1;
    int err = file_faults().backup;
    if (!err && (copy_fd = ::mkostemp(copy.data(), O_CLOEXEC)) < 0)
        err = errno;
    // Held while this save runs: a copy whose lock is free was left by a
    // save that was cut off.
    if (!err)
        ::flock(copy_fd, LOCK_EX | LOCK_NB);
    if (!err)
        err = files::copy_contents(old_fd, copy_fd);
    if (!err && ::fsync(copy_fd) != 0)
        err = errno;
    if (!err)
        err = files::sync_dir(dir);
    if (err) {
        if (copy_fd >= 0) {
            ::close(copy_fd);
            ::unlink(copy.c_str());
        }
        ::close(old_fd);
        fail("Could not copy " + target_ + " before writing it in place", err);
        abort();
        return false;
    }

    err = write_over(fd_, old_fd);
    if (!err && ::fsync(old_fd) != 0)
        err = errno;
    if (err) {
        int back = file_faults().restore;
        if (!back)
            back = files::copy_contents(copy_fd, old_fd);
        if (!back && ::fsync(old_fd) != 0)
            back = errno;
        fail("Could not write " + target_ + " in place", err);
        if (!back) {
            ::unlink(copy.c_str());
            error_ += "; the file is as it was";
        } else {
            error_ += "; its old contents are in " + copy;
        }
    }
    if (!err)
        take_stamp(old_fd);
    ::close(copy_fd);
    ::close(old_fd);
    if (err) {
        abort();
        return false;
    }
    if (::unlink(copy.c_str()) != 0)
        note_ = "Saved " + target_ + ", but could not remove the copy of its old contents " + copy + ": " +
                std::strerror(errno);
    abort(); // the temporary file
    replaced_ = true;
    files::sync_dir(dir); // only the removals depend on it
    return true;
}

void SafeWriter::abort() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    temp_.clear();
    buf_.clear();
}

} // namespace pf
