// Paths: the current directory, full paths, and where a new version of a
// file goes. Names are resolved by the file system wherever it differs
// from the text (".." after a link, links that point nowhere).
#include "os/file_ops.h"
#include "os/textfile.h"

#include <algorithm>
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

// Whether the system lets the user follow a link (its lstat `link`) that
// sits in `dir`: in a sticky folder that everyone may write to, only a link
// of the user's own or of the folder's owner is followed.
bool may_follow(const std::string& dir, const struct stat& link) {
    struct stat d;
    if (::stat(dir.c_str(), &d) != 0)
        return true;
    if (!(d.st_mode & S_ISVTX) || !(d.st_mode & S_IWOTH))
        return true;
    return link.st_uid == ::geteuid() || link.st_uid == d.st_uid;
}

// The parts of a path, last part first.
void push_parts(std::vector<std::string>& todo, const std::string& path) {
    std::size_t end = path.size();
    while (end > 0) {
        std::size_t slash = path.rfind('/', end - 1);
        std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
        todo.push_back(path.substr(begin, end - begin));
        if (slash == std::string::npos)
            break;
        end = slash;
    }
}

// Resolves `path` one name at a time, following links as the system would
// for the user. `real` gets the path with no link in it; with
// `missing_last`, its last name need not exist. 0, an errno (ELOOP for a
// loop), or kForeignLink with `real` the link that is not followed.
int walk(const std::string& path, std::string& real, bool missing_last) {
    std::string at = path[0] == '/' ? std::string() : current_dir(); // "" is the root
    if (path[0] != '/' && at.empty())
        return errno ? errno : ENOENT;
    if (at == "/")
        at.clear();
    std::vector<std::string> todo;
    push_parts(todo, path);
    int hops = 0;
    while (!todo.empty()) {
        std::string part = std::move(todo.back());
        todo.pop_back();
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            at.resize(at.empty() ? 0 : at.rfind('/'));
            continue;
        }
        std::string next = at + "/" + part;
        struct stat st;
        if (::lstat(next.c_str(), &st) != 0) {
            if (errno == ENOENT && missing_last && todo.empty()) {
                real = next;
                return 0;
            }
            return errno;
        }
        if (S_ISLNK(st.st_mode)) {
            if (++hops > 40)
                return ELOOP;
            if (!may_follow(at.empty() ? "/" : at, st)) {
                real = next;
                return kForeignLink;
            }
            std::string to = link_text(next);
            if (to.empty())
                return errno ? errno : ENOENT;
            push_parts(todo, to);
            if (to[0] == '/')
                at.clear();
            continue;
        }
        if (!S_ISDIR(st.st_mode) &&
            std::any_of(todo.begin(), todo.end(), [](const std::string& p) { return !p.empty(); }))
            return ENOTDIR;
        at = std::move(next);
    }
    real = at.empty() ? "/" : at;
    return 0;
}

} // namespace

int resolve_target(const std::string& target, std::string& real) {
    if (target.empty())
        return ENOENT;
    if (target.back() == '/')
        return EISDIR;
    std::string base = base_of(target);
    if (base == "." || base == "..")
        return EISDIR;
    return walk(target, real, true);
}

} // namespace files

bool file_exists(const std::string& path) {
    return !path.empty() && ::access(path.c_str(), F_OK) == 0;
}

int file_lookup(const std::string& path) {
    if (path.empty())
        return ENOENT;
    return ::access(path.c_str(), F_OK) == 0 ? 0 : errno;
}

std::string foreign_link(const std::string& path) {
    std::string real;
    if (path.empty() || files::walk(path, real, true) != files::kForeignLink)
        return std::string();
    return real;
}

std::string foreign_link_message(const std::string& link) {
    return link + " is a link made by another user in a shared folder";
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
