#include "map/settings.h"

#include "scenario/check_rules.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace hexmap {

namespace {

// n integers separated by commas, blanks allowed around each.
bool Ints(std::string_view v, std::size_t n, std::vector<long>& out) {
    out.clear();
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n; ++i) {
        while (pos < v.size() && v[pos] == ' ') ++pos;
        long x = 0;
        auto r = std::from_chars(v.data() + pos, v.data() + v.size(), x);
        if (r.ec != std::errc() || x < -1000000 || x > 1000000) return false;
        pos = std::size_t(r.ptr - v.data());
        while (pos < v.size() && v[pos] == ' ') ++pos;
        out.push_back(x);
        if (i + 1 < n) {
            if (pos >= v.size() || v[pos] != ',') return false;
            ++pos;
        }
    }
    return pos == v.size();
}

} // namespace

std::optional<WindowPlace> ParsePlace(std::string_view v) {
    std::vector<long> n;
    if (!Ints(v, 4, n) || n[2] < 1 || n[3] < 1) return std::nullopt;
    return WindowPlace{int(n[0]), int(n[1]), int(n[2]), int(n[3])};
}

std::optional<bool> ParseOdd(std::string_view v) {
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    if (v == "1") return true;
    if (v == "0") return false;
    return std::nullopt;
}

std::optional<MapSize> ParseSize(std::string_view v) {
    // Read as the checker reads it, so that both take the same size; beyond
    // what a coordinate holds a size takes in every hex there can be.
    const std::optional<scn::MapSize> s = scn::ParseMapSize(v);
    if (!s) return std::nullopt;
    return MapSize{std::min(s->columns, 32768), std::min(s->rows, 32768)};
}

std::string FormatPlace(const WindowPlace& p) {
    return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.w) + "," + std::to_string(p.h);
}

std::string FormatSize(MapSize s) { return std::to_string(s.cols) + "," + std::to_string(s.rows); }

} // namespace hexmap
