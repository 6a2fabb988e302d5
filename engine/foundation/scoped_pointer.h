// Owning-pointer and deleter templates. A ScopedPointer owns one object,
// a ScopedArrayPointer one array-new block; PointerAccessor is their common
// non-owning access face.
#pragma once

#include <cstddef>

namespace orvane2 {

template <typename T>
class PointerAccessor {
public:
    virtual ~PointerAccessor() = default;

    T* Get() const noexcept { return pointer_; }
    T* operator->() const noexcept { return pointer_; }
    T& operator*() const noexcept { return *pointer_; }
    bool IsNull() const noexcept { return pointer_ == nullptr; }
    explicit operator bool() const noexcept { return pointer_ != nullptr; }

protected:
    explicit PointerAccessor(T* pointer = nullptr) noexcept : pointer_(pointer) {}
    PointerAccessor(const PointerAccessor&) = delete;
    PointerAccessor& operator=(const PointerAccessor&) = delete;

    T* pointer_;
};

template <typename T>
class ScopedPointer : public PointerAccessor<T> {
public:
    explicit ScopedPointer(T* pointer = nullptr) noexcept : PointerAccessor<T>(pointer) {}
    ScopedPointer(ScopedPointer&& other) noexcept : PointerAccessor<T>(other.Release()) {}
    ScopedPointer& operator=(ScopedPointer&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    ~ScopedPointer() override { delete this->pointer_; }

    // Gives up ownership without deleting.
    T* Release() noexcept {
        T* held = this->pointer_;
        this->pointer_ = nullptr;
        return held;
    }
    // Deletes the held object and takes the new one.
    void Reset(T* pointer = nullptr) noexcept {
        T* old = this->pointer_;
        this->pointer_ = pointer;
        delete old;
    }
};

template <typename T>
class ScopedArrayPointer : public PointerAccessor<T> {
public:
    explicit ScopedArrayPointer(T* array = nullptr) noexcept : PointerAccessor<T>(array) {}
    ~ScopedArrayPointer() override { delete[] this->pointer_; }

    T* Release() noexcept {
        T* held = this->pointer_;
        this->pointer_ = nullptr;
        return held;
    }
    void Reset(T* array = nullptr) noexcept {
        T* old = this->pointer_;
        this->pointer_ = array;
        delete[] old;
    }
    T& operator[](std::size_t index) const noexcept { return this->pointer_[index]; }
};

// Disposal policy for objects held by containers.
template <typename T>
class IDeleter {
public:
    virtual ~IDeleter() = default;
    virtual void Delete(T* pointer) = 0;
};

template <typename T>
class Deleter : public IDeleter<T> {
public:
    void Delete(T* pointer) override { delete pointer; }
};

template <typename T>
class ArrayDeleter : public IDeleter<T> {
public:
    void Delete(T* pointer) override { delete[] pointer; }
};

}  // namespace orvane2
