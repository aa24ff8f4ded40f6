#include "scenario/kept_unit_lines.h"

#include "os/parts.h"
#include "scenario/liststore.h"
#include "scenario/saved_line.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace scn {
namespace {

// The fields of a unit line in Save's form: the identifier and the eight
// numbers as their digits, in the line's order (dir, loc, st, fa, mv,
// flags, x, y).
struct Fields {
    std::string_view name;
    std::string_view num[8];
};
constexpr int kFlags = 5;

// Digits that "%i" writes for a value the field keeps: no sign, no leading
// zero, at most 32767 (2147483647 for the 32-bit flags).
bool plain_number(std::string_view d, bool wide) {
    if (d.empty() || d.size() > (wide ? 10u : 5u) || (d[0] == '0' && d.size() > 1))
        return false;
    std::uint64_t v = 0;
    for (char c : d)
        v = v * 10 + static_cast<unsigned>(c - '0');
    return v <= (wide ? 2147483647u : 32767u);
}

// "1 ", an identifier of bytes above the blank, then eight numbers, each
// after one blank, from p on before e; p is left after the last digit.
bool fields_at(const char*& p, const char* e, Fields& f) {
    if (e - p < 4 || p[0] != '1' || p[1] != ' ')
        return false;
    p += 2;
    const char* name = p;
    while (p < e && static_cast<unsigned char>(*p) > ' ')
        ++p;
    f.name = std::string_view(name, static_cast<std::size_t>(p - name));
    if (f.name.empty())
        return false;
    for (int i = 0; i < 8; ++i) {
        if (p == e || *p != ' ')
            return false;
        const char* digits = ++p;
        while (p < e && *p >= '0' && *p <= '9')
            ++p;
        f.num[i] = std::string_view(digits, static_cast<std::size_t>(p - digits));
        if (!plain_number(f.num[i], i == kFlags))
            return false;
    }
    return true;
}

// A line (without its line end) that is the line Save writes for the entry
// the reader makes of it.
bool save_form(std::string_view line, Fields& f) {
    const char* p = line.data();
    const char* e = p + line.size();
    return line.size() <= kMaxLineLength && fields_at(p, e, f) && p == e;
}

// The same of the line at `at` of the file, which must end with LF or
// CR LF; `size` is its length without the line end, `next` where the line
// after it begins.
bool save_form_at(std::string_view file, std::size_t at, Fields& f, std::size_t& size, std::size_t& next) {
    const char* b = file.data() + at;
    const char* e = file.data() + std::min(file.size(), at + kMaxLineLength + 2);
    const char* p = b;
    if (!fields_at(p, e, f))
        return false;
    size = static_cast<std::size_t>(p - b);
    if (p < e && *p == '\r')
        ++p;
    if (size > kMaxLineLength || p == e || *p != '\n')
        return false;
    next = at + static_cast<std::size_t>(p + 1 - b);
    return true;
}

// A number as "%02i" writes it: a single digit after a zero.
char* put_padded(char* p, std::string_view digits) {
    if (digits.size() == 1)
        *p++ = '0';
    std::memcpy(p, digits.data(), digits.size());
    return p + digits.size();
}

// The entry of a line in Save's form, "%-10s %02i %02i %02i %02i %02i
// %02i,%02i %02li" of name, dir, loc, st, fa, mv, x, y and flags, into
// `out` (room for kMaxEntry); returns its length. With a `limit` it may stop
// once it has written that many bytes.
constexpr std::size_t kMaxEntry = kMaxLineLength + 64;
std::size_t entry_of(const Fields& f, char* out, std::size_t limit = kMaxEntry) {
    char* p = out;
    std::memcpy(p, f.name.data(), f.name.size());
    p += f.name.size();
    for (std::size_t n = f.name.size(); n < 10; ++n)
        *p++ = ' ';
    for (int i : {0, 1, 2, 3, 4, 6}) {
        if (static_cast<std::size_t>(p - out) >= limit)
            return static_cast<std::size_t>(p - out);
        *p++ = ' ';
        p = put_padded(p, f.num[i]);
    }
    *p++ = ',';
    p = put_padded(p, f.num[7]);
    *p++ = ' ';
    p = put_padded(p, f.num[kFlags]);
    return static_cast<std::size_t>(p - out);
}

// "1 a 0 0 0 0 0 0 0 0" and its line end: no unit line in Save's form is
// shorter.
constexpr std::size_t kShortestLine = 20;

// A unit line in the file and the first sixteen bytes of its entry, folded,
// as the list's keys; `at` grows in file order.
struct Key {
    std::uint64_t hi, lo;
    std::uint32_t at, size;
};

std::string_view line_of(std::string_view file, const Key& k) { return file.substr(k.at, k.size); }

// Entries that agree in their first sixteen bytes are compared whole.
int compare_entries(std::string_view a, std::string_view b) {
    Fields fa, fb;
    save_form(a, fa);
    save_form(b, fb);
    char ea[kMaxEntry], eb[kMaxEntry];
    const std::size_t na = entry_of(fa, ea), nb = entry_of(fb, eb);
    return pf::compare_nocase(std::string_view(ea, na), std::string_view(eb, nb));
}

// The text of the next line from `at`, without its line end (LF, or CR LF),
// and where the line after it begins; false for a last line without a line
// end.
bool next_line(std::string_view file, std::size_t at, std::string_view& text, std::size_t& next) {
    const std::size_t lf = file.find('\n', at);
    if (lf == std::string_view::npos)
        return false;
    std::size_t end = lf;
    if (end > at && file[end - 1] == '\r')
        --end;
    text = file.substr(at, end - at);
    next = lf + 1;
    return true;
}

// Where the unit lines begin and end in the file, when lines 1 to 9 are
// read whole; false otherwise.
bool unit_run(std::string_view file, std::size_t& begin, std::size_t& end) {
    std::size_t at = 0;
    std::string_view text;
    for (int n = 1; n <= 9; ++n)
        if (!next_line(file, at, text, at) || text.size() > kMaxLineLength)
            return false;
    begin = at;
    for (std::size_t next; next_line(file, at, text, next) && !text.empty() && text[0] == '1'; at = next) {
    }
    end = at;
    return true;
}

// The keys of the unit lines in [begin, end); false when one is not in
// Save's form, or once another part has found one (`stop`). Only the head
// of each entry is made, for its key.
bool keys_of(std::string_view file, std::size_t begin, std::size_t end, pf::BigVector<Key>& keys,
             std::atomic<bool>& stop) {
    char entry[kMaxEntry];
    Fields f;
    std::size_t size = 0;
    for (std::size_t at = begin, next = 0; at < end; at = next) {
        if (keys.size() % 4096 == 0 && stop.load(std::memory_order_relaxed))
            return false;
        if (!save_form_at(file, at, f, size, next)) {
            stop = true;
            return false;
        }
        const std::string_view head(entry, entry_of(f, entry, 16));
        keys.push_back({pf::nocase_word(head, 0), pf::nocase_word(head, 8), static_cast<std::uint32_t>(at),
                        static_cast<std::uint32_t>(size)});
    }
    return true;
}

// True when unit line a goes before b in the list: by entry without regard
// to case, then in file order.
// The keys decide nearly always; the rest is out of line.
__attribute__((noinline)) bool before_whole(std::string_view file, const Key& a, const Key& b) {
    const int c = compare_entries(line_of(file, a), line_of(file, b));
    return c != 0 ? c < 0 : a.at < b.at;
}
inline bool before(std::string_view file, const Key& a, const Key& b) {
    if (a.hi != b.hi)
        return a.hi < b.hi;
    if (a.lo != b.lo)
        return a.lo < b.lo;
    return before_whole(file, a, b);
}

// Lines of the unit run that a thread takes at least, and the threads
// taken: more would cost more in the merge than they save.
constexpr std::size_t kPartBytes = std::size_t(1) << 21;
constexpr int kMaxParts = 4;

// A run of whole lines of the unit run, its keys sorted.
struct Part {
    std::size_t begin = 0, end = 0;
    pf::BigVector<Key> keys;
    bool kept = false;
};

// The unit run [begin, end) cut into parts at line ends.
std::vector<Part> parts_of(std::string_view file, std::size_t begin, std::size_t end) {
    const int n = static_cast<int>(std::clamp<std::size_t>((end - begin) / kPartBytes, 1,
                                                           std::min(pf::part_threads(), kMaxParts)));
    std::vector<Part> parts(static_cast<std::size_t>(n));
    std::size_t at = begin;
    for (int p = 0; p < n; ++p) {
        Part& part = parts[static_cast<std::size_t>(p)];
        part.begin = at;
        const std::size_t cut = begin + (end - begin) * static_cast<std::size_t>(p + 1) / static_cast<std::size_t>(n);
        const std::size_t lf = file.find('\n', std::max(cut, at + 1) - 1);
        at = p + 1 == n || lf == std::string_view::npos ? end : std::min(end, lf + 1);
        part.end = at;
    }
    return parts;
}

void make_part(std::string_view file, Part& part, std::atomic<bool>& stop) {
    part.keys.reserve((part.end - part.begin) / kShortestLine + 1);
    part.kept = keys_of(file, part.begin, part.end, part.keys, stop);
    if (part.kept)
        std::sort(part.keys.begin(), part.keys.end(),
                  [file](const Key& a, const Key& b) { return before(file, a, b); });
}

// The sorted parts merged into the list's order of lines.
void merge_parts(std::string_view file, std::vector<Part>& parts, pf::BigVector<std::string_view>& lines) {
    std::size_t total = 0;
    for (const Part& p : parts)
        total += p.keys.size();
    lines.reserve(total);
    std::vector<std::size_t> at(parts.size(), 0);
    for (;;) {
        std::size_t best = parts.size();
        for (std::size_t p = 0; p < parts.size(); ++p)
            if (at[p] < parts[p].keys.size() &&
                (best == parts.size() || before(file, parts[p].keys[at[p]], parts[best].keys[at[best]])))
                best = p;
        if (best == parts.size())
            break;
        lines.push_back(line_of(file, parts[best].keys[at[best]++]));
    }
}

} // namespace

