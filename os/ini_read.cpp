// Reading the settings file as a stream with a size limit.
#include "os/ini_read.h"

#include "os/ini.h"
#include "os/textfile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf {

namespace {

std::string too_large() {
    // The shift turns bytes into megabytes: 1 << 20 gives "1 MB".
    return "Is larger than " + std::to_string(kIniMaxBytes >> 20) + " MB";
}

// The rest of an open file, stopping at the limit. "" or why it failed.
std::string read_limited(int fd, std::string& data) {
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::strerror(errno);
        if (n == 0)
            return std::string();
        // Tested before appending, so data never grows past the limit. A file of exactly
        // kIniMaxBytes passes, as the next read returns 0.
        if (data.size() + static_cast<std::size_t>(n) > kIniMaxBytes)
            return too_large(); // it grew since its size was looked at
        data.append(buf, static_cast<std::size_t>(n));
    }
}

} // namespace

Settings read_settings(const std::string& path) {
    Settings s;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        // A missing file is no error: the state stays at missing, which lets ini_put create the
        // file.
        if (errno != ENOENT) {
            s.state = Settings::refused;
            s.why = std::strerror(errno);
        }
        return s;
    }
    if (S_ISDIR(st.st_mode)) {
        s.state = Settings::folder;
        s.why = std::strerror(EISDIR);
        return s;
    }
    // From here each early return means refused; only a complete read changes the state to ok.
    s.state = Settings::refused;
    if (!S_ISREG(st.st_mode)) {
        s.why = not_a_file_reason(st.st_mode);
        return s;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > kIniMaxBytes) {
        s.why = too_large();
        return s;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        s.why = std::strerror(errno);
        return s;
    }
    // Checked again on the descriptor, because the path may have been given to something else
    // between stat and open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        s.why = not_a_file_reason(st.st_mode);
    else
        s.why = read_limited(fd, s.data);
    ::close(fd);
    // An empty reason means success, also for an empty file, which is ok with no data. After a
    // failed read the part already taken is dropped, so no caller sees half a file.
    if (s.why.empty())
        s.state = Settings::ok;
    else
        s.data.clear();
    return s;
}

} // namespace pf
