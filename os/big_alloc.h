// An allocator for large tables that are made at once and dropped at once
// (the checker's): a block of 2 MB or more is mapped on its own and asked
// to be backed by huge pages, and unmapped when freed. Its memory goes back
// to the system at once, with no trim of the heap, and a table made again
// takes 512 times fewer page faults. Smaller blocks come from the heap.
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <vector>

namespace pf {

void* big_allocate(std::size_t bytes); // throws std::bad_alloc
void big_free(void* p, std::size_t bytes);

template <class T>
struct BigAlloc {
    using value_type = T;
    BigAlloc() = default;
    template <class U>
    BigAlloc(const BigAlloc<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(big_allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { big_free(p, n * sizeof(T)); }
    template <class U>
    friend bool operator==(const BigAlloc&, const BigAlloc<U>&) { return true; }
};

template <class T>
using BigVector = std::vector<T, BigAlloc<T>>;
using BigString = std::basic_string<char, std::char_traits<char>, BigAlloc<char>>;

} // namespace pf
