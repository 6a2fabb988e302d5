// A condition that threads wait on under a ThreadMutex, built on a counting
// semaphore and a count of the threads now waiting.
//
// signal() releases every thread counted as waiting. A thread that is still
// counted when a second signal comes is released twice, so a later waiter
// may return at once: wait() can return without the awaited change, and every
// caller re-tests its own state in a loop (the predicate form does that).
#pragma once

#include <cstdint>

#include "engine/foundation/mutex.h"
#include "engine/foundation/platform/sync.h"

namespace orvane2 {

class ThreadCondition {
public:
    // Throws std::runtime_error "ThreadCondition::ThreadCondition() failed to
    // CreateSemaphore()" or the CriticalSection creation text.
    ThreadCondition();
    virtual ~ThreadCondition() = default;
    ThreadCondition(const ThreadCondition&) = delete;
    ThreadCondition& operator=(const ThreadCondition&) = delete;

    // The caller holds `mutex` exactly once; returns holding it again. A
    // caller that does not (or holds it recursively) gets std::runtime_error
    // "ThreadCondition::wait() failed to SignalObjectAndWait()" and keeps
    // whatever it held.
    void wait(ThreadMutex& mutex);

    // Waits until `done()` is true, testing it under the mutex before the
    // first wait and after every wake-up.
    template <typename Predicate>
    void wait(ThreadMutex& mutex, Predicate done) {
        while (!done()) wait(mutex);
    }

    // Wakes every thread waiting at the moment of the call; no waiters, no
    // effect. Failure throws std::runtime_error
    // "ThreadCondition::signal() failed to ReleaseSemaphore()".
    void signal();

    // Wakes one waiting thread, if any (the task pool hands out one task per
    // wake-up). Same failure text as signal().
    void SignalOne();

private:
    platform::Semaphore semaphore_;
    std::int64_t waiting_ = 0;
    CriticalSection waiting_lock_;
};

// A ThreadMutex with the condition waited on under it.
class CondMutex : public IMutex {
public:
    CondMutex() = default;
    void Lock() override { mutex_.Lock(); }
    void Unlock() override { mutex_.Unlock(); }

    // The caller holds the lock (through Lock).
    void wait() { condition_.wait(mutex_); }
    template <typename Predicate>
    void wait(Predicate done) {
        condition_.wait(mutex_, done);
    }
    void signal() { condition_.signal(); }

private:
    ThreadMutex mutex_;
    ThreadCondition condition_;
};

}  // namespace orvane2
