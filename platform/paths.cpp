// Paths: the current directory, full paths, and where a new version of a
// file goes. Names are resolved by the file system wherever it differs
// from the text (".." after a link, links that point nowhere).
#include "platform/file_ops.h"
#include "platform/textfile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pf {

namespace files {

std::string dir_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

// The real path of an existing file or folder, or "" with errno set.
std::string real_path(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return std::string();
    std::string out = real;
    std::free(real);
    return out;
}

// The text a link holds, or "" with errno set.
std::string link_text(const std::string& link) {
    std::vector<char> buf(256);
    for (;;) {
        ssize_t n = ::readlink(link.c_str(), buf.data(), buf.size());
        if (n < 0)
            return std::string();
        if (static_cast<std::size_t>(n) < buf.size())
            return std::string(buf.data(), static_cast<std::size_t>(n));
        buf.resize(buf.size() * 2);
    }
}

// Follows a chain of links from `path` to the first name that is not a
// link. 0 or an errno (ELOOP for a chain too long or a cycle).
int follow_links(std::string& path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode))
            return 0;
        std::string to = link_text(path);
        if (to.empty())
            return errno ? errno : ENOENT;
        path = to[0] == '/' ? to : dir_of(path) + "/" + to;
    }
    return ELOOP;
}

} // namespace

int resolve_target(const std::string& target, std::string& real) {
    if (target.empty())
        return ENOENT;
    if (target.back() == '/')
        return EISDIR;
    std::string path = target;
    if (int err = follow_links(path))
        return err;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        real = real_path(path);
        return real.empty() ? errno : 0;
    }
    if (errno != ENOENT)
        return errno;
    std::string base = base_of(path);
    if (base == "." || base == "..")
        return EISDIR;
    std::string dir = real_path(dir_of(path));
    if (dir.empty())
        return errno;
    real = (dir == "/" ? "" : dir) + "/" + base;
    return 0;
}

} // namespace files

bool file_exists(const std::string& path) {
    return !path.empty() && ::access(path.c_str(), F_OK) == 0;
}

std::string current_dir() {
    std::vector<char> buf(4096);
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE)
            return std::string();
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

std::string full_path(const std::string& path) {
    std::string abs = !path.empty() && path[0] == '/' ? path : current_dir() + "/" + path;
    // "." and empty parts are dropped. A ".." goes up from the real folder
    // of what stands before it when that exists (a link's target's parent,
    // as the kernel goes), else from its text.
    std::vector<std::string> parts;
    auto joined = [&parts] {
        std::string out;
        for (const std::string& p : parts)
            out += "/" + p;
        return out.empty() ? std::string("/") : out;
    };
    std::size_t i = 0;
    while (i <= abs.size()) {
        std::size_t j = abs.find('/', i);
        if (j == std::string::npos)
            j = abs.size();
        std::string part = abs.substr(i, j - i);
        if (part == "..") {
            std::string real = parts.empty() ? std::string() : files::real_path(joined());
            if (!real.empty()) {
                parts.clear();
                std::size_t k = 1;
                while (k < real.size()) {
                    std::size_t e = real.find('/', k);
                    if (e == std::string::npos)
                        e = real.size();
                    parts.push_back(real.substr(k, e - k));
                    k = e + 1;
                }
            }
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out = joined();
    if (out != "/" && !path.empty() && path.back() == '/')
        out.push_back('/');
    return out;
}

bool change_dir(const std::string& dir) { return !dir.empty() && ::chdir(dir.c_str()) == 0; }

} // namespace pf
