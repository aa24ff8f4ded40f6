// The memory one benchmark case takes at its peak, apart from what the
// process held before it: the resident set's high-water mark is set back to
// the current size when the case starts (Linux's clear_refs) and read when
// it ends. Where the mark cannot be set back, the whole process's mark is
// taken less the size at the start, which may then be too high.
#pragma once

#include <cstdio>
#include <cstring>

namespace qmbench {

// VmRSS or VmHWM of this process in kB; -1 when unknown.
inline long StatusKb(const char* key) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    const std::size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0 && line[n] == ':') {
            std::sscanf(line + n + 1, "%ld", &kb);
            break;
        }
    std::fclose(f);
    return kb;
}

class PeakMemory {
public:
    PeakMemory() { restart(); }
    // From now on.
    void restart() {
        if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", f); // 5: the high-water mark back to the resident size
            std::fclose(f);
        }
        base_kb_ = StatusKb("VmRSS");
    }
    // The peak since restart() beyond the size then, in MB.
    double mb() const {
        const long hwm = StatusKb("VmHWM");
        return hwm < 0 || base_kb_ < 0 ? -1 : double(hwm - base_kb_) / 1024.0;
    }

private:
    long base_kb_ = -1;
};

} // namespace qmbench
