// Lock and semaphore primitives of the platform layer. The engine's own lock
// classes (mutex.h, thread_condition.h) are built on these and add the
// engine's error texts; nothing else should use them directly.
#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace orvane2::platform {

// A lock that its owner may take again (as the kernel locks the engine was
// first written against are). Every call reports failure by its result
// instead of throwing, so that callers can attach their own texts.
class RecursiveMutex {
public:
    RecursiveMutex() noexcept;
    ~RecursiveMutex();
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;

    // False when the lock could not be created; no other call may then be made.
    bool IsValid() const noexcept { return valid_; }

    bool Lock() noexcept;
    // Fails when the calling thread does not hold the lock.
    bool Unlock() noexcept;
    // True when the calling thread holds the lock exactly once: the only
    // state in which a condition wait can hand the lock over safely.
    bool IsHeldOnceByCaller() const noexcept;
    bool IsHeldByCaller() const noexcept;

private:
    pthread_mutex_t mutex_;
    bool valid_ = false;
    std::atomic<std::thread::id> owner_{};
    std::uint32_t depth_ = 0;  // written only by the owner
};

// Counting semaphore. Release adds to the count, Acquire takes one, waiting
// while the count is 0.
class Semaphore {
public:
    explicit Semaphore(std::int64_t maximum) noexcept : maximum_(maximum) {}
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Adds `count` (> 0); false, with nothing added, when that would pass the maximum.
    bool Release(std::int64_t count) noexcept;
    void Acquire() noexcept;
    std::int64_t GetCount() const noexcept;

private:
    mutable std::mutex mutex_;
    std::condition_variable available_;
    std::int64_t count_ = 0;
    const std::int64_t maximum_;
};

}  // namespace orvane2::platform
