/*
 * Turns the text of list entries into the map's items and labels: the scenario's parsers split an
 * entry, and the code here picks the side, hex, value and marks from the result. Nothing is kept
 * between calls.
 */
#include "map/entry_fields.h"

#include "map/hex.h"

namespace hexmap {

namespace {

// A character below '0' wraps to a large unsigned value, so one comparison checks both ends: '/'
// gives 255.
bool Digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

} // namespace

Side SideOfId(std::string_view id) {
    // The first number: digits up to the first point or the end, at most six.
    int v = 0;
    std::size_t i = 0;
    for (; i < id.size() && id[i] != '.'; ++i) {
        // A seventh character before the point gives Other, so v stays at most 999999 and cannot
        // overflow; "3.1.2" stops at the point with v = 3, the Union.
        if (i == 6 || !Digit(id[i])) return Side::Other;
        v = v * 10 + (id[i] - '0');
    }
    // An empty id, or one that starts with a point, has no first number.
    if (i == 0) return Side::Other;
    if (v == 1 || v == 3) return Side::Union;
    if (v == 2 || v == 4) return Side::Reb;
    return Side::Other;
}

std::string_view LastPart(std::string_view id) {
    const std::size_t dot = id.rfind('.');
    return dot == std::string_view::npos ? id : id.substr(dot + 1);
}

Item CounterOf(std::string_view entry, std::uint64_t id) {
    const UnitView u = ReadUnitEntry(entry);
    Item it;
    it.id = id;
    it.kind = ItemKind::Counter;
    it.side = SideOfId(u.id);
    it.loc = static_cast<std::int8_t>(SideOf(u.loc));
    it.dir = static_cast<std::int8_t>(SideOf(u.dir));
    const auto flags = static_cast<std::uint32_t>(u.flags);
    // The bits are tested separately, so flags of 0x1001 give both kMarkRout and kMarkDisrupt.
    it.marks = static_cast<std::uint8_t>((flags & 0x1 ? kMarkRout : 0) | (flags & 0x1000 ? kMarkDisrupt : 0) |
                                         (flags & 0x100000 ? kMarkOutAmmo : 0));
    it.x = u.x;
    it.y = u.y;
    it.value = u.st;
    return it;
}

Item MarkerOf(std::string_view entry, std::uint64_t id, Side side) {
    // Zeroed first, so a field the parser leaves alone reads as 0.
    RSVHDR h{};
    ParseRsvHdr(entry, h);
    Item it;
    it.id = id;
    it.kind = ItemKind::Reserve;
    it.side = side;
    it.x = h.x;
    it.y = h.y;
    it.value = h.count;
    return it;
}

std::string CounterLabel(std::string_view unit_entry) { return std::string(LastPart(ReadUnitEntry(unit_entry).id)); }

std::string MarkerLabel(std::string_view header_entry) {
    RSVHDR h{};
    ParseRsvHdr(header_entry, h);
    // "%02d/%02d %02d:%02d" of month, day, hour and minute.
    std::string when;
    AppendNumber(when, h.month, 2);
    when += '/';
    AppendNumber(when, h.day, 2);
    when += ' ';
    AppendNumber(when, h.hour, 2);
    when += ':';
    AppendNumber(when, h.minute, 2);
    return when;
}

} // namespace hexmap
