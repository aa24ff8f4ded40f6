#include "os/parts.h"

#include <sched.h>

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace pf {

namespace {

// The processors this process may run on (fewer than the machine's when it
// is pinned to some), at least one.
int processors() {
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace

// Asked each time (one system call): the program may be pinned to other
// processors while it runs, and nothing is kept between runs.
int part_threads() { return processors(); }

struct PartsInOrder::Part {
    std::function<void(int)> take;
    int slot = 0;
    std::thread thread;
    std::exception_ptr failed; // what its make threw
};

PartsInOrder::PartsInOrder(int threads) : threads_(std::max(threads, 0)) {
    for (int s = 0; s < slots(); ++s) free_slots_.push_back(s);
}

PartsInOrder::~PartsInOrder() {
    for (const std::unique_ptr<Part>& p : running_)
        if (p->thread.joinable()) p->thread.join();
}

void PartsInOrder::add(std::function<void(int slot)> make, std::function<void(int slot)> take) {
    if (failed_) return;
    if (threads_ == 0) {
        try {
            make(0);
            if (take) take(0);
        } catch (...) {
            failed_ = true;
            throw;
        }
        return;
    }
    // The oldest is waited for before this one starts, and taken after, so
    // that `threads` makes run while it is taken.
    const bool full = running_.size() == static_cast<std::size_t>(threads_);
    if (full) running_.front()->thread.join();
    auto part = std::make_unique<Part>();
    part->take = std::move(take);
    part->slot = free_slots_.front();
    free_slots_.pop_front();
    Part* at = part.get();
    try {
        at->thread = std::thread([at, make] {
            try {
                make(at->slot);
            } catch (...) {
                at->failed = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        finish();
        running_.push_back(std::move(part));
        try {
            make(at->slot);
        } catch (...) {
            at->failed = std::current_exception();
        }
        take_oldest();
        return;
    }
    running_.push_back(std::move(part));
    if (full) take_oldest();
}

void PartsInOrder::finish() {
    while (!failed_ && !running_.empty()) take_oldest();
}

void PartsInOrder::take_oldest() {
    Part& p = *running_.front();
    if (p.thread.joinable()) p.thread.join();
    if (p.failed) fail(p.failed);
    try {
        if (p.take) p.take(p.slot);
    } catch (...) {
        fail(std::current_exception());
    }
    free_slots_.push_back(p.slot);
    running_.pop_front();
}

void PartsInOrder::fail(std::exception_ptr e) {
    failed_ = true;
    for (const std::unique_ptr<Part>& p : running_)
        if (p->thread.joinable()) p->thread.join();
    running_.clear();
    std::rethrow_exception(e);
}

void run_parts(int parts, const std::function<void(int)>& fn) {
    std::vector<std::exception_ptr> failed(static_cast<std::size_t>(std::max(parts, 0)));
    PartsInOrder work(parts > 1 ? std::min(parts, part_threads()) : 0);
    for (int p = 0; p < parts; ++p) {
        work.add(
            [&, p](int) {
                try {
                    fn(p);
                } catch (...) {
                    failed[static_cast<std::size_t>(p)] = std::current_exception();
                }
            },
            nullptr);
    }
    work.finish();
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
}

} // namespace pf
