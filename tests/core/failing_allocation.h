#pragma once

#include <cstddef>

namespace pelmora::test {

// While it lives, the next allocation of at least `bytes` bytes fails with
// std::bad_alloc, as when memory runs out; smaller ones go on working.
class FailLargeAllocations {
public:
    explicit FailLargeAllocations(std::size_t bytes);
    ~FailLargeAllocations();
    FailLargeAllocations(const FailLargeAllocations&) = delete;
    FailLargeAllocations& operator=(const FailLargeAllocations&) = delete;
};

}  // namespace pelmora::test
