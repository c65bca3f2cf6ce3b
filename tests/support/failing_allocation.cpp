#include "support/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace pelmora::test {

namespace {

thread_local std::size_t t_failFrom = 0;    // this thread's, zero when off
std::atomic<std::size_t> g_failExactly{0};  // any thread's, zero when off or spent

// Whether the allocation of `size` bytes is the one to fail; it then disarms.
bool failsNow(std::size_t size) {
    if (t_failFrom != 0 && size >= t_failFrom) {
        t_failFrom = 0;
        return true;
    }
    std::size_t armed = size;
    return size != 0 && g_failExactly.compare_exchange_strong(armed, 0);
}

}  // namespace

FailLargeAllocations::FailLargeAllocations(std::size_t bytes) {
    t_failFrom = bytes;
}

FailLargeAllocations::~FailLargeAllocations() {
    t_failFrom = 0;
}

FailAllocationOfSize::FailAllocationOfSize(std::size_t bytes) {
    g_failExactly = bytes;
}

FailAllocationOfSize::~FailAllocationOfSize() {
    g_failExactly = 0;
}

bool FailAllocationOfSize::failed() const {
    return g_failExactly == 0;
}

}  // namespace pelmora::test

// Every allocation of the program comes here.
void* operator new(std::size_t size) {
    if (pelmora::test::failsNow(size)) {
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

// The standard library's own no-throw allocations (a stable sort's buffer) must come from
// the same heap as the deletes above.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}

void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
