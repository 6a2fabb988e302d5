// Block pool for the records and texts of one sentence: blocks are kept and
// rewound between sentences, freed only with the pool.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace CaboCha {

template <class T>
class FreeList {
public:
    explicit FreeList(std::size_t blockSize) : defaultSize_(blockSize) {}
    virtual ~FreeList() = default;
    FreeList(const FreeList&) = delete;
    FreeList& operator=(const FreeList&) = delete;

    // A block serves n when used + n stays strictly below its size, so its
    // last element is never handed out.
    T* Alloc(std::size_t n) {
        while (index_ < blocks_.size()) {
            auto& block = blocks_[index_];
            if (used_ + n < block.first) {
                T* p = block.second.get() + used_;
                used_ += n;
                return p;
            }
            ++index_;
            used_ = 0;
        }
        const std::size_t size = std::max(n, defaultSize_);
        blocks_.emplace_back(size, std::make_unique<T[]>(size));
        index_ = blocks_.size() - 1;
        used_ = n;
        return blocks_.back().second.get();
    }

    void Rewind() noexcept {
        index_ = 0;
        used_ = 0;
    }

    std::size_t BlockCount() const noexcept { return blocks_.size(); }

private:
    std::vector<std::pair<std::size_t, std::unique_ptr<T[]>>> blocks_;
    std::size_t index_ = 0;
    std::size_t used_ = 0;
    std::size_t defaultSize_;
};

}  // namespace CaboCha
