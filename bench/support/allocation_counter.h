// Heap allocations of the whole benchmark process, for figures such as
// "allocations per chunk". A benchmark that reads it lists
// allocation_counter.cpp among its sources; that file replaces the global
// operator new.
#pragma once

#include <cstdint>

namespace orvane2::bench {

std::uint64_t AllocationCount() noexcept;
// Bytes of heap held through operator new now, and the most held since the
// last ResetPeakBytes.
std::uint64_t LiveBytes() noexcept;
std::uint64_t PeakBytes() noexcept;
void ResetPeakBytes() noexcept;

}  // namespace orvane2::bench
