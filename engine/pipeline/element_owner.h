// The objects a pipeline builder makes. Elements never own their sources, so
// a builder keeps every element it wires here and hands out raw pointers.
// Clear (and destruction) releases them newest first: an element always goes
// before the sources it reads from.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace orvane2 {

class ElementOwner {
public:
    ElementOwner() = default;
    ElementOwner(const ElementOwner&) = delete;
    ElementOwner& operator=(const ElementOwner&) = delete;
    ~ElementOwner() { Clear(); }

    template <typename T, typename... Args>
    T* Make(Args&&... args) {
        return Adopt(std::make_shared<T>(std::forward<Args>(args)...));
    }

    template <typename T>
    T* Adopt(std::shared_ptr<T> object) {
        T* raw = object.get();
        owned_.push_back(std::move(object));
        return raw;
    }

    void Clear() noexcept {
        while (!owned_.empty()) owned_.pop_back();
    }

private:
    std::vector<std::shared_ptr<void>> owned_;
};

}  // namespace orvane2
