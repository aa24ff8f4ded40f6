// The settings file, read and written as the profile functions treat an INI
// file: "[section]" lines, "key=value" lines, ';' comments, names compared
// without regard to ASCII case, blanks around names and values trimmed, a
// pair of quotes around a value removed, the value otherwise taken byte for
// byte. A UTF-8 byte order mark before the first line is passed over.
// Writing changes one line (or adds one) and keeps every other byte of the
// file, line ends included.
#include "os/ini.h"

#include "os/ini_read.h"
#include "os/textfile.h"

#include <cerrno>
#include <cstring>
#include <string_view>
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
    std::string_view value; // key value, trimmed and unquoted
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

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::vector<Line> split_lines(std::string_view data) {
    std::vector<Line> lines;
    std::size_t pos = data.substr(0, kBom.size()) == kBom ? kBom.size() : 0;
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

bool is_quote(char c) { return c == '"' || c == '\''; }

// A value in a pair of quotes of one kind is read without them.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && is_quote(v.front()) && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// A value that reading would change (blanks at an end, which are trimmed,
// or a pair of quotes, which are removed) is written in quotes.
std::string quoted(const std::string& v) {
    bool changed_by_reading =
        !v.empty() && (is_blank(v.front()) || is_blank(v.back()) ||
                       (v.size() >= 2 && is_quote(v.front()) && v.back() == v.front()));
    return changed_by_reading ? "\"" + v + "\"" : v;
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
    return {Kind::key, trim(line.substr(0, eq)), unquote(trim(line.substr(eq + 1))), eq + 1};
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

} // namespace

std::string ini_get(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& def, std::size_t max_len) {
    std::string value = def;
    Settings file = read_settings(path);
    if (file.state == Settings::ok) {
        const std::string& data = file.data;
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

std::string ini_problem(const std::string& path) {
    Settings file = read_settings(path);
    return file.state == Settings::refused ? file.why : std::string();
}

bool ini_put(const std::string& path, const std::string& section, const std::string& key,
             const std::string& value, std::string* error) {
    auto refuse = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (path.empty())
        return refuse(std::strerror(ENOENT));
    if (!valid_entry(section, key, value))
        return refuse("The value cannot be stored in a settings file");
    Settings file = read_settings(path);
    if (file.state == Settings::refused || file.state == Settings::folder)
        return refuse(file.why);
    const bool exists = file.state == Settings::ok;
    const std::string& data = file.data;

    std::size_t first_lf = data.find('\n');
    std::string eol = first_lf != std::string::npos && first_lf > 0 && data[first_lf - 1] == '\r'
                          ? "\r\n"
                          : "\n";
    std::vector<Line> lines = split_lines(data);
    long first_section = -1, section_last = -1;
    long at = find_key(data, lines, section, key, &first_section, &section_last);
    const std::string written = quoted(value);

    std::string out;
    if (at >= 0) {
        const Line& l = lines[static_cast<std::size_t>(at)];
        Parsed p = parse_line(std::string_view(data).substr(l.begin, l.end - l.begin));
        if (p.value == value)
            return true; // the line stays as it is, byte for byte
        out = data.substr(0, l.begin + p.value_pos) + written + data.substr(l.end);
    } else if (first_section >= 0) {
        const Line& l = lines[static_cast<std::size_t>(section_last)];
        out = data.substr(0, l.next);
        if (l.next == l.end) // the last line had no line end
            out += eol;
        out += key + "=" + written + eol + data.substr(l.next);
    } else {
        out = data;
        if (!out.empty() && out.back() != '\n')
            out += eol;
        if (!lines.empty()) {
            const Line& l = lines.back();
            if (!trim(std::string_view(data).substr(l.begin, l.end - l.begin)).empty())
                out += eol;
        }
        out += "[" + section + "]" + eol + key + "=" + written + eol;
    }
    if (exists && out == data)
        return true;
    // A settings file that is a link stays one: its target is replaced.
    SafeWriter w;
    bool done = w.open(path, SafeWriter::Mode::raw) && w.write(out) && w.commit();
    return done || w.replaced() || refuse(w.error());
}

} // namespace pf
