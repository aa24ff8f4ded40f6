#include "scenario/lines_in_order.h"

#include "os/parts.h"

#include <algorithm>
#include <vector>

namespace scn {
namespace {

constexpr int kPartEntries = 1 << 13;
// The lines are handed on by one thread, which this many threads making
// them keep busy; more would only take processors from the rest of the
// program (the editor's recovery writer runs beside the edits).
constexpr int kMakers = 4;

// The lines of one part, end to end.
struct Part {
    std::string chars;
    std::vector<std::uint32_t> ends;
};

} // namespace

void LinesInOrder(const pf::ListStore& entries,
                  const std::function<void(std::string&, std::string_view, std::uint64_t)>& make,
                  const std::function<bool(std::string_view)>& take) {
    const int parts = std::max(1, entries.size() / kPartEntries);
    pf::PartsInOrder work(parts > 1 ? std::min(pf::part_threads(), kMakers) : 0);
    // A room for each part being made or handed on, kept from part to part.
    std::vector<Part> made(static_cast<std::size_t>(work.slots()));
    bool stopped = false;
    auto make_part = [&](int p, Part& out) {
        out.chars.clear();
        out.ends.clear();
        entries.each_part(p, parts, [&](int, std::string_view text, std::uint64_t tag) {
            make(out.chars, text, tag);
            out.ends.push_back(static_cast<std::uint32_t>(out.chars.size()));
        });
    };
    auto hand_on = [&](const Part& part) {
        for (std::size_t i = 0; i < part.ends.size() && !stopped; ++i) {
            const std::uint32_t b = i == 0 ? 0 : part.ends[i - 1];
            stopped = !take(std::string_view(part.chars).substr(b, part.ends[i] - b));
        }
    };
    for (int p = 0; p < parts && !stopped; ++p)
        work.add([&, p](int slot) { make_part(p, made[static_cast<std::size_t>(slot)]); },
                 [&](int slot) { hand_on(made[static_cast<std::size_t>(slot)]); });
    work.finish();
}

} // namespace scn
