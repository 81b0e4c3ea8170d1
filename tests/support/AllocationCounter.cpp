/*
 * Replaces global operator new and delete with malloc and free, and keeps a per-thread tally that
 * an AllocationCounter switches on for its lifetime.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool t_counting = false;
thread_local std::size_t t_count = 0;

void* allocate(std::size_t size) {
    if (t_counting) ++t_count;
    // malloc(0) may return null, which would pass for exhausted memory here, so an empty request
    // asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// The nothrow forms too (std::stable_sort's buffer uses them), so every delete frees what this file allocated.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (t_counting) ++t_count;
    return std::malloc(size ? size : 1);
}
// Forwards without counting, so one array request adds 1, not 2.
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace glamora::test {

AllocationCounter::AllocationCounter() {
    // The tally belongs to the thread, not the object, so keep one counter alive at a time: a
    // nested one restarts it.
    t_count = 0;
    t_counting = true;
}
AllocationCounter::~AllocationCounter() { t_counting = false; }
std::size_t AllocationCounter::count() const { return t_count; }

}  // namespace glamora::test
