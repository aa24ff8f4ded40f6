// The names and type letters of the elements of both sides of an
// order-of-battle file, by OOB id: what the map's tool tips and the SVG
// titles of counters show.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace hexmap {

struct OobInfo {
    std::string name; // as the listing shows it, without the blanks around it
    char type = 0;    // the type letter Add Unit takes from the element's entry
};

class OobNames {
public:
    // Lists both sides of the file held in `bytes`.
    void load(std::string_view bytes);
    // Reads the file; false (and empty) when it cannot be read.
    bool load_file(const std::string& path);
    const OobInfo* find(std::string_view id) const;
    std::size_t size() const { return by_id_.size(); }
    void clear() { by_id_.clear(); }

private:
    std::unordered_map<std::string, OobInfo> by_id_;
};

} // namespace hexmap
