/*
 * Turns the text of list entries into map items and labels, and rewrites the hex inside an entry.
 * Reading goes through Numbers, which walks the text once and leaves the remaining fields at 0
 * after the first mismatch. The edits go through FieldScan instead, because they need the position
 * of the hex: ReadHex finds its range and Splice puts the new text there. Both ways must step over
 * the fields in the same order.
 */
#include "map/entry_fields.h"

#include "map/hex.h"
#include "scenario/entries.h"
#include "scenario/scan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace hexmap {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Moves only the caller's position; the scanner's own stays where it is unless sc.pos itself is
// passed.
void SkipSpace(const FieldScan& sc, std::size_t& pos) {
    while (pos < sc.s.size() && IsSpace(sc.s[pos])) ++pos;
}

// A signed decimal of at least `width` characters, zeros after the sign.
void AppendNumber(std::string& out, int v, int width) {
    char digits[16];
    int n = 0;
    // Negating as unsigned also holds for the smallest int, whose magnitude does not fit an int.
    unsigned m = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
    // The digits come out last first; the body runs at least once, so 0 gives "0".
    do {
        digits[n++] = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m);
    if (v < 0) out += '-';
    // The sign counts towards the width: -5 at width 3 has length 2, gets one zero and becomes
    // "-05".
    for (int len = n + (v < 0); len < width; ++len) out += '0';
    while (n) out += digits[--n];
}

// The entry with [from, to) replaced by "x,y" of the given width.
std::string Splice(std::string_view entry, std::size_t from, std::size_t to, int x, int y, int width) {
    std::string out(entry.substr(0, from));
    AppendNumber(out, x, width);
    out += ',';
    AppendNumber(out, y, width);
    out.append(entry.substr(to));
    return out;
}

// Reads "x,y" at sc's position; from..to is where it stands.
bool ReadHex(FieldScan& sc, std::size_t& from, std::size_t& to, std::int16_t& x, std::int16_t& y) {
    from = sc.pos;
    // The blanks before the hex stay outside from..to, so Splice keeps them as they were.
    SkipSpace(sc, from);
    const bool ok = sc.dec16(x) && sc.lit(',') && sc.dec16(y);
    to = sc.pos;
    return ok;
}

} // namespace

namespace {

// Reads numbers as FieldScan's dec16 and dec32 do (blanks skipped, a sign,
// decimal digits, the value wrapped to the field), without a call per
// character: the map reads every unit entry when it opens.
struct Numbers {
    const char* p;
    const char* e;
    // Once false it stays false, so a bad field also stops every later one and they keep their
    // defaults.
    bool ok = true;
    bool number(std::uint32_t& v) {
        if (!ok) return false;
        while (p < e && IsSpace(*p)) ++p;
        bool neg = false;
        // One sign at most: in "+-5" the minus is then no digit and the read fails.
        if (p < e && (*p == '-' || *p == '+')) neg = *p++ == '-';
        const char* start = p;
        std::uint32_t n = 0;
        while (p < e && static_cast<unsigned char>(*p - '0') < 10) n = n * 10 + static_cast<std::uint32_t>(*p++ - '0');
        if (p == start) return ok = false;
        // Negation wraps modulo 2^32, so "-1" becomes 0xffffffff, which the fields narrow back to
        // -1.
        v = neg ? 0u - n : n;
        return true;
    }
    // Keeps the low 16 bits, so 70000 is stored as 4464; a failed read leaves f alone.
    void field(std::int16_t& f) {
        std::uint32_t v;
        if (number(v)) f = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    }
    void field(std::int32_t& f) {
        std::uint32_t v;
        if (number(v)) f = static_cast<std::int32_t>(v);
    }
    // Blanks are not skipped here: "5 ,7" gives the 5, then fails at the comma.
    void lit(char c) {
        if (!ok) return;
        if (p < e && *p == c)
            ++p;
        else
            ok = false;
    }
};

} // namespace

UnitFields ReadUnitFields(std::string_view entry) {
    UnitFields u;
    // The identifier ends at the first blank; an entry that starts with a blank has an empty one.
    std::size_t end = 0;
    while (end < entry.size() && !IsSpace(entry[end])) ++end;
    u.id = entry.substr(0, end);
    Numbers n{entry.data() + end, entry.data() + entry.size()};
    n.field(u.dir);
    n.field(u.loc);
    n.field(u.st);
    n.field(u.fa);
    n.field(u.mv);
    n.field(u.x);
    n.lit(',');
    n.field(u.y);
    n.field(u.flags);
    return u;
}

Side SideOfId(std::string_view id) {
    std::size_t end = id.find('.');
    if (end == std::string_view::npos) end = id.size();
    // At most six digits keeps v within 999999, so it cannot overflow.
    if (end == 0 || end > 6) return Side::Other;
    int v = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (id[i] < '0' || id[i] > '9') return Side::Other;
        v = v * 10 + (id[i] - '0');
    }
    // The whole first number counts: "3.1.2" is Union, "12.1" gives 12 and so Other.
    if (v == 1 || v == 3) return Side::Union;
    if (v == 2 || v == 4) return Side::Reb;
    return Side::Other;
}

