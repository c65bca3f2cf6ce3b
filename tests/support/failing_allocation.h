#pragma once

#include <cstddef>

// A program that links this replaces the allocator with one that can be made to fail, as
// when memory runs out.
namespace pelmora::test {

// While it lives, the next allocation of at least `bytes` bytes on this thread fails
// with std::bad_alloc; smaller ones go on working.
class FailLargeAllocations {
public:
    explicit FailLargeAllocations(std::size_t bytes);
    ~FailLargeAllocations();
    FailLargeAllocations(const FailLargeAllocations&) = delete;
    FailLargeAllocations& operator=(const FailLargeAllocations&) = delete;
};

// While it lives, the first allocation of exactly `bytes` bytes, on any thread, fails
// with std::bad_alloc.
class FailAllocationOfSize {
public:
    explicit FailAllocationOfSize(std::size_t bytes);
    ~FailAllocationOfSize();
    FailAllocationOfSize(const FailAllocationOfSize&) = delete;
    FailAllocationOfSize& operator=(const FailAllocationOfSize&) = delete;

    // Whether that allocation came and failed.
    [[nodiscard]] bool failed() const;
};

}  // namespace pelmora::test
