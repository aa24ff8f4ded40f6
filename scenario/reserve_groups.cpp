// Reserve groups and their matching.
#include "scenario/reserve_groups.h"

#include "scenario/entries.h"

#include <algorithm>
#include <span>
#include <string>
#include <unordered_map>

namespace scn {

// Turns a flat list of header and member entries into groups, then pairs the groups of two such
// lists. Groups hold indexes and text views, not copies, so a list must stay unchanged while its
// groups are in use. MatchGroups sorts both sides by member key, has match_run pair the runs of
// equal keys, and then pairs the leftovers by shared members. `match` and `b_taken` carry the
// result from pass to pass, so that no group of b is given out twice.
std::vector<ReserveGroup> GroupsOf(const pf::ListStore& reserves) {
    std::vector<ReserveGroup> out;
    reserves.each([&](int i, std::string_view text, std::uint64_t) {
        if (IsMemberEntry(text)) {
            if (out.empty())
                out.push_back({});
            out.back().members.push_back(i);
        } else {
            out.push_back({i, text, {}});
        }
    });
    return out;
}

namespace {

// The members' identifiers, sorted, one after another.
std::string members_key(const pf::ListStore& r, const ReserveGroup& g) {
    std::vector<std::string_view> ids;
    for (int m : g.members)
        ids.push_back(MemberName(r.at(m)));
    // Sorting makes the key independent of member order yet keeps repeats: B, A, A gives
    // "A\nA\nB\n".
    std::sort(ids.begin(), ids.end());
    std::string key;
    for (std::string_view id : ids) {
        key += id;
        key += '\n';
    }
    return key;
}

struct Keyed {
    std::string key;
    int group;
};

std::vector<Keyed> keyed(const pf::ListStore& r, const std::vector<ReserveGroup>& g) {
    std::vector<Keyed> out;
    out.reserve(g.size());
    for (std::size_t i = 0; i < g.size(); ++i)
        out.push_back({members_key(r, g[i]), static_cast<int>(i)});
    // Stable, so groups with equal keys stay in list order, which match_run relies on.
    std::stable_sort(out.begin(), out.end(), [](const Keyed& x, const Keyed& y) { return x.key < y.key; });
    return out;
}

// Within one run of equal members: equal headers first, then the rest in order.
void match_run(const std::vector<ReserveGroup>& a, std::span<const Keyed> ka,
               const std::vector<ReserveGroup>& b, std::span<const Keyed> kb, std::vector<int>& match,
               std::vector<bool>& b_taken) {
    auto header = [](const std::vector<ReserveGroup>& g, const Keyed& k) {
        return g[static_cast<std::size_t>(k.group)].header_text;
    };
    // b's groups of the run by header, each header's in list order.
    std::vector<const Keyed*> by_header;
    for (const Keyed& y : kb)
        by_header.push_back(&y);
    std::stable_sort(by_header.begin(), by_header.end(),
                     [&](const Keyed* x, const Keyed* y) { return header(b, *x) < header(b, *y); });
    std::unordered_map<std::string_view, std::size_t> next_of; // header -> next place in by_header
    for (const Keyed& x : ka) {
        const std::string_view h = header(a, x);
        // The binary search runs once per distinct header; a repeat goes on from the stored place.
        // With b's headers sorted as G, H, H, a's first H takes place 1 and its second place 2.
        auto [it, fresh] = next_of.try_emplace(h, 0);
        if (fresh)
            it->second = static_cast<std::size_t>(
                std::lower_bound(by_header.begin(), by_header.end(), h,
                                 [&](const Keyed* y, std::string_view v) { return header(b, *y) < v; }) -
                by_header.begin());
        // The place may be the end or a different header; either way no equal header is left, and
        // the group waits for the loop below.
        if (it->second < by_header.size() && header(b, *by_header[it->second]) == h) {
            const int g = by_header[it->second++]->group;
            match[static_cast<std::size_t>(x.group)] = g;
            b_taken[static_cast<std::size_t>(g)] = true;
        }
    }
    std::size_t next = 0;
    for (const Keyed& x : ka) {
        if (match[static_cast<std::size_t>(x.group)] >= 0)
            continue;
        // `next` never moves back, since a taken group is not freed again.
        while (next < kb.size() && b_taken[static_cast<std::size_t>(kb[next].group)])
            ++next;
        if (next == kb.size())
            break;
        match[static_cast<std::size_t>(x.group)] = kb[next].group;
        b_taken[static_cast<std::size_t>(kb[next].group)] = true;
    }
}

} // namespace

std::vector<int> MatchGroups(const pf::ListStore& ra, const std::vector<ReserveGroup>& a,
                             const pf::ListStore& rb, const std::vector<ReserveGroup>& b) {
    std::vector<int> match(a.size(), -1);
    std::vector<bool> b_taken(b.size(), false);
    const std::vector<Keyed> ka = keyed(ra, a), kb = keyed(rb, b);
    // Walks both sorted lists in step. With keys X, X, Y against X, Z, the X run pairs one group
    // and leaves the other at -1; Y gets an empty run of b and stays -1 too.
    for (std::size_t i = 0, j = 0; i < ka.size();) {
        std::size_t ie = i;
        while (ie < ka.size() && ka[ie].key == ka[i].key)
            ++ie;
        while (j < kb.size() && kb[j].key < ka[i].key)
            ++j;
        std::size_t je = j;
        while (je < kb.size() && kb[je].key == ka[i].key)
            ++je;
        match_run(a, std::span(ka).subspan(i, ie - i), b, std::span(kb).subspan(j, je - j), match, b_taken);
        i = ie;
        j = je;
    }
    // What is left: by the members shared.
    std::unordered_map<std::string_view, std::vector<int>> holders;
    for (std::size_t g = 0; g < b.size(); ++g)
        if (!b_taken[g])
            for (int m : b[g].members)
                holders[MemberName(rb.at(m))].push_back(static_cast<int>(g));
    if (holders.empty())
        return match;
    std::unordered_map<int, int> shared;
    for (std::size_t g = 0; g < a.size(); ++g) {
        if (match[g] >= 0)
            continue;
        shared.clear();
        // `holders` is not pruned as this loop hands out groups, hence the check of b_taken for
        // each holder.
        for (int m : a[g].members)
            if (auto it = holders.find(MemberName(ra.at(m))); it != holders.end())
                for (int h : it->second)
                    if (!b_taken[static_cast<std::size_t>(h)])
                        ++shared[h];
        int best = -1, most = 0;
        // The map's order is unspecified, so ties go to the lower index: counts of 2 for group 4
        // and 2 for group 1 choose 1.
        for (auto [h, n] : shared)
            if (n > most || (n == most && h < best))
                best = h, most = n;
        if (best >= 0) {
            match[g] = best;
            b_taken[static_cast<std::size_t>(best)] = true;
        }
    }
    return match;
}

} // namespace scn
