// Work in parts on a few threads: every part runs once, parts taken in order
// on the calling thread, and a failed part's exception reaches the caller
// once no thread works for it any more.
#include "os/parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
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
    EXPECT_LE(pf::part_threads(), static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
}

namespace {

// What a run of parts did: the order they were taken in, whether each take
// came after its own make on the calling thread, the most makes at once,
// and any slot held by two parts at once.
struct Record {
    std::vector<int> taken;
    std::vector<std::atomic<int>> slot_users;
    std::atomic<int> making{0}, most_making{0};
    bool take_before_make = false, take_off_thread = false, slot_shared = false;
    std::vector<std::atomic<bool>> made;
    explicit Record(int parts, int slots)
        : slot_users(static_cast<std::size_t>(slots)), made(static_cast<std::size_t>(parts)) {}
};

void AddPart(pf::PartsInOrder& work, Record& r, int p, std::thread::id caller, int throw_in_make = -1,
             int throw_in_take = -1) {
    work.add(
        [&r, p, throw_in_make](int slot) {
            if (++r.slot_users[static_cast<std::size_t>(slot)] != 1) r.slot_shared = true;
            const int now = ++r.making;
            for (int m = r.most_making; now > m && !r.most_making.compare_exchange_weak(m, now);) {
            }
            // Later parts finish first now and then, so that order is earned.
            std::this_thread::sleep_for(std::chrono::microseconds((7 - p % 7) * 150));
            --r.making;
            r.made[static_cast<std::size_t>(p)] = true;
            if (p == throw_in_make) throw std::runtime_error("make");
        },
        [&r, p, caller, throw_in_take](int slot) {
            if (!r.made[static_cast<std::size_t>(p)]) r.take_before_make = true;
            if (std::this_thread::get_id() != caller) r.take_off_thread = true;
            r.taken.push_back(p);
            --r.slot_users[static_cast<std::size_t>(slot)];
            if (p == throw_in_take) throw std::logic_error("take");
        });
}

} // namespace

TEST(PartsInOrder, PartsAreTakenInOrderHereAfterTheirMakeWithTheirOwnSlot) {
    for (int threads : {0, 1, 3, 4}) {
        for (int parts : {0, 1, 2, 9, 25}) {
            pf::PartsInOrder work(threads);
            EXPECT_EQ(work.slots(), threads + 1);
            Record r(parts, work.slots());
            for (int p = 0; p < parts; ++p) AddPart(work, r, p, std::this_thread::get_id());
            work.finish();
            std::vector<int> in_order(static_cast<std::size_t>(parts));
            for (int p = 0; p < parts; ++p) in_order[static_cast<std::size_t>(p)] = p;
            const std::string at = std::to_string(threads) + " threads, " + std::to_string(parts) + " parts";
            EXPECT_EQ(r.taken, in_order) << at;
            EXPECT_FALSE(r.take_before_make) << at;
            EXPECT_FALSE(r.take_off_thread) << at;
            EXPECT_FALSE(r.slot_shared) << at;
            EXPECT_LE(r.most_making.load(), std::max(threads, 1)) << at;
        }
    }
}

// A part that throws, in its make or its take: the caller gets the
// exception, no part after it is taken, nothing is still being made when it
// arrives, and the work takes no part afterwards.
TEST(PartsInOrder, AFailedPartReachesTheCallerAndNoLaterPartIsTaken) {
    struct Case {
        int threads, parts, throw_in_make, throw_in_take;
    };
    const Case cases[] = {{4, 12, 5, -1}, {4, 12, -1, 5}, {1, 6, 0, -1}, {0, 6, 3, -1}, {0, 6, -1, 2}, {3, 3, 2, -1}};
    for (const Case& c : cases) {
        const std::string at = std::to_string(c.threads) + " threads, make " + std::to_string(c.throw_in_make) +
                               ", take " + std::to_string(c.throw_in_take);
        pf::PartsInOrder work(c.threads);
        Record r(c.parts + 1, work.slots());
        const int failing = c.throw_in_make >= 0 ? c.throw_in_make : c.throw_in_take;
        bool caught = false;
        try {
            for (int p = 0; p < c.parts; ++p)
                AddPart(work, r, p, std::this_thread::get_id(), c.throw_in_make, c.throw_in_take);
            work.finish();
        } catch (const std::exception& e) {
            caught = true;
            EXPECT_STREQ(e.what(), c.throw_in_make >= 0 ? "make" : "take") << at;
            EXPECT_EQ(r.making.load(), 0) << at;
        }
        EXPECT_TRUE(caught) << at;
        const int last_taken = c.throw_in_make >= 0 ? failing - 1 : failing;
        ASSERT_FALSE(r.taken.empty() && last_taken >= 0) << at;
        EXPECT_EQ(r.taken.empty() ? -1 : r.taken.back(), last_taken) << at;
        const std::size_t before = r.taken.size();
        AddPart(work, r, c.parts, std::this_thread::get_id());
        work.finish();
        EXPECT_EQ(r.taken.size(), before) << at;
    }
}
