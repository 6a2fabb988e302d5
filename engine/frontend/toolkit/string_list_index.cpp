/*
 * Finds a string's index by hashing its bytes and probing slots that hold nothing but 32-bit list
 * indices, so every comparison reads the text from the borrowed list. Build and Insert add entries
 * through Place, and Find stops at the first free slot. That works because entries are never
 * removed one by one and a quarter of the slots stays free.
 */
#include "engine/frontend/toolkit/string_list_index.h"

#include <limits>

#include "engine/frontend/toolkit/streamable_string_list.h"

namespace orvane2 {
namespace {

std::uint64_t HashOf(std::string_view key) noexcept {
    // FNV-1a, then a final mix so that the low bits that pick a slot depend
    // on every byte.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : key) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 0x100000001b3ull;
    }
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return hash;
}

// At most three quarters full: a successful lookup then takes about two
// probes, and a vocabulary costs 4 to 8 bytes a string.
bool Fits(std::uint64_t count, std::uint64_t slots) { return count <= slots / 4 * 3; }

// Doubling from 16 keeps the size a power of two, which the masks in Place and Find need. 12
// strings fit in 16 slots (16 / 4 * 3 = 12); 13 ask for 32.
std::uint64_t SlotsFor(std::uint64_t count) {
    std::uint64_t slots = 16;
    while (!Fits(count, slots)) slots *= 2;
    return slots;
}

}  // namespace

void StringListIndex::Clear() noexcept {
    slots_.clear();
    slots_.shrink_to_fit();
    used_ = 0;
}

// Needs a free slot, or the probe would never end, and does not look for an equal key; callers
// must see to both.
void StringListIndex::Place(std::string_view key, std::uint32_t index) noexcept {
    const std::uint64_t mask = slots_.size() - 1;
    std::uint64_t slot = HashOf(key) & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = index;
}

void StringListIndex::Grow(const StreamableStringList& strings, std::uint64_t slot_count) {
    const std::vector<std::uint32_t> old = std::move(slots_);
    slots_.assign(static_cast<std::size_t>(slot_count), 0);
    // Every string is hashed again, since a wider mask can send it to another slot.
    for (const std::uint32_t index : old) {
        if (index != 0) Place(strings.GetString(index), index);
    }
}

bool StringListIndex::Build(const StreamableStringList& strings) {
    Clear();
    const std::uint64_t count = strings.GetCount();
    if (count < 2 || count - 1 > std::numeric_limits<std::uint32_t>::max()) return false;
    slots_.assign(static_cast<std::size_t>(SlotsFor(count - 1)), 0);
    for (std::uint64_t i = 1; i < count; ++i) {
        const std::string_view key = strings.GetString(i);
        // Find sees just the strings placed so far, so a hit means a repeat. An empty string is
        // refused because Find answers 0 for it.
        if (key.empty() || Find(strings, key) != 0) {
            Clear();
            return false;
        }
        Place(key, static_cast<std::uint32_t>(i));
        ++used_;
    }
    return true;
}

std::uint64_t StringListIndex::Find(const StreamableStringList& strings, std::string_view key) const {
    if (slots_.empty() || key.empty()) return 0;
    const std::uint64_t mask = slots_.size() - 1;
    for (std::uint64_t slot = HashOf(key) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t index = slots_[slot];
        if (index == 0) return 0;
        if (std::string_view(strings.GetString(index)) == key) return index;
    }
}

bool StringListIndex::Insert(const StreamableStringList& strings, std::uint64_t index) {
    if (index == 0 || index > std::numeric_limits<std::uint32_t>::max()) return false;
    // Counts the new string in advance, so there is room before Place probes.
    if (slots_.empty() || !Fits(used_ + 1, slots_.size())) Grow(strings, SlotsFor(used_ + 1));
    Place(strings.GetString(index), static_cast<std::uint32_t>(index));
    ++used_;
    return true;
}

}  // namespace orvane2
