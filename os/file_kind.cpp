// What kind of file a name holds, and whether the user may write it.
#include "os/file_ops.h"
#include "os/textfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pf {

std::string not_a_file_reason(mode_t mode) {
    if (S_ISREG(mode))
        return std::string();
    if (S_ISDIR(mode))
        return std::strerror(EISDIR);
    if (S_ISFIFO(mode))
        return "Is a named pipe (FIFO), not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "Is a device, not a regular file";
    if (S_ISSOCK(mode))
        return "Is a socket, not a regular file";
    return "Is not a regular file";
}

namespace files {

bool user_may_write(const std::string& path, const struct stat& st) {
    // Root may write anything; a file without any write bit is still taken
    // as one its owner meant to keep as it is.
    if (::geteuid() == 0)
        return (st.st_mode & 0222) != 0;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 || errno == EROFS;
}

} // namespace files

} // namespace pf
