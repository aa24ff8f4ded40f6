#include "map/oob_names.h"

#include "oob/parser.h"
#include "platform/textfile.h"

namespace hexmap {

namespace {

constexpr std::size_t kTypeAt = 54, kStrengthAt = 56; // where Add Unit reads an entry

std::string Trimmed(std::string_view s) {
    const std::size_t b = s.find_first_not_of(" \t\n");
    if (b == std::string_view::npos) return {};
    const std::size_t e = s.find_last_not_of(" \t\n");
    return std::string(s.substr(b, e - b + 1));
}

template <class Reader>
void ListSide(Reader& in, int side, std::unordered_map<std::string, OobInfo>& out) {
    std::string line;
    OobState st;
    OobElement el;
    in.read_line(line, kOobOpenLimit); // the opening line
    while (!in.error() && in.read_line(line, kOobLineLimit)) {
        if (!OobLineElement(st, line, side, el)) continue;
        OobInfo info;
        info.name = Trimmed(el.name);
        info.type = el.entry.size() > kStrengthAt ? el.entry[kTypeAt] : 'W';
        out.emplace(el.id, std::move(info)); // the first of a repeated id stands
    }
}

} // namespace

void OobNames::load(std::string_view bytes) {
    by_id_.clear();
    for (int side : {1, 2}) {
        pf::TextReader in;
        in.open_memory(bytes);
        ListSide(in, side, by_id_);
    }
}

bool OobNames::load_file(const std::string& path) {
    by_id_.clear();
    for (int side : {1, 2}) {
        pf::TextReader in;
        if (!in.open(path)) {
            by_id_.clear();
            return false;
        }
        ListSide(in, side, by_id_);
        if (in.error()) {
            by_id_.clear();
            return false;
        }
    }
    return true;
}

const OobInfo* OobNames::find(std::string_view id) const {
    auto it = by_id_.find(std::string(id));
    return it == by_id_.end() ? nullptr : &it->second;
}

} // namespace hexmap
