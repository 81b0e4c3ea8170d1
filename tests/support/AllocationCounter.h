#pragma once
// Counts heap allocations made through operator new on this thread while a counter is alive, so a test can say
// "this steady frame allocates nothing". The test binary's replacement of operator new lives in
// AllocationCounter.cpp; it only counts, it allocates as usual.
#include <cstddef>

namespace glamora::test {

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;
    std::size_t count() const;
};

}  // namespace glamora::test
