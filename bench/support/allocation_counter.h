// Heap allocations of the whole benchmark process, for figures such as
// "allocations per chunk". A benchmark that reads it lists
// allocation_counter.cpp among its sources; that file replaces the global
// operator new.
#pragma once

#include <cstdint>

namespace orvane2::bench {

std::uint64_t AllocationCount() noexcept;

}  // namespace orvane2::bench
