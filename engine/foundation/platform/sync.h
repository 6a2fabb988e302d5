// Lock and wait primitives of the platform layer. The engine's own lock
// classes (mutex.h, thread_condition.h) are built on these and add the
// engine's error texts; nothing else should use them directly.
#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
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

// The threads waiting for one condition, in arrival order. A thread joins
// the list (Enter) while it still holds the caller's lock, and only the
// threads in the list when a wake call comes are woken by it: a thread that
// enters afterwards cannot take a wake-up meant for an earlier one.
class WaitList {
public:
    // One waiting thread; lives on that thread's stack for one wait.
    class Waiter {
    private:
        friend class WaitList;
        std::condition_variable woken_signal;
        Waiter* next = nullptr;
        bool woken = false;
    };

    WaitList() noexcept = default;
    WaitList(const WaitList&) = delete;
    WaitList& operator=(const WaitList&) = delete;

    void Enter(Waiter& waiter) noexcept;
    // Blocks until a wake call has picked `waiter`.
    void Wait(Waiter& waiter) noexcept;
    // Wakes every thread now in the list; returns how many.
    std::size_t WakeAll() noexcept;
    // Wakes the longest-waiting thread, if any; returns how many (0 or 1).
    std::size_t WakeOne() noexcept;
    std::size_t GetWaitingCount() const noexcept;

private:
    mutable std::mutex mutex_;
    Waiter* head_ = nullptr;
    Waiter* tail_ = nullptr;
    std::size_t count_ = 0;
};

}  // namespace orvane2::platform
