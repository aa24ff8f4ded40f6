// Carrying a file's owner, group, extended attributes (the ACL is one of
// them) and permission bits over to the new file that replaces it.
#include "os/file_ops.h"
#include "os/textfile.h"

#include <algorithm>
#include <cerrno>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace pf::files {

namespace {

// The names of a file's attributes, from a list call that takes a buffer
// and its size (0 asks for the size needed). False with errno on failure;
// a file system without attributes has none.
template <typename List>
bool attribute_names(List list, std::vector<std::string>& names) {
    names.clear();
    std::vector<char> buf;
    for (;;) {
        ssize_t need = list(nullptr, 0);
        if (need < 0)
            return errno == ENOTSUP;
        buf.resize(static_cast<std::size_t>(need) + 1);
        ssize_t n = list(buf.data(), buf.size());
        if (n < 0 && errno == ERANGE)
            continue; // grew in between
        if (n < 0)
            return false;
        for (std::size_t i = 0; i < static_cast<std::size_t>(n);) {
            std::string name(buf.data() + i);
            i += name.size() + 1;
            if (!name.empty())
                names.push_back(name);
        }
        return true;
    }
}

// The value of one attribute, or false with errno.
bool attribute_value(const std::string& path, const std::string& name, std::string& value) {
    for (;;) {
        ssize_t need = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
        if (need < 0)
            return false;
        value.resize(static_cast<std::size_t>(need));
        ssize_t n = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (n < 0 && errno == ERANGE)
            continue;
        if (n < 0)
            return false;
        value.resize(static_cast<std::size_t>(n));
        return true;
    }
}

// The new file gets exactly the old one's attributes: those it was given
// on creation (an ACL inherited from the folder) and the old one lacks go.
int keep_xattrs(int fd, const std::string& old_path) {
    std::vector<std::string> old_names, new_names;
    if (!attribute_names([&](char* b, std::size_t n) { return ::listxattr(old_path.c_str(), b, n); },
                         old_names))
        return errno;
    if (!attribute_names([&](char* b, std::size_t n) { return ::flistxattr(fd, b, n); }, new_names))
        return errno;
    for (const std::string& name : new_names)
        if (std::find(old_names.begin(), old_names.end(), name) == old_names.end() &&
            ::fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA)
            return errno;
    if (!old_names.empty() && file_faults().xattr)
        return file_faults().xattr;
    std::string value;
    for (const std::string& name : old_names) {
        if (!attribute_value(old_path, name, value)) {
            if (errno == ENODATA)
                continue; // removed in between
            return errno;
        }
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0)
            return errno;
    }
    return 0;
}

} // namespace

int keep_attributes(int fd, const std::string& old_path, const struct stat& old) {
    // Owner and group first: a change of owner clears the set-id bits,
    // which the permission bits put back last.
    if (file_faults().chown)
        return file_faults().chown;
    struct stat now;
    if (::fstat(fd, &now) != 0)
        return errno;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return errno;
    if (int err = keep_xattrs(fd, old_path))
        return err;
    return ::fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
}

} // namespace pf::files
