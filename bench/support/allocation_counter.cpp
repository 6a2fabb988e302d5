#include "bench/support/allocation_counter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> allocations{0};
std::atomic<std::uint64_t> live{0};
std::atomic<std::uint64_t> peak{0};

// Each block carries its size in front, so that a delete knows what it frees.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    void* block = std::malloc(kHeader + (size == 0 ? 1 : size));
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    const std::uint64_t now = live.fetch_add(size, std::memory_order_relaxed) + size;
    std::uint64_t seen = peak.load(std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
    return static_cast<char*>(block) + kHeader;
}

void Release(void* p) noexcept {
    if (p == nullptr) return;
    void* block = static_cast<char*>(p) - kHeader;
    live.fetch_sub(*static_cast<std::size_t*>(block), std::memory_order_relaxed);
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace orvane2::bench {

std::uint64_t AllocationCount() noexcept { return allocations.load(std::memory_order_relaxed); }
std::uint64_t LiveBytes() noexcept { return live.load(std::memory_order_relaxed); }
std::uint64_t PeakBytes() noexcept { return peak.load(std::memory_order_relaxed); }
void ResetPeakBytes() noexcept {
    peak.store(live.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

}  // namespace orvane2::bench
