// The yardstick of qmscn resave: a plain program on one thread that reads
// the file whole, sorts its unit lines (from line 10, the run of lines that
// begin with '1') without regard to ASCII case and stably, writes every
// line with CR LF into OUT and syncs it. The sort compares the first sixteen
// bytes of the lines, folded, as two numbers before it reads the lines
// themselves, as any sort of a long list of texts would.
//
// usage: qm_plain_resave IN OUT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool read_all(const char* path, std::string& out) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) == 0)
        out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return ::close(fd) == 0;
}

// The lines without their line ends (LF or CR LF).
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    }
    return lines;
}

char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool before_nocase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(fold(a[i]));
        const unsigned char y = static_cast<unsigned char>(fold(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

// Eight bytes of a line from `from` on, letters folded, as a big-endian
// number: where two lines' numbers differ, they order as before_nocase
// orders them.
std::uint64_t word_of(std::string_view line, std::size_t from) {
    std::uint64_t w = 0;
    for (std::size_t i = from; i < from + 8; ++i)
        w = w << 8 | (i < line.size() ? static_cast<unsigned char>(fold(line[i])) : 0u);
    return w;
}

struct Keyed {
    std::uint64_t hi, lo;
    std::string_view line;
};

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qm_plain_resave IN OUT\n");
        return 2;
    }
    std::string text;
    if (!read_all(argv[1], text)) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<std::string_view> lines = lines_of(text);
    std::size_t first = std::min<std::size_t>(9, lines.size()), last = first;
    while (last < lines.size() && !lines[last].empty() && lines[last][0] == '1')
        ++last;
    std::vector<Keyed> units;
    units.reserve(last - first);
    for (std::size_t i = first; i < last; ++i)
        units.push_back({word_of(lines[i], 0), word_of(lines[i], 8), lines[i]});
    std::stable_sort(units.begin(), units.end(), [](const Keyed& a, const Keyed& b) {
        if (a.hi != b.hi)
            return a.hi < b.hi;
        return a.lo != b.lo ? a.lo < b.lo : before_nocase(a.line, b.line);
    });
    for (std::size_t i = first; i < last; ++i)
        lines[i] = units[i - first].line;

    const int fd = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::perror(argv[2]);
        return 1;
    }
    std::string out;
    out.reserve(1 << 20);
    bool ok = true;
    for (std::string_view line : lines) {
        out.append(line);
        out.append("\r\n");
        if (out.size() >= (1 << 20)) {
            ok = ok && write_all(fd, out);
            out.clear();
        }
    }
    ok = ok && write_all(fd, out) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
