// Line reading as the C library's text mode does it, and safe replacement
// of a file. Files hold 8-bit text; bytes are kept as they are.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace pf {

// Reads lines like fgets() on a text stream: CR LF is read as LF (a CR
// right before an LF is dropped; any other CR is data). A file is read
// through a buffer, a line found with one scan of it.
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
    // True once a read has tried to read past the end of the file.
    bool eof() const { return eof_; }
    // True when a read failed for a reason other than the end of the file.
    bool error() const { return error_; }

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
};

// Writes a new version of a file safely: into a temporary file in the
// target's own directory, checked at every step, synced, then renamed over
// the target in one step and the directory synced. The target is untouched
// until commit() succeeds; on failure the temporary file is removed.
class SafeWriter {
public:
    SafeWriter() = default;
    SafeWriter(const SafeWriter&) = delete;
    SafeWriter& operator=(const SafeWriter&) = delete;
    ~SafeWriter(); // aborts when not committed

    bool open(const std::string& target);
    // Writes text with every LF written as CR LF.
    bool write(std::string_view text);
    bool commit();
    void abort();
    // What failed, for the user ("Could not write ...: No space left on device").
    const std::string& error() const { return error_; }
    const std::string& temp_path() const { return temp_; }

private:
    bool fail(const std::string& what, int err);

    int fd_ = -1;
    std::string target_;
    std::string temp_;
    std::string buf_;
    std::string error_;
    bool failed_ = false;
};

// Fault seams of the file layer, for tests: each makes the named step fail
// with the given errno (0 = no fault).
struct FileFaults {
    int create = 0;
    int write = 0;
    int fsync = 0;
    int rename = 0;
    int dir_sync = 0;
    long read_after = -1; // reads of a file fail once it has given this many bytes
};
FileFaults& file_faults();

bool file_exists(const std::string& path);
// Absolute form of `path` against the current directory (lexical; the file
// need not exist).
std::string full_path(const std::string& path);
bool change_dir(const std::string& dir);
std::string current_dir();

} // namespace pf
