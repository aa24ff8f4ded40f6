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

void SkipSpace(const FieldScan& sc, std::size_t& pos) {
    while (pos < sc.s.size() && IsSpace(sc.s[pos])) ++pos;
}

// A signed decimal of at least `width` characters, zeros after the sign.
void AppendNumber(std::string& out, int v, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, v);
    out += buf;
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
    SkipSpace(sc, from);
    const bool ok = sc.dec16(x) && sc.lit(',') && sc.dec16(y);
    to = sc.pos;
    return ok;
}

void CopyLabel(char (&label)[12], std::string_view text) {
    const std::size_t n = std::min(text.size(), sizeof label - 1);
    std::memcpy(label, text.data(), n);
    label[n] = 0;
}

} // namespace

UnitFields ReadUnitFields(std::string_view entry) {
    UnitFields u;
    FieldScan sc(entry);
    while (sc.pos < entry.size() && !IsSpace(entry[sc.pos])) ++sc.pos;
    u.id = entry.substr(0, sc.pos);
    sc.dec16(u.dir);
    sc.dec16(u.loc);
    sc.dec16(u.st);
    sc.dec16(u.fa);
    sc.dec16(u.mv);
    sc.dec16(u.x);
    sc.lit(',');
    sc.dec16(u.y);
    sc.dec32(u.flags);
    return u;
}

Side SideOfId(std::string_view id) {
    std::size_t end = id.find('.');
    if (end == std::string_view::npos) end = id.size();
    if (end == 0 || end > 6) return Side::Other;
    int v = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (id[i] < '0' || id[i] > '9') return Side::Other;
        v = v * 10 + (id[i] - '0');
    }
    if (v == 1 || v == 3) return Side::Union;
    if (v == 2 || v == 4) return Side::Reb;
    return Side::Other;
}

std::string_view LastPart(std::string_view id) {
    const std::size_t dot = id.rfind('.');
    return dot == std::string_view::npos ? id : id.substr(dot + 1);
}

Item CounterOf(std::string_view entry, std::uint64_t id) {
    const UnitFields u = ReadUnitFields(entry);
    Item it;
    it.id = id;
    it.kind = ItemKind::Counter;
    it.side = SideOfId(u.id);
    it.loc = static_cast<std::int8_t>(SideOf(u.loc));
    it.dir = static_cast<std::int8_t>(SideOf(u.dir));
    const auto flags = static_cast<std::uint32_t>(u.flags);
    it.marks = static_cast<std::uint8_t>((flags & 0x1 ? kMarkRout : 0) | (flags & 0x1000 ? kMarkDisrupt : 0) |
                                         (flags & 0x100000 ? kMarkOutAmmo : 0));
    it.x = u.x;
    it.y = u.y;
    it.value = u.st;
    CopyLabel(it.label, LastPart(u.id));
    return it;
}

Item MarkerOf(std::string_view entry, std::uint64_t id, Side side) {
    RSVHDR h{};
    ParseRsvHdr(entry, h);
    Item it;
    it.id = id;
    it.kind = ItemKind::Reserve;
    it.side = side;
    it.x = h.x;
    it.y = h.y;
    it.value = h.count;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d/%02d %02d:%02d", h.month, h.day, h.hour, h.minute);
    CopyLabel(it.label, buf);
    return it;
}

std::optional<std::string> UnitEntryAt(std::string_view entry, int x, int y) {
    FieldScan sc(entry);
    while (sc.pos < entry.size() && !IsSpace(entry[sc.pos])) ++sc.pos;
    std::int16_t f = 0, hx = 0, hy = 0;
    for (int i = 0; i < 5; ++i) sc.dec16(f); // dir, loc, st, fa, mv
    std::size_t from = 0, to = 0;
    if (!ReadHex(sc, from, to, hx, hy)) return std::nullopt;
    return Splice(entry, from, to, x, y, 2);
}

std::optional<std::string> HeaderEntryAt(std::string_view entry, int x, int y) {
    FieldScan sc(entry);
    std::int16_t f = 0, hx = 0, hy = 0;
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
    return Splice(entry, from, to, x, y, 0);
}

} // namespace hexmap
