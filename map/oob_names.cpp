/*
 * Builds a lookup from OOB id to the trimmed name and type letter of an element, fed by the side
 * lister through a callback. Each load empties the map first, so entries of two files never mix.
 */
#include "map/oob_names.h"

#include "oob/sides.h"

namespace hexmap {

namespace {

constexpr std::size_t kTypeAt = 54, kStrengthAt = 56; // where Add Unit reads an entry

std::string Trimmed(std::string_view s) {
    const std::size_t b = s.find_first_not_of(" \t\n");
    if (b == std::string_view::npos) return {};
    const std::size_t e = s.find_last_not_of(" \t\n");
    return std::string(s.substr(b, e - b + 1));
}

// The first of a repeated id stands.
void Add(std::unordered_map<std::string, OobInfo>& out, const OobElement& el) {
    OobInfo info;
    info.name = Trimmed(el.name);
    // The test is against offset 56 although 54 is read: an entry of 56 characters still gets 'W',
    // one of 57 gives its own letter.
    info.type = el.entry.size() > kStrengthAt ? el.entry[kTypeAt] : 'W';
    out.emplace(el.id, std::move(info));
}

} // namespace

void OobNames::load(std::string_view bytes) {
    by_id_.clear();
    ListOobSidesOf(bytes, [this](const OobElement& el) { Add(by_id_, el); });
}

bool OobNames::load_file(const std::string& path) {
    by_id_.clear();
    if (!ListOobSides(path, [this](const OobElement& el) { Add(by_id_, el); })) {
        // Drops whatever the callback added before the failure.
        by_id_.clear();
        return false;
    }
    return true;
}

const OobInfo* OobNames::find(std::string_view id) const {
    auto it = by_id_.find(std::string(id));
    return it == by_id_.end() ? nullptr : &it->second;
}

} // namespace hexmap
