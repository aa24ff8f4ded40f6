// The three entry formats of the Units and Reserves lists.
#include "scenario/entries.h"

#include "scenario/scan.h"

#include <cstdio>

// A signed decimal as printf's "%0<width>li" writes it: zeros after the
// sign up to `width` characters in all.
void AppendNumber(std::string& out, long v, int width) {
    // The digits are built from the right end of buf, then zeros, then the sign, and the finished
    // tail is appended in one go.
    char buf[48];
    char* end = buf + sizeof buf;
    char* p = end;
    // The magnitude is negated as unsigned, so the lowest long, whose positive has no long value,
    // still converts.
    unsigned long m = v < 0 ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
    do {
        *--p = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m);
    // The sign counts towards the width: -5 at width 4 has len 2, gets two zeros and becomes
    // "-005"; at width 2 it stays "-5".
    const int len = static_cast<int>(end - p) + (v < 0);
    // The bound at buf + 1 keeps one character free for the sign, however large the width.
    for (int pad = len; pad < width && p > buf + 1; ++pad)
        *--p = '0';
    if (v < 0)
        *--p = '-';
    out.append(p, static_cast<std::size_t>(end - p));
}

std::string FormatUnitEntry(const UNITREC& u) {
    std::string out;
    AppendUnitEntry(out, u);
    return out;
}

void AppendUnitEntry(std::string& out, const UNITREC& u) {
    // The identifier is written whole, padded to ten characters; then
    // " %02i %02i %02i %02i %02i %02i,%02i %02li" of the fields.
    const std::size_t start = out.size();
    // Padding is measured from start, since out may already hold other text. A name of ten or more
    // characters gets no padding; the blank written before dir still separates it.
    out += u.name;
    if (out.size() - start < 10)
        out.append(10 - (out.size() - start), ' ');
    for (std::int16_t v : {u.dir, u.loc, u.st, u.fa, u.mv, u.x}) {
        out += ' ';
        AppendNumber(out, v, 2);
    }
    out += ',';
    AppendNumber(out, u.y, 2);
    out += ' ';
    AppendNumber(out, u.flags, 2);
}

// Reads the fields in the order AppendUnitEntry writes them, with flags last. The comma is not
// counted, so a full entry gives 9: the name and eight numbers. u.text is left as it was.
int ParseUnitEntry(std::string_view entry, UNITREC& u) {
    u.dir = u.loc = u.st = u.fa = u.mv = u.x = u.y = 0;
    u.flags = 0;
    FieldScan sc(entry);
    u.name = sc.leading_word();
    int n = u.name.empty() ? 0 : 1;
    n += sc.dec16(u.dir);
    n += sc.dec16(u.loc);
    n += sc.dec16(u.st);
    n += sc.dec16(u.fa);
    n += sc.dec16(u.mv);
    n += sc.dec16(u.x);
    sc.lit(',');
    n += sc.dec16(u.y);
    n += sc.dec32(u.flags);
    return n;
}

std::string FormatRsvHdr(const RSVHDR& h) {
    // Ten 16-bit values take at most 6 characters each and the separators 9, so the text fits.
    // "%0d" has no width and pads nothing: x 0 and y 0 give "0,0", not the "00,00" of
    // kDefaultRsvHdr.
    char buf[128];
    std::snprintf(buf, sizeof buf, "%02i/%02i/%04i %02d:%02d %0d,%0d %d %d %d", h.month, h.day,
                  h.year, h.hour, h.minute, h.x, h.y, h.prot, h.count, h.rsv_q);
    return buf;
}

int ParseRsvHdr(std::string_view entry, RSVHDR& h) {
    h = RSVHDR{};
    FieldScan sc(entry);
    int n = sc.dec16(h.month);
    sc.lit('/');
    n += sc.dec16(h.day);
    sc.lit('/');
    n += sc.dec16(h.year);
    n += sc.dec16(h.hour);
    sc.lit(':');
    n += sc.dec16(h.minute);
    n += sc.dec16(h.x);
    sc.lit(',');
    n += sc.dec16(h.y);
    n += sc.dec16(h.prot);
    n += sc.dec16(h.count);
    n += sc.dec16(h.rsv_q);
    return n;
}

// With x 5, y 12, value 50 and side 0 the entry is " 5,12  50 Union".
std::string FormatObjEntry(const OBJECTIVE& o) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%2i,%2i %3i %s", o.x, o.y, o.value, o.side == 0 ? "Union" : "Reb");
    return buf;
}

// The leading blanks are what IsMemberEntry tests to tell a member from a header, so they stay
// even for an empty id.
std::string FormatMember(std::string_view id) { return "  " + std::string(id); }

namespace {
bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
} // namespace

// The result is a view into the entry's own characters and must not outlive them. An entry that
// starts with a blank gives an empty name, which is why members go through MemberName.
std::string_view UnitName(std::string_view entry) {
    std::size_t end = 0;
    while (end < entry.size() && !IsWhite(entry[end]))
        ++end;
    return entry.substr(0, end);
}

std::string_view MemberName(std::string_view entry) {
    std::size_t first = 0;
    while (first < entry.size() && IsWhite(entry[first]))
        ++first;
    return UnitName(entry.substr(first));
}
