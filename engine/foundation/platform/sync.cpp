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

bool Semaphore::Release(std::int64_t count) noexcept {
    if (count <= 0) return false;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        if (count > maximum_ - count_) return false;
        count_ += count;
    }
    if (count == 1)
        available_.notify_one();
    else
        available_.notify_all();
    return true;
}

void Semaphore::Acquire() noexcept {
    std::unique_lock<std::mutex> hold(mutex_);
    available_.wait(hold, [this] { return count_ > 0; });
    --count_;
}

std::int64_t Semaphore::GetCount() const noexcept {
    std::lock_guard<std::mutex> hold(mutex_);
    return count_;
}

}  // namespace orvane2::platform
