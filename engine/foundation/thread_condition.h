// A condition that threads wait on under a ThreadMutex.
//
// signal() wakes exactly the threads waiting at the moment of the call, and
// SignalOne() the one that has waited longest. A thread that starts waiting
// after a signal is not woken by it, and cannot take the wake-up of a thread
// that was already waiting (which a bare counting semaphore would allow: two
// threads waiting for different things on one condition, as a worker and its
// callers do, could then both sleep for ever).
//
// Callers still re-test their own state in a loop after wait() returns, as
// another thread may have changed it again before the mutex was retaken; the
// predicate form does that.
#pragma once

#include "engine/foundation/mutex.h"
#include "engine/foundation/platform/sync.h"

namespace orvane2 {

class ThreadCondition {
public:
    ThreadCondition() = default;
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

    // Wakes every thread waiting at the moment of the call; with no waiters
    // it has no effect, now or later.
    void signal();

    // Wakes the longest-waiting thread, if any (the task pool hands out one
    // task per wake-up).
    void SignalOne();

private:
    platform::WaitList waiters_;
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
