// Memory that runs out on a thread of the work: while a fault is armed,
// every allocation of at least `bytes` made on a thread other than the one
// that armed it throws std::bad_alloc, as when memory runs out in a part of
// the work done on a thread. Built into the fault tests' program only: it
// replaces the global operator new there.
#pragma once

#include <cstddef>

namespace qmtest {

class AllocFault {
public:
    explicit AllocFault(std::size_t bytes);
    ~AllocFault();
    AllocFault(const AllocFault&) = delete;
    AllocFault& operator=(const AllocFault&) = delete;
    // Allocations refused so far.
    static int refused();
};

} // namespace qmtest
