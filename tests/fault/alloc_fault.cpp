/*
 * Replaces the global new and delete with malloc and free, and refuses large requests while an
 * AllocFault lives. Its constructor sets a size limit that allocate checks, and its destructor
 * clears it. The throwing forms turn a null into std::bad_alloc; the nothrow ones return it.
 */
#include "fault/alloc_fault.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace {

std::atomic<std::size_t> g_bytes{0}; // 0: not armed
std::thread::id g_armed_by;          // written before g_bytes is set
std::atomic<int> g_refused{0};

void* allocate(std::size_t n) {
    const std::size_t limit = g_bytes.load(std::memory_order_acquire);
    // The limit is tested first, as seeing it nonzero makes the arming thread's id visible here.
    // At a limit of 262144, another thread's request for 262143 bytes still passes.
    if (limit && n >= limit && std::this_thread::get_id() != g_armed_by) {
        g_refused.fetch_add(1);
        return nullptr;
    }
    // malloc(0) may return null, which allocate_or_throw would take for a failure.
    return std::malloc(n ? n : 1);
}

void* allocate_or_throw(std::size_t n) {
    if (void* p = allocate(n)) return p;
    throw std::bad_alloc();
}

} // namespace

namespace qmtest {

AllocFault::AllocFault(std::size_t bytes) {
    g_armed_by = std::this_thread::get_id();
    g_bytes.store(bytes, std::memory_order_release);
}

AllocFault::~AllocFault() { g_bytes.store(0, std::memory_order_release); }

int AllocFault::refused() { return g_refused.load(); }

} // namespace qmtest

// Every form but the aligned ones, which keep their own pair.
void* operator new(std::size_t n) { return allocate_or_throw(n); }
void* operator new[](std::size_t n) { return allocate_or_throw(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
// Pairs with the malloc in allocate; the sized forms ignore their size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