std::string_view LastPart(std::string_view id) {
    const std::size_t dot = id.rfind('.');
    // "1.2.3" gives "3"; an identifier without a point is returned whole.
    return dot == std::string_view::npos ? id : id.substr(dot + 1);
}

// Leaves hint and epoch to the index, which alone knows the entry's place in its list.
Item CounterOf(std::string_view entry, std::uint64_t id) {
    const UnitFields u = ReadUnitFields(entry);
    Item it;
    it.id = id;
    it.kind = ItemKind::Counter;
    it.side = SideOfId(u.id);
    // SideOf takes only single side bits: 4 gives 2, while 3 gives -1, which the signed byte can
    // hold.
    it.loc = static_cast<std::int8_t>(SideOf(u.loc));
    it.dir = static_cast<std::int8_t>(SideOf(u.dir));
    const auto flags = static_cast<std::uint32_t>(u.flags);
    // Marks combine: flags 0x1001 set both kMarkRout and kMarkDisrupt.
    it.marks = static_cast<std::uint8_t>((flags & 0x1 ? kMarkRout : 0) | (flags & 0x1000 ? kMarkDisrupt : 0) |
                                         (flags & 0x100000 ? kMarkOutAmmo : 0));
    it.x = u.x;
    it.y = u.y;
    it.value = u.st;
    return it;
}

namespace {

// The numbers of a header entry, read as ParseRsvHdr reads them.
RSVHDR ReadHeader(std::string_view entry) {
    // Zeroed first, since reading stops at the first mismatch.
    RSVHDR h{};
    Numbers n{entry.data(), entry.data() + entry.size()};
    n.field(h.month);
    n.lit('/');
    n.field(h.day);
    n.lit('/');
    n.field(h.year);
    n.field(h.hour);
    n.lit(':');
    n.field(h.minute);
    n.field(h.x);
    n.lit(',');
    n.field(h.y);
    n.field(h.prot);
    n.field(h.count);
    n.field(h.rsv_q);
    return h;
}

} // namespace

// The side comes from the caller because the header's text does not hold it; it is that of the
// group's first member.
Item MarkerOf(std::string_view entry, std::uint64_t id, Side side) {
    const RSVHDR h = ReadHeader(entry);
    Item it;
    it.id = id;
    it.kind = ItemKind::Reserve;
    it.side = side;
    it.x = h.x;
    it.y = h.y;
    it.value = h.count;
    return it;
}

std::string CounterLabel(std::string_view unit_entry) { return std::string(LastPart(ReadUnitFields(unit_entry).id)); }

std::string MarkerLabel(std::string_view header_entry) {
    const RSVHDR h = ReadHeader(header_entry);
    // "%02d/%02d %02d:%02d" of month, day, hour and minute.
    std::string when;
    // The year is left out: "7/4/1863 9:5" becomes "07/04 09:05".
    AppendNumber(when, h.month, 2);
    when += '/';
    AppendNumber(when, h.day, 2);
    when += ' ';
    AppendNumber(when, h.hour, 2);
    when += ':';
    AppendNumber(when, h.minute, 2);
    return when;
}

std::optional<std::string> UnitEntryAt(std::string_view entry, int x, int y) {
    FieldScan sc(entry);
    while (sc.pos < entry.size() && !IsSpace(entry[sc.pos])) ++sc.pos;
    std::int16_t f = 0, hx = 0, hy = 0;
    // The five numbers are read only to get past them; f is overwritten each time.
    for (int i = 0; i < 5; ++i) sc.dec16(f); // dir, loc, st, fa, mv
    std::size_t from = 0, to = 0;
    if (!ReadHex(sc, from, to, hx, hy)) return std::nullopt;
    // Width 2 pads short numbers only: moving to 5,130 writes "05,130".
    return Splice(entry, from, to, x, y, 2);
}

std::optional<std::string> HeaderEntryAt(std::string_view entry, int x, int y) {
    FieldScan sc(entry);
    std::int16_t f = 0, hx = 0, hy = 0;
    // Steps over month/day/year hour:minute in the order ReadHeader uses, up to the hex.
    sc.dec16(f);
    sc.lit('/');
    sc.dec16(f);
    sc.lit('/');
    sc.dec16(f);
    sc.dec16(f);
    sc.lit(':');
    sc.dec16(f);
    std::size_t from = 0, to = 0;
    if (!ReadHex(sc, from, to, hx, hy)) return std::nullopt;
    // Width 0 means no padding, so 5,7 is written as "5,7".
    return Splice(entry, from, to, x, y, 0);
}

} // namespace hexmap
