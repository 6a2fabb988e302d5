#include "engine/foundation/thread_condition.h"

#include <stdexcept>

namespace orvane2 {
namespace {

constexpr std::int64_t kSemaphoreMaximum = 0x7fffffff;
constexpr const char* kSignalFailure = "ThreadCondition::signal() failed to ReleaseSemaphore()";

}  // namespace

ThreadCondition::ThreadCondition() : semaphore_(kSemaphoreMaximum) {}

void ThreadCondition::wait(ThreadMutex& mutex) {
    // Handing over a lock held twice would leave it held while we sleep, and
    // the signalling thread could never get in.
    if (!mutex.mutex_.IsHeldOnceByCaller())
        throw std::runtime_error("ThreadCondition::wait() failed to SignalObjectAndWait()");
    {
        MutexLocker hold(waiting_lock_);
        ++waiting_;
    }
    // Counting before the release is what makes release-then-wait safe: a
    // signal that comes in between still finds us counted and leaves a
    // release on the semaphore for us.
    if (!mutex.mutex_.Unlock()) {
        MutexLocker hold(waiting_lock_);
        --waiting_;
        throw std::runtime_error("ThreadCondition::wait() failed to SignalObjectAndWait()");
    }
    semaphore_.Acquire();
    {
        MutexLocker hold(waiting_lock_);
        --waiting_;
    }
    mutex.Lock();
}

void ThreadCondition::signal() {
    MutexLocker hold(waiting_lock_);
    if (waiting_ > 0 && !semaphore_.Release(waiting_)) throw std::runtime_error(kSignalFailure);
}

void ThreadCondition::SignalOne() {
    MutexLocker hold(waiting_lock_);
    if (waiting_ > 0 && !semaphore_.Release(1)) throw std::runtime_error(kSignalFailure);
}

}  // namespace orvane2