bool AppendEntryOfUnitLine(std::string& out, std::string_view line) {
    Fields f;
    if (!save_form(line, f))
        return false;
    char entry[kMaxEntry];
    out.append(entry, entry_of(f, entry));
    return true;
}

std::string EntryOfUnitLine(std::string_view line) {
    std::string out;
    AppendEntryOfUnitLine(out, line);
    return out;
}

void KeepUnitLines(KeptUnitLines& k, const std::function<void()>& meanwhile) {
    k.kept = false;
    k.rest.clear();
    k.lines.clear();
    const std::string_view file = k.file;
    std::size_t begin = 0, end = 0;
    std::vector<Part> parts;
    // Offsets are kept in 32 bits.
    if (file.size() < (std::uint64_t(1) << 32) && unit_run(file, begin, end)) {
        parts = parts_of(file, begin, end);
        std::atomic<bool> stop = false;
        pf::run_parts(static_cast<int>(parts.size()),
                      [&](int p) { make_part(file, parts[static_cast<std::size_t>(p)], stop); });
        k.kept = !stop;
    }
    if (!k.kept)
        return;
    k.rest.reserve(file.size() - (end - begin));
    k.rest.append(file.substr(0, begin));
    k.rest.append(file.substr(end));
    pf::PartsInOrder merging(meanwhile ? 1 : 0);
    merging.add([&](int) { merge_parts(file, parts, k.lines); }, {});
    if (meanwhile)
        meanwhile();
    merging.finish();
}

} // namespace scn
