// The settings file, read and written as the profile functions treat an INI
// file: "[section]" lines, "key=value" lines, ';' comments, names compared
// without regard to ASCII case, blanks around names and values trimmed, the
// value otherwise taken byte for byte. Writing changes one line (or adds
// one) and keeps every other byte of the file, line ends included.
#include "platform/ini.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pf {

namespace {

// One line of the file: [begin, end) is its text without the line end,
// [end, next) the line end itself ("\n", "\r\n" or nothing at the end).
struct Line {
    std::size_t begin, end, next;
};

enum class Kind { blank, comment, section, key, other };

struct Parsed {
    Kind kind;
    std::string_view name;  // section or key name, trimmed
    std::string_view value; // key value, trimmed
    std::size_t value_pos;  // offset of the byte after '=' in the line
};

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back()))
        s.remove_suffix(1);
    return s;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

std::vector<Line> split_lines(std::string_view data) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < data.size()) {
        std::size_t lf = data.find('\n', pos);
        if (lf == std::string_view::npos) {
            lines.push_back({pos, data.size(), data.size()});
            break;
        }
        std::size_t end = lf > pos && data[lf - 1] == '\r' ? lf - 1 : lf;
        lines.push_back({pos, end, lf + 1});
        pos = lf + 1;
    }
    return lines;
}

Parsed parse_line(std::string_view line) {
    std::string_view t = trim(line);
    if (t.empty())
        return {Kind::blank, {}, {}, 0};
    if (t.front() == ';')
        return {Kind::comment, {}, {}, 0};
    if (t.front() == '[') {
        std::size_t close = t.rfind(']');
        if (close != std::string_view::npos)
            return {Kind::section, trim(t.substr(1, close - 1)), {}, 0};
        return {Kind::other, {}, {}, 0};
    }
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return {Kind::other, {}, {}, 0};
    return {Kind::key, trim(line.substr(0, eq)), trim(line.substr(eq + 1)), eq + 1};
}

// Index of the line holding `key` in the first section named `section`
// that has it, or -1. `first_section` receives the index of the first
// matching section header (or -1) and `section_last` the last key or other
// content line of that section (the header itself when it has none).
long find_key(std::string_view data, const std::vector<Line>& lines, std::string_view section,
              std::string_view key, long* first_section = nullptr, long* section_last = nullptr) {
    long current = -1; // header of the matching section we are in, or -1
    long first = -1, last = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        long index = static_cast<long>(i);
        Parsed p = parse_line(data.substr(lines[i].begin, lines[i].end - lines[i].begin));
        if (p.kind == Kind::section) {
            current = same_name(p.name, section) ? index : -1;
            if (current >= 0 && first < 0)
                first = last = index;
            continue;
        }
        if (current < 0)
            continue;
        if (p.kind == Kind::key && same_name(p.name, key))
            return index;
        if (current == first && (p.kind == Kind::key || p.kind == Kind::other))
            last = index;
    }
    if (first_section)
        *first_section = first;
    if (section_last)
        *section_last = last;
    return -1;
}

// Reads the whole file. False when it exists but cannot be read; `exists`
// tells a missing file from an empty one.
bool read_file(const std::string& path, std::string& data, bool& exists, struct stat* st) {
    data.clear();
    exists = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    exists = true;
    if (st && ::fstat(fd, st) != 0) {
        ::close(fd);
        return false;
    }
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string dir_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Replaces the file by `data`: a temporary file in the same folder, synced,
// then renamed over the target, then the folder synced. The old file is
// untouched on every failure and the temporary file removed.
bool replace_file(const std::string& target, std::string_view data, const struct stat* old) {
    std::string dir = dir_of(target);
    std::string base = target.substr(target.rfind('/') + 1);
    std::string temp = dir + "/." + base + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    mode_t mode;
    if (old) {
        mode = old->st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, data) && ::fsync(fd) == 0;
    if (::close(fd) != 0)
        ok = false;
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0)
        ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool has_any(std::string_view s, std::string_view chars) {
    return s.find_first_of(chars) != std::string_view::npos;
}

std::string_view nl_chars() {
    return std::string_view("\r\n\0", 3);
}

// Names and values that would not read back as written are refused.
bool valid_entry(const std::string& section, const std::string& key, const std::string& value) {
    if (section.empty() || trim(section) != section || has_any(section, nl_chars()) ||
        has_any(section, "]"))
        return false;
    if (key.empty() || trim(key) != key || has_any(key, nl_chars()) || has_any(key, "=") ||
        key.front() == ';' || key.front() == '[')
        return false;
    return !has_any(value, nl_chars());
}

void make_dirs(const std::string& dir) {
    for (std::size_t pos = 1; pos <= dir.size(); ++pos)
        if (pos == dir.size() || dir[pos] == '/')
            ::mkdir(dir.substr(0, pos).c_str(), 0700);
}

} // namespace

