// Work on a long list spread over a few threads, each taking its own part:
// reading a scenario's units, writing its lines, building the map's index.
// A part that throws never ends the program: what it threw reaches the
// caller, once no thread works for the caller any more.
#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <memory>

namespace pf {

// Threads such work takes at most: the processors this process may run on.
int part_threads();

// Parts made on threads and taken in order on the calling thread: the form
// of a reader that sorts one batch while it reads the next, or of a writer
// that formats the next lines while it writes these.
//
// make(slot) runs on a thread of its own; take(slot) runs on the calling
// thread once that make has ended and every earlier part has been taken.
// At most `threads` makes run at once (0: each part is made and taken at
// once on the calling thread). A part is given a slot, 0 to slots() - 1,
// that no other part holds from the start of its make to the end of its
// take: the caller keeps that many rooms for results and reuses them. A part
// whose thread cannot be started is made here, after the parts before it
// have been taken.
//
// When a make or a take throws, the threads still making parts are waited
// for, no later part is taken, and the exception is rethrown from the add()
// or finish() that took the failed part; later calls do nothing.
class PartsInOrder {
public:
    explicit PartsInOrder(int threads = part_threads());
    ~PartsInOrder(); // waits for the makes still running; takes nothing
    PartsInOrder(const PartsInOrder&) = delete;
    PartsInOrder& operator=(const PartsInOrder&) = delete;

    int slots() const { return threads_ + 1; }
    // Adds the next part. With `threads` parts being made, waits for the
    // oldest, starts this one, then takes the oldest.
    void add(std::function<void(int slot)> make, std::function<void(int slot)> take);
    // Takes every part added so far.
    void finish();

private:
    struct Part;
    void take_oldest();
    void fail(std::exception_ptr e);

    int threads_;
    std::deque<std::unique_ptr<Part>> running_; // oldest first
    std::deque<int> free_slots_;
    bool failed_ = false;
};

// Calls fn(0) to fn(parts - 1), each on a thread of its own, at most
// part_threads() at once (a single part runs on the calling thread). Every
// part runs; returns once all have ended, rethrowing what the first failed
// part threw.
void run_parts(int parts, const std::function<void(int)>& fn);

} // namespace pf
