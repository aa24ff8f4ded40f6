// Names of the safe writer's temporary files, and the removal of those a
// killed process left behind.
#include "os/file_ops.h"
#include "os/filelock.h"
#include "os/textfile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf::files {

namespace {

// ".qmsave-<pid>-XXXXXX": the leading dot hides it from file dialogs and
// listings, and it matches no scenario filter.
constexpr std::string_view kPrefix = ".qmsave-";

// The process id in a temporary file's name, or 0 when it is not one.
pid_t pid_in_name(std::string_view name) {
    if (name.substr(0, kPrefix.size()) != kPrefix)
        return 0;
    name.remove_prefix(kPrefix.size());
    long pid = 0;
    std::size_t i = 0;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9' && pid < 1L << 31)
        pid = pid * 10 + (name[i++] - '0');
    if (i == 0 || i >= name.size() || name[i] != '-' || name.size() - i != 7)
        return 0;
    return pid > 0 && pid < 1L << 31 ? static_cast<pid_t>(pid) : 0;
}

bool process_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

} // namespace

std::string temp_template(const std::string& dir) {
    return (dir == "/" ? std::string() : dir) + "/" + std::string(kPrefix) +
           std::to_string(::getpid()) + "-XXXXXX";
}

void remove_stale_temps(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    int dfd = ::dirfd(d);
    while (dirent* e = ::readdir(d)) {
        pid_t pid = pid_in_name(e->d_name);
        if (pid == 0 || pid == ::getpid() || !process_gone(pid))
            continue;
        struct stat st;
        if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(dfd, e->d_name, 0);
    }
    ::closedir(d);
}

} // namespace pf::files

namespace pf {

std::vector<std::string> interrupted_save_copies(const std::string& path) {
    std::vector<std::string> out;
    std::string real;
    if (files::resolve_target(path, real) != 0)
        return out;
    const std::string dir = files::dir_of(real);
    const std::string prefix = files::base_of(real) + ".before-save-";
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return out;
    int dfd = ::dirfd(d);
    while (dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix))
            continue;
        struct stat st;
        if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        std::string copy = (dir == "/" ? std::string() : dir) + "/" + std::string(name);
        if (!file_is_locked(copy))
            out.push_back(std::move(copy));
    }
    ::closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace pf
