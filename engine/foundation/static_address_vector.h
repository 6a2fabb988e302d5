// An indexable sequence whose elements never move once created: growth adds
// a new block instead of reallocating, so addresses handed out stay valid.
#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "engine/foundation/scoped_pointer.h"

namespace orvane2 {

template <typename T>
class StaticAddressVector {
public:
    StaticAddressVector() = default;
    StaticAddressVector(const StaticAddressVector&) = delete;
    StaticAddressVector& operator=(const StaticAddressVector&) = delete;
    virtual ~StaticAddressVector() {
        ArrayDeleter<T> deleter;
        for (T* block : blocks_) deleter.Delete(block);
    }

    std::size_t Size() const noexcept { return size_; }
    std::size_t size() const noexcept { return size_; }
    // Number of elements already allocated (slots beyond Size() included).
    std::size_t Capacity() const noexcept { return addresses_.size(); }
    bool Empty() const noexcept { return size_ == 0; }

    // Growing past the allocated slots adds one block of
    // max(n, 2 * slots, 16) - slots default-constructed elements.
    // Shrinking only lowers the size; the elements stay allocated.
    void Resize(std::size_t n) {
        const std::size_t slots = addresses_.size();
        if (n > slots) {
            const std::size_t target = std::max({n, 2 * slots, std::size_t{16}});
            const std::size_t added = target - slots;
            addresses_.reserve(target);
            blocks_.reserve(blocks_.size() + 1);
            ScopedArrayPointer<T> block(new T[added]);
            blocks_.push_back(block.Get());
            T* first = block.Release();
            for (std::size_t i = 0; i < added; ++i) addresses_.push_back(first + i);
        }
        size_ = n;
    }
    void resize(std::size_t n) { Resize(n); }

    T& operator[](std::size_t index) noexcept { return *addresses_[index]; }
    const T& operator[](std::size_t index) const noexcept { return *addresses_[index]; }
    T& At(std::size_t index) {
        if (index >= size_) throw std::out_of_range("invalid vector subscript");
        return *addresses_[index];
    }
    const T& At(std::size_t index) const {
        if (index >= size_) throw std::out_of_range("invalid vector subscript");
        return *addresses_[index];
    }

private:
    std::vector<T*> addresses_;
    std::vector<T*> blocks_;
    std::size_t size_ = 0;
};

}  // namespace orvane2
