// Line reading as the C library's text mode does it, and safe replacement
// of a file. Files hold 8-bit text; bytes are kept as they are.
#pragma once

#include "os/big_alloc.h"
#include "os/file_stamp.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <sys/stat.h>
#include <sys/types.h>

namespace pf {

// Reads lines like fgets() on a text stream: CR LF is read as LF (a CR
// right before an LF is dropped; any other CR is data). A file is read
// through a buffer, a line found with one scan of it. Only regular files
// (or links to them) are opened: a pipe, device or socket is refused at
// once instead of blocking or reading without end. The file's identity,
// size and modification time are taken when it is opened and looked at
// again at its end: a file that changed meanwhile fails the read.
class TextReader {
public:
    TextReader() = default;
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;
    ~TextReader();

    bool open(const std::string& path);
    bool open_memory(std::string_view data); // for tests and fuzzing
    bool is_open() const { return fd_ >= 0 || mem_; }
    void close();

    // At most limit - 1 characters, up to and including the first LF.
    // False when nothing was read.
    bool read_line(std::string& out, std::size_t limit);
    // The rest of the file, appended to `out` (reading straight into it, so
    // that a file read whole is copied once, into pages of its own). False
    // when the read failed or the file changed meanwhile; what was read is
    // then in `out`.
    bool read_all(BigString& out);
    // True once a read has tried to read past the end of the file.
    bool eof() const { return eof_; }
    // True when a read failed for a reason other than the end of the file.
    bool error() const { return error_; }
    // Why the last open or read failed, for the user ("Is a directory").
    const std::string& reason() const { return reason_; }
    // Looks at the file again now: false, with the read failed, when it is
    // no longer what it was when it was opened. For readers that stop
    // before the end (the end looks by itself).
    bool unchanged();
    // True once a read failed because the file changed while it was read.
    bool changed() const { return changed_; }
    // What was read: the file as opened, and the hash of the bytes read.
    FileStamp stamp() const;

private:
    // Makes a byte ready at cur_; false at the end or on a failed read.
    bool fill() { return cur_ != end_ || refill(); }
    bool refill();

    int fd_ = -1;
    bool mem_ = false;
    std::unique_ptr<char[]> buf_;
    const char* cur_ = nullptr; // the bytes read and not yet taken
    const char* end_ = nullptr;
    long given_ = 0;      // bytes read from the file, for the read fault seam
    bool at_end_ = false; // the file has given its last byte
    bool eof_ = false;
    bool error_ = false;
    bool changed_ = false;
    FileStamp opened_; // the file's facts when it was opened
    Hash64 hash_;      // of the bytes read
    std::string reason_;
};

// Writes a new version of a file safely: into a hidden temporary file in
// the target's own directory, checked at every step, synced, then renamed
// over the target in one step and the directory synced. The target is
// untouched until commit() succeeds; on failure the temporary file is
// removed. The new file keeps the old one's owner, group, permissions,
// ACL and extended attributes. A file with several hard links, or whose
// owner or attributes a new file could not take, is written in place
// instead, after a synced copy of its old bytes beside it that puts them
// back when the write fails. A file the user may not write is refused, and
// so is a link that the system would not follow for the user: one in a
// sticky folder that everyone may write to, made by someone who is neither
// the user nor the folder's owner.
class SafeWriter {
public:
    enum class Mode {
        text, // every LF written as CR LF
        raw,  // bytes written as given
    };

    SafeWriter() = default;
    SafeWriter(const SafeWriter&) = delete;
    SafeWriter& operator=(const SafeWriter&) = delete;
    ~SafeWriter(); // aborts when not committed

    bool open(const std::string& target, Mode mode = Mode::text);
    bool write(std::string_view text);
    bool commit();
    void abort();
    // What failed, for the user ("Could not write ...: No space left on device").
    const std::string& error() const { return error_; }
    // True once the target holds the new contents, also when commit()
    // reported a failure after that (the folder could not be synced).
    bool replaced() const { return replaced_; }
    const std::string& temp_path() const { return temp_; }
    // Said of a commit that succeeded all the same ("could not remove the
    // copy of its old contents ..."); empty when there is nothing to say.
    const std::string& note() const { return note_; }
    // The file as written, once replaced() (unknown for a device).
    const FileStamp& stamp() const { return stamp_; }

private:
    bool fail(const std::string& what, int err);
    bool open_device(const std::string& path);
    bool create_temp(bool exists, const struct stat& old);
    bool flush();
    bool commit_rename();
    bool commit_in_place();
    void take_stamp(int fd);

    int fd_ = -1;
    Mode mode_ = Mode::text;
    std::string target_;
    std::string temp_;
    std::string buf_;
    std::string error_;
    std::string note_;
    Hash64 hash_; // of the bytes written
    FileStamp stamp_;
    bool failed_ = false;
    bool replaced_ = false;
    bool in_place_ = false;
    bool device_ = false;
};

// Fault seams of the file layer, for tests: each makes the named step fail
// with the given errno (0 = no fault). The programs link os/file_faults.cpp,
// where there are none; a test program links a definition of its own
// (tests/support/file_faults.cpp) whose faults it can switch.
struct FileFaults {
    int create = 0;
    int write = 0;
    int fsync = 0;
    int rename = 0;
    int dir_sync = 0;
    long read_after = -1; // reads of a file fail once it has given this many bytes
    // Called after each read of a file with the bytes given so far (another
    // program changing the file while it is read).
    std::function<void(long)> after_read;
    int chown = 0;        // the new file cannot take the old one's owner
    int xattr = 0;        // the new file cannot take an extended attribute
    int backup = 0;       // the copy of the old bytes before an in-place write
    int in_place = 0;     // the in-place write, after half of the new bytes
    int restore = 0;      // putting the old bytes back after a failed in-place write
};
const FileFaults& file_faults();

bool file_exists(const std::string& path);
// 0 when `path` names something (a link is followed), else the errno:
// ELOOP for a loop of links, ENOENT for nothing there.
int file_lookup(const std::string& path);
// The first link on the way to `path` that the system would not follow for
// the user in a shared folder (see SafeWriter); empty when there is none.
std::string foreign_link(const std::string& path);
// The message for such a link.
std::string foreign_link_message(const std::string& link);
// The copies of its old bytes that in-place saves of `path` left beside it
// when they were cut off (NAME.before-save-XXXXXX, not held by a save that
// still runs), by name.
std::vector<std::string> interrupted_save_copies(const std::string& path);
// Absolute form of `path` against the current directory. The file need not
// exist; "." and empty parts are dropped, and ".." is taken as the file
// system takes it (after a link, the parent of the link's target).
std::string full_path(const std::string& path);
bool change_dir(const std::string& dir);
std::string current_dir();

// Why a file of this mode is not a regular file ("Is a named pipe (FIFO),
// not a regular file"); empty for a regular file.
std::string not_a_file_reason(mode_t mode);

} // namespace pf
