#include "engine/foundation/thread_condition.h"

#include <stdexcept>

namespace orvane2 {
namespace {

constexpr const char* kWaitFailure = "ThreadCondition::wait() failed to SignalObjectAndWait()";

}  // namespace

void ThreadCondition::wait(ThreadMutex& mutex) {
    // Handing over a lock held twice would leave it held while we sleep, and
    // the signalling thread could never get in.
    if (!mutex.mutex_.IsHeldOnceByCaller()) throw std::runtime_error(kWaitFailure);
    // Entering the list before the mutex is released is what makes
    // release-then-sleep safe: a signal given under the mutex after our
    // caller's last test finds us listed.
    platform::WaitList::Waiter self;
    waiters_.Enter(self);
    if (!mutex.mutex_.Unlock()) {
        // Cannot happen after the ownership test; leave the list if it does.
        waiters_.WakeAll();
        throw std::runtime_error(kWaitFailure);
    }
    waiters_.Wait(self);
    mutex.Lock();
}

void ThreadCondition::signal() { waiters_.WakeAll(); }

void ThreadCondition::SignalOne() { waiters_.WakeOne(); }

}  // namespace orvane2
