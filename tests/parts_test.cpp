// Work in parts on a few threads: every part runs once, and a failed part's
// exception reaches the caller after every part has ended.
#include "os/parts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

TEST(RunParts, EachPartRunsOnceAndAFailureComesBackAfterAll) {
    for (int parts : {0, 1, 3, 9}) {
        std::vector<std::atomic<int>> ran(static_cast<std::size_t>(parts));
        pf::run_parts(parts, [&](int p) { ++ran[static_cast<std::size_t>(p)]; });
        for (const auto& r : ran) EXPECT_EQ(r.load(), 1) << parts << " parts";
    }
    std::vector<std::atomic<int>> ran(5);
    EXPECT_THROW(pf::run_parts(5,
                               [&](int p) {
                                   ++ran[static_cast<std::size_t>(p)];
                                   if (p == 2) throw std::runtime_error("part 2");
                               }),
                 std::runtime_error);
    for (const auto& r : ran) EXPECT_EQ(r.load(), 1);
    EXPECT_GE(pf::part_threads(), 1);
    EXPECT_LE(pf::part_threads(), 4);
}
