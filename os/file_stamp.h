// What a file was when it was read, so that a later look can tell whether
// another program changed it since: its identity, size and modification
// time, and a hash of the bytes read from its start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace pf {

// A 64-bit hash of a stream of bytes; the same value however the bytes are
// cut into pieces.
class Hash64 {
public:
    void update(const char* p, std::size_t n);
    void update(std::string_view s) { update(s.data(), s.size()); }
    std::uint64_t value() const;

private:
    static constexpr std::size_t kBlock = 32; // four words, mixed side by side
    void block(const char* p);

    std::uint64_t lanes_[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                               0x27D4EB2F165667C5ull};
    char tail_[kBlock] = {}; // bytes not yet a whole block
    std::size_t tail_n_ = 0;
    std::uint64_t length_ = 0;
};

struct FileStamp {
    bool known = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    std::int64_t mtime_ns = 0;
    std::int64_t hashed = 0; // bytes from the start that `hash` covers
    std::uint64_t hash = 0;
};

// The identity, size and modification time of `st`, nothing hashed yet.
FileStamp StampFacts(const struct stat& st);
// Whether `st` has the identity, size and modification time of `s`.
bool SameFacts(const FileStamp& s, const struct stat& st);

enum class StampCheck {
    Same,       // the same file with the same bytes
    Changed,    // replaced, cut, grown or rewritten since
    Unreadable, // gone or not readable: told by whoever opens it next
};
// Compares the file `path` names now with `s`: its facts, then the hash of
// its first s.hashed bytes, read again.
StampCheck CheckStamp(const std::string& path, const FileStamp& s);

} // namespace pf
