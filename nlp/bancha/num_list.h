// Item records and owning lists of the number rule sets. Lists keep their
// items in insertion order, which is the order of the rule file.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fe_bancha::bancha {

// One CP932 text item.
class CNumStr {
public:
    CNumStr() = default;
    explicit CNumStr(std::string text) : text(std::move(text)) {}
    virtual ~CNumStr() = default;
    CNumStr(const CNumStr&) = default;
    CNumStr& operator=(const CNumStr&) = default;

    std::string text;
};

// Owns copies of the items added to it.
template <typename T>
class CNumTypeList {
public:
    CNumTypeList() = default;
    virtual ~CNumTypeList() = default;
    CNumTypeList(const CNumTypeList& other) { CopyFrom(other); }
    CNumTypeList& operator=(const CNumTypeList& other) {
        if (this != &other) {
            RemoveAll();
            CopyFrom(other);
        }
        return *this;
    }

    void AddTail(const T& item) { items_.push_back(std::make_unique<T>(item)); }
    void RemoveAll() noexcept { items_.clear(); }
    int count() const noexcept { return static_cast<int>(items_.size()); }
    bool empty() const noexcept { return items_.empty(); }
    // Null outside 0..count-1.
    const T* At(int i) const noexcept {
        return i >= 0 && i < count() ? items_[static_cast<std::size_t>(i)].get() : nullptr;
    }
    const T* Head() const noexcept { return At(0); }

    template <typename F>
    void ForEach(F&& f) const {
        for (const auto& p : items_) f(*p);
    }

private:
    void CopyFrom(const CNumTypeList& other) {
        for (const auto& p : other.items_) AddTail(*p);
    }
    std::vector<std::unique_ptr<T>> items_;
};

// True when `b` starts a two-byte CP932 character.
inline bool IsCp932Lead(unsigned char b) noexcept { return (b >= 0x81 && b <= 0x9F) || b >= 0xE0; }

// First offset at or after `from`, on a character start, where `pattern`
// occurs over its full length; -1 when none. An empty pattern matches at
// the first character start at or after `from`.
long FindText(const std::string& text, const std::string& pattern, std::size_t from) noexcept;

}  // namespace fe_bancha::bancha
