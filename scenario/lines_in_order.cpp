#include "scenario/lines_in_order.h"

#include "os/parts.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace scn {
namespace {

constexpr int kPartEntries = 1 << 13;

// The lines of one part, end to end.
struct Part {
    std::string chars;
    std::vector<std::uint32_t> ends;
    std::exception_ptr failed; // what making them threw
};

// The threads making a group of parts; joined before the parts are read,
// and on the way out whatever ends the walk.
struct Threads {
    std::vector<std::thread> running;
    ~Threads() { join(); }
    void join() {
        for (std::thread& t : running)
            t.join();
        running.clear();
    }
};

} // namespace

void LinesInOrder(const pf::ListStore& entries,
                  const std::function<void(std::string&, std::string_view, std::uint64_t)>& make,
                  const std::function<bool(std::string_view)>& take) {
    const int parts = std::max(1, entries.size() / kPartEntries);
    const int group = pf::part_threads(); // parts made at once
    // Two groups of parts: one made while the other is handed on. Their
    // room is kept from group to group.
    std::vector<Part> made(static_cast<std::size_t>(2 * group));
    auto make_part = [&](int p, Part& out) {
        out.chars.clear();
        out.ends.clear();
        try {
            entries.each_part(p, parts, [&](int, std::string_view text, std::uint64_t tag) {
                make(out.chars, text, tag);
                out.ends.push_back(static_cast<std::uint32_t>(out.chars.size()));
            });
        } catch (...) {
            out.failed = std::current_exception();
        }
    };
    // Starts the group from part `first`.
    auto start = [&](int first, Threads& threads) {
        Part* slots = &made[static_cast<std::size_t>(first / group % 2 * group)];
        for (int k = 0; k < group && first + k < parts; ++k) {
            const int p = first + k;
            if (parts > 1) {
                try {
                    threads.running.emplace_back(make_part, p, std::ref(slots[k]));
                    continue;
                } catch (const std::system_error&) {
                }
            }
            make_part(p, slots[k]);
        }
    };
    Threads threads;
    start(0, threads);
    for (int first = 0; first < parts; first += group) {
        threads.join();
        const Part* slots = &made[static_cast<std::size_t>(first / group % 2 * group)];
        for (int k = 0; k < group && first + k < parts; ++k)
            if (slots[k].failed)
                std::rethrow_exception(slots[k].failed);
        if (first + group < parts)
            start(first + group, threads);
        for (int k = 0; k < group && first + k < parts; ++k) {
            const Part& part = slots[k];
            for (std::size_t i = 0; i < part.ends.size(); ++i) {
                const std::uint32_t b = i == 0 ? 0 : part.ends[i - 1];
                if (!take(std::string_view(part.chars).substr(b, part.ends[i] - b)))
                    return;
            }
        }
    }
}

} // namespace scn
