// A pointer shared by reference count whose copies and releases may race:
// the holder and each count block have their own lock, and a copy takes
// the two holders' locks in address order so that crossing copies cannot
// deadlock.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/foundation/mutex.h"

namespace orvane2 {

template <typename T>
class PointerAccessor {
public:
    virtual ~PointerAccessor() = default;
    T* get() const { return pointee_; }
    T* operator->() const { return pointee_; }

protected:
    T* pointee_ = nullptr;
};

template <typename T>
class AsyncAutoPointer : public PointerAccessor<T> {
public:
    AsyncAutoPointer() = default;
    ~AsyncAutoPointer() override { Release(); }
    AsyncAutoPointer(const AsyncAutoPointer&) = delete;

    void Reset(T* p) {
        MutexLocker lock(lock_);
        if (p == this->pointee_) return;
        ReleaseLocked();
        if (p != nullptr) {
            block_ = new CountBlock();
            MutexLocker block_lock(block_->lock);
            block_->count = 1;
        }
        this->pointee_ = p;
    }

    void Release() {
        MutexLocker lock(lock_);
        ReleaseLocked();
    }

    AsyncAutoPointer& operator=(const AsyncAutoPointer& other) {
        if (&other == this) return *this;
        CriticalSection& first = std::less<const void*>()(&lock_, &other.lock_) ? lock_ : other.lock_;
        CriticalSection& second = &first == &lock_ ? other.lock_ : lock_;
        MutexLocker l1(first);
        MutexLocker l2(second);
        if (this->pointee_ == other.pointee_) return *this;
        ReleaseLocked();
        if (other.block_ != nullptr) {
            MutexLocker block_lock(other.block_->lock);
            ++other.block_->count;
        }
        block_ = other.block_;
        this->pointee_ = other.pointee_;
        return *this;
    }

    // Number of shares of the pointee; 0 when empty.
    std::int64_t UseCount() const {
        MutexLocker lock(lock_);
        if (block_ == nullptr) return 0;
        MutexLocker block_lock(block_->lock);
        return block_->count;
    }

private:
    struct CountBlock {
        std::int64_t count = 0;
        CriticalSection lock;
    };

    void ReleaseLocked() {
        if (block_ == nullptr) {
            this->pointee_ = nullptr;
            return;
        }
        bool last = false;
        {
            MutexLocker block_lock(block_->lock);
            last = block_->count-- == 1;
        }
        if (last) {
            delete this->pointee_;
            delete block_;
        }
        this->pointee_ = nullptr;
        block_ = nullptr;
    }

    CountBlock* block_ = nullptr;
    mutable CriticalSection lock_;
};

}  // namespace orvane2
