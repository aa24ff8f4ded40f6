#include "os/parts.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace pf {

int part_threads() {
    static const int n = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    return n;
}

void run_parts(int parts, const std::function<void(int)>& fn) {
    std::vector<std::exception_ptr> failed(static_cast<std::size_t>(std::max(parts, 0)));
    auto run = [&](int p) {
        try {
            fn(p);
        } catch (...) {
            failed[static_cast<std::size_t>(p)] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    for (int p = 1; p < parts; ++p) {
        try {
            threads.emplace_back(run, p);
        } catch (const std::system_error&) {
            run(p);
        }
    }
    if (parts > 0) run(0);
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
}

} // namespace pf