std::string settings_path() {
    const char* named = std::getenv("QMX_INI");
    if (named && *named)
        return named;
    // The configuration folder is made when missing, so that the settings
    // can be written on a fresh account (but never a missing home folder).
    std::string dir;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') { // a relative value is ignored, as XDG asks
        dir = xdg;
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        make_dirs(dir);
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = ::getpwuid(::getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        if (!home || !*home)
            return "qmx.ini";
        dir = home;
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        dir = (dir == "/" ? "" : dir) + "/.config";
        ::mkdir(dir.c_str(), 0700);
    }
    return dir == "/" ? "/qmx.ini" : dir + "/qmx.ini";
}

std::string ini_get(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& def, std::size_t max_len) {
    std::string data;
    bool exists;
    std::string value = def;
    if (read_file(path, data, exists, nullptr)) {
        std::vector<Line> lines = split_lines(data);
        long at = find_key(data, lines, section, key);
        if (at >= 0) {
            const Line& l = lines[static_cast<std::size_t>(at)];
            value = std::string(parse_line(std::string_view(data).substr(l.begin, l.end - l.begin))
                                    .value);
        }
    }
    return value.substr(0, max_len);
}

bool ini_put(const std::string& path, const std::string& section, const std::string& key,
             const std::string& value) {
    if (path.empty() || !valid_entry(section, key, value))
        return false;
    // A settings file that is a link stays one: its target is replaced.
    std::string target = path;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    std::string data;
    bool exists;
    struct stat st {};
    if (!read_file(target, data, exists, &st))
        return false;
    if (exists && !S_ISREG(st.st_mode))
        return false;

    std::size_t first_lf = data.find('\n');
    std::string eol = first_lf != std::string::npos && first_lf > 0 && data[first_lf - 1] == '\r'
                          ? "\r\n"
                          : "\n";
    std::vector<Line> lines = split_lines(data);
    long first_section = -1, section_last = -1;
    long at = find_key(data, lines, section, key, &first_section, &section_last);

    std::string out;
    if (at >= 0) {
        const Line& l = lines[static_cast<std::size_t>(at)];
        Parsed p = parse_line(std::string_view(data).substr(l.begin, l.end - l.begin));
        out = data.substr(0, l.begin + p.value_pos) + value + data.substr(l.end);
    } else if (first_section >= 0) {
        const Line& l = lines[static_cast<std::size_t>(section_last)];
        out = data.substr(0, l.next);
        if (l.next == l.end) // the last line had no line end
            out += eol;
        out += key + "=" + value + eol + data.substr(l.next);
    } else {
        out = data;
        if (!out.empty() && out.back() != '\n')
            out += eol;
        if (!lines.empty()) {
            const Line& l = lines.back();
            if (!trim(std::string_view(data).substr(l.begin, l.end - l.begin)).empty())
                out += eol;
        }
        out += "[" + section + "]" + eol + key + "=" + value + eol;
    }
    if (exists && out == data)
        return true;
    return replace_file(target, out, exists ? &st : nullptr);
}

} // namespace pf
