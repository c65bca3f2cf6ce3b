#include "failing_allocation.h"

#include <cstdlib>
#include <new>

namespace pelmora::test {

thread_local std::size_t t_failFrom = 0;

FailLargeAllocations::FailLargeAllocations(std::size_t bytes) {
    t_failFrom = bytes;
}

FailLargeAllocations::~FailLargeAllocations() {
    t_failFrom = 0;
}

}  // namespace pelmora::test

// Every allocation of this test program comes here; while a FailLargeAllocations lives,
// one of at least its size fails as when memory runs out.
void* operator new(std::size_t size) {
    if (pelmora::test::t_failFrom != 0 && size >= pelmora::test::t_failFrom) {
        pelmora::test::t_failFrom = 0;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}

void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
