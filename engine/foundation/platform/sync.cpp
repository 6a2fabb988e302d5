#include "engine/foundation/platform/sync.h"

namespace orvane2::platform {

RecursiveMutex::RecursiveMutex() noexcept {
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0) return;
    if (pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) == 0)
        valid_ = pthread_mutex_init(&mutex_, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
}

RecursiveMutex::~RecursiveMutex() {
    if (valid_) pthread_mutex_destroy(&mutex_);
}

bool RecursiveMutex::Lock() noexcept {
    if (!valid_ || pthread_mutex_lock(&mutex_) != 0) return false;
    ++depth_;
    owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    return true;
}

bool RecursiveMutex::Unlock() noexcept {
    if (!valid_ || !IsHeldByCaller()) return false;
    if (--depth_ == 0) owner_.store(std::thread::id(), std::memory_order_relaxed);
    if (pthread_mutex_unlock(&mutex_) == 0) return true;
    // Unreachable for a recursive lock held by the caller; restore the books.
    if (depth_++ == 0) owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    return false;
}

bool RecursiveMutex::IsHeldByCaller() const noexcept {
    return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

bool RecursiveMutex::IsHeldOnceByCaller() const noexcept {
    // depth_ may only be read by the owner, so test ownership first.
    return IsHeldByCaller() && depth_ == 1;
}

void WaitList::Enter(Waiter& waiter) noexcept {
    std::lock_guard<std::mutex> hold(mutex_);
    waiter.next = nullptr;
    waiter.woken = false;
    if (tail_ != nullptr)
        tail_->next = &waiter;
    else
        head_ = &waiter;
    tail_ = &waiter;
    ++count_;
}

void WaitList::Wait(Waiter& waiter) noexcept {
    std::unique_lock<std::mutex> hold(mutex_);
    waiter.woken_signal.wait(hold, [&] { return waiter.woken; });
}

std::size_t WaitList::WakeAll() noexcept {
    std::lock_guard<std::mutex> hold(mutex_);
    const std::size_t woken = count_;
    // Notified under the lock: a waiter cannot leave Wait (and destroy its
    // record) before we are done with it.
    for (Waiter* waiter = head_; waiter != nullptr;) {
        Waiter* next = waiter->next;
        waiter->woken = true;
        waiter->woken_signal.notify_one();
        waiter = next;
    }
    head_ = tail_ = nullptr;
    count_ = 0;
    return woken;
}

std::size_t WaitList::WakeOne() noexcept {
    std::lock_guard<std::mutex> hold(mutex_);
    Waiter* waiter = head_;
    if (waiter == nullptr) return 0;
    head_ = waiter->next;
    if (head_ == nullptr) tail_ = nullptr;
    --count_;
    waiter->woken = true;
    waiter->woken_signal.notify_one();
    return 1;
}

std::size_t WaitList::GetWaitingCount() const noexcept {
    std::lock_guard<std::mutex> hold(mutex_);
    return count_;
}

}  // namespace orvane2::platform
