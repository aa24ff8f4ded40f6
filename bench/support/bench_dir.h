// Where the benchmarks write their files: $QM_BENCH_DIR, or /tmp when it
// is not set, so that a run can measure the disk it is pointed at.
#pragma once

#include <cstdlib>

namespace qmbench {

inline const char* BenchBase() {
    const char* base = std::getenv("QM_BENCH_DIR");
    return base ? base : "/tmp";
}

} // namespace qmbench
