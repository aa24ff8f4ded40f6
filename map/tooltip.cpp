/*
 * Composes the tip for one item, choosing the form by the item's kind. Counters and reserve
 * markers are looked up in the document through their list index, and give an empty text when they
 * are not found there. An objective's tip needs only the item itself.
 */
#include "map/tooltip.h"

#include "map/entry_fields.h"
#include "scenario/entries.h"
#include "scenario/unit_flags.h"

namespace hexmap {

namespace {

constexpr int kMembersShown = 8;

std::string CounterTip(const scn::Document& d, const MapIndex& index, const Item& it, const OobNames* names) {
    const int at = index.list_index(d, it);
    if (at < 0) return {};
    const UnitFields u = ReadUnitFields(d.units.at(at));
    std::string tip(u.id);
    // Names are optional: without them, or for an unknown identifier, the tip starts with the bare
    // identifier.
    if (const OobInfo* info = names ? names->find(u.id) : nullptr) {
        tip += ": " + info->name;
        if (info->type) tip += std::string(" (") + info->type + ")";
    }
    tip += "\nStrength " + std::to_string(u.st) + ", fatigue " + std::to_string(u.fa) + ", movement " +
           std::to_string(u.mv);
    const std::string flags = FlagNames(u.flags);
    tip += flags.empty() ? "\nNo flags" : "\n" + flags;
    return tip;
}

std::string MarkerTip(const scn::Document& d, const MapIndex& index, const Item& it) {
    const int at = index.list_index(d, it);
    if (at < 0) return {};
    RSVHDR h{};
    ParseRsvHdr(d.reserves.at(at), h);
    std::string tip = "Reserves arriving ";
    AppendDateTime(tip, h.month, h.day, h.year, h.hour, h.minute);
    tip += " at " + std::to_string(h.x) + "," + std::to_string(h.y) + "\n" + std::to_string(h.count) +
           (h.count == 1 ? " member" : " members");
    int shown = 0;
    // A group's members are the entries straight after its header, so the first entry that is not
    // a member, or the list's end, closes the group.
    for (int i = at + 1; i < d.reserves.size() && IsMemberEntry(d.reserves.at(i)); ++i) {
        // Checked before a name is added, so the dots appear only when a ninth member exists.
        if (shown == kMembersShown) {
            tip += ", ...";
            break;
        }
        // Tests the count before raising it: ": " precedes the first name and ", " each later one.
        tip += shown++ ? ", " : ": ";
        tip += MemberName(d.reserves.at(i));
    }
    return tip;
}

} // namespace

std::string FlagNames(std::int32_t flags) {
    std::string out;
    // Unsigned, so that bit 31 is shifted like the others. Flags of 5 give the names of bits 0 and
    // 2.
    const auto bits = static_cast<std::uint32_t>(flags);
    for (int bit = 0; bit < 32; ++bit) {
        if (!(bits >> bit & 1u)) continue;
        if (!out.empty()) out += ", ";
        out += bit < scn::kNamedFlags ? std::string(scn::kFlagNames[bit]) : "bit " + std::to_string(bit);
    }
    return out;
}

std::string Tooltip(const scn::Document& d, const MapIndex& index, const Item& it, const OobNames* names) {
    switch (it.kind) {
    case ItemKind::Counter: return CounterTip(d, index, it, names);
    case ItemKind::Reserve: return MarkerTip(d, index, it);
    case ItemKind::Objective:
        return "Objective at " + std::to_string(it.x) + "," + std::to_string(it.y) + "\nValue " +
               std::to_string(it.value) + ", " + (it.side == Side::Union ? "Union" : "Reb");
    }
    return {};
}

} // namespace hexmap
