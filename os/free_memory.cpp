#include "os/free_memory.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pf {

void release_free_memory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void share_one_heap() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace pf
