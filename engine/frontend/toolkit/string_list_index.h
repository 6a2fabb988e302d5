// A hash index from the strings of a StreamableStringList to their indices:
// open addressing over 32-bit slots. The list is borrowed on every call, never held.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace orvane2 {

class StreamableStringList;

class StringListIndex {
public:
    // Indexes strings 1.. of the list; false (and an empty index) when one
    // is empty, repeats another or the list is too long for 32-bit slots.
    bool Build(const StreamableStringList& strings);
    // The index of `key` among the indexed strings, or 0.
    std::uint64_t Find(const StreamableStringList& strings, std::string_view key) const;
    // Indexes string `index` of the list, which the index must not hold yet.
    // False when it would not fit a 32-bit slot.
    bool Insert(const StreamableStringList& strings, std::uint64_t index);
    void Clear() noexcept;

private:
    void Place(std::string_view key, std::uint32_t index) noexcept;
    void Grow(const StreamableStringList& strings, std::uint64_t slot_count);

    std::vector<std::uint32_t> slots_;  // 0: free; a power of two in size
    std::uint64_t used_ = 0;
};

}  // namespace orvane2
