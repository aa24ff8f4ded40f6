#include "os/big_alloc.h"

#include <sys/mman.h>

namespace pf {

namespace {
constexpr std::size_t kBig = std::size_t{2} << 20; // one huge page
} // namespace

void* big_allocate(std::size_t bytes) {
    if (bytes < kBig) return ::operator new(bytes);
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    ::madvise(p, bytes, MADV_HUGEPAGE); // a hint: without huge pages it is memory as any
    return p;
}

void big_free(void* p, std::size_t bytes) {
    if (!p) return;
    if (bytes < kBig)
        ::operator delete(p);
    else
        ::munmap(p, bytes);
}

} // namespace pf
