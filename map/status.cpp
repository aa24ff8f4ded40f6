/*
 * Builds the line in one pass over the items the index holds for the hex, counting counters and
 * reserve markers and noting the objective. The parts that are not empty are then joined behind
 * the hex's name, in a fixed order whatever order the items came in. The unit identifiers are read
 * from the document's entries through the list index.
 */
#include "map/status.h"

#include "map/entry_fields.h"

#include <vector>

namespace hexmap {

namespace {

std::string HexName(Hex h) {
    // As a unit entry writes its hex.
    std::string out;
    AppendNumber(out, h.x, 2);
    out += ',';
    AppendNumber(out, h.y, 2);
    return out;
}

std::string Counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

std::string HexStatus(const scn::Document& d, const MapIndex& index, Hex h) {
    std::string units, arrivals, objective;
    int counters = 0, markers = 0;
    for (const Item* it : index.at(h)) {
        switch (it->kind) {
        case ItemKind::Counter: {
            ++counters;
            // Leaves only the switch, so counters beyond the limit are still counted: eleven give
            // eight identifiers and "and 3 more".
            if (counters > kStatusUnitsShown) break;
            const int at = index.list_index(d, *it);
            if (at < 0) break;
            if (counters > 1) units += ", ";
            units += ReadUnitFields(d.units.at(at)).id;
            break;
        }
        case ItemKind::Reserve: ++markers; break;
        case ItemKind::Objective:
            objective = "objective " + std::to_string(it->value) + (it->side == Side::Union ? " Union" : " Reb");
            break;
        }
    }
    std::vector<std::string> parts;
    if (counters > 0) {
        std::string u = Counted(counters, "unit", "units") + ": " + units;
        if (counters > kStatusUnitsShown) u += " and " + std::to_string(counters - kStatusUnitsShown) + " more";
        parts.push_back(u);
    }
    if (markers > 0) parts.push_back(Counted(markers, "reserve group arrives", "reserve groups arrive") + " here");
    if (!objective.empty()) parts.push_back(objective);
    std::string out = HexName(h);
    // The first part follows ": " and later ones "; ", so an empty hex gets its bare name.
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "; " : ": ") + parts[i];
    return out;
}

} // namespace hexmap
