// A binary trie over the bits of byte-string keys (most significant bit
// first) mapping each key to one value, held in four flat tables so that a
// stored trie loads with a few bulk reads:
//   node table  (u32 per byte node)  child-pair index in the bit table for
//                                    the first bit of the next byte; 0 = none
//   bit table   (u32 per bit node)   child-pair index: in the bit table for
//                                    bits 2-7, in the node table for bit 8;
//                                    entry 0 is a sentinel, never a child
//   flag table  (u8 per byte node)   1 when a key ends there
//   value table (V per byte node)    the value of that key
// A pair at index k holds the child for bit 0 at k and for bit 1 at k + 1.
//
// Stored form (little-endian): u32 N, u32 M, then, when N > 0, the node
// table (N x 4), the bit table (M x 4, only when M > 0), the flag table
// (N bytes) and the value table (N x sizeof(V)).
//
// A stored trie is outside data: FromStream grows its tables as bytes arrive
// and checks every child index against the table it points into; lookups
// check each index they follow. A damaged trie is refused, never read past.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/foundation/exceptions.h"
#include "engine/foundation/stream.h"

namespace orvane2 {

template <typename V>
class TrieTree : public IStreamable {
    static_assert(std::is_trivially_copyable_v<V>, "trie values are stored as raw bytes");

public:
    TrieTree() = default;

    // Looks a key up; stores its value through `value` (may be null).
    bool Get(const std::string& key, V* value) const { return Get(key.data(), key.size(), value); }
    bool Get(const void* key, std::size_t length, V* value) const;

    // Inserts a key; false (old value kept) when the key is already there.
    bool Add(const void* key, std::size_t length, const V& value);
    bool Add(const std::string& key, const V& value) { return Add(key.data(), key.size(), value); }

    void Clear() noexcept {
        nodes_.clear();
        bits_.clear();
        flags_.clear();
        values_.clear();
    }

    bool IsEmpty() const noexcept { return nodes_.empty(); }
    std::size_t GetNodeCount() const noexcept { return nodes_.size(); }
    std::size_t GetBitCount() const noexcept { return bits_.size(); }
    // Bytes held by the four tables (their lengths, not their capacities).
    std::size_t GetTableBytes() const noexcept {
        return nodes_.size() * 4 + bits_.size() * 4 + flags_.size() + values_.size() * sizeof(V);
    }

    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    static constexpr const char* kBrokenGet =
        "TrieTree::Get() Trie tree is broken. Index is over the length of index list.";
    // Entries read per step while loading, so a damaged count cannot make us
    // allocate far more than the stream really holds.
    static constexpr std::size_t kLoadChunk = 1u << 16;

    template <typename T>
    static void Grow(std::vector<T>& table, std::size_t needed) {
        if (table.capacity() < needed) table.reserve(std::max(table.capacity() * 2, needed));
        table.resize(needed);
    }
    // Appends a zeroed child pair to the byte-node tables; returns its index.
    std::uint32_t AddNodePair();
    std::uint32_t AddBitPair();

    template <typename T>
    static void ReadTable(IInputStream& stream, std::vector<T>& table, std::uint64_t count);
    bool IsConsistent() const noexcept;

    std::vector<std::uint32_t> nodes_;
    std::vector<std::uint32_t> bits_;
    std::vector<std::uint8_t> flags_;
    std::vector<V> values_;
};

template <typename V>
bool TrieTree<V>::Get(const void* key, std::size_t length, V* value) const {
    if (key == nullptr && length != 0) throw std::logic_error("TrieTree::Get() Pointer of key is nullptr.");
    if (nodes_.empty()) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(key);
    const std::size_t node_count = nodes_.size();
    const std::size_t bit_count = bits_.size();
    std::size_t node = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned c = bytes[i];
        std::uint32_t entry = nodes_[node];
        if (entry == 0) return false;
        std::size_t position = 0;
        for (int bit = 7; bit >= 0; --bit) {
            position = static_cast<std::size_t>(entry) + ((c >> bit) & 1u);
            if (bit == 0) break;
            if (position >= bit_count) throw std::logic_error(kBrokenGet);
            entry = bits_[position];
            if (entry == 0) return false;
        }
        if (position == 0) return false;
        if (position >= node_count) throw std::logic_error(kBrokenGet);
        node = position;
    }
    if (flags_[node] == 0) return false;
    if (value != nullptr) *value = values_[node];
    return true;
}

template <typename V>
std::uint32_t TrieTree<V>::AddNodePair() {
    const std::size_t index = nodes_.size();
    if (index + 2 > std::numeric_limits<std::uint32_t>::max())
        throw std::overflow_error("Failed to save trie tree. Trie tree is too large.");
    Grow(nodes_, index + 2);
    Grow(flags_, index + 2);
    Grow(values_, index + 2);
    return static_cast<std::uint32_t>(index);
}

template <typename V>
std::uint32_t TrieTree<V>::AddBitPair() {
    const std::size_t index = bits_.size();
    if (index + 2 > std::numeric_limits<std::uint32_t>::max())
        throw std::overflow_error("Failed to save trie tree. Trie tree is too large.");
    Grow(bits_, index + 2);
    return static_cast<std::uint32_t>(index);
}

template <typename V>
bool TrieTree<V>::Add(const void* key, std::size_t length, const V& value) {
    if (key == nullptr && length != 0) throw std::logic_error("TrieTree::Add() Pointer of key is nullptr.");
    if (nodes_.empty()) {
        nodes_.assign(1, 0);
        bits_.assign(1, 0);
        flags_.assign(1, 0);
        values_.assign(1, V{});
    }
    // A stored trie may come without a bit table; entry 0 must still be the
    // sentinel, or the first pair would get index 0 and read as "no child".
    if (bits_.empty()) bits_.assign(1, 0);
    const auto* bytes = static_cast<const std::uint8_t*>(key);
    std::size_t node = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned c = bytes[i];
        if (nodes_[node] == 0) {
            const std::uint32_t pair = AddBitPair();
            nodes_[node] = pair;
        }
        std::size_t position = static_cast<std::size_t>(nodes_[node]) + ((c >> 7) & 1u);
        if (position >= bits_.size()) throw std::logic_error(kBrokenGet);
        for (int bit = 6; bit >= 0; --bit) {
            if (bits_[position] == 0) {
                const std::uint32_t pair = bit == 0 ? AddNodePair() : AddBitPair();
                bits_[position] = pair;
            }
            position = static_cast<std::size_t>(bits_[position]) + ((c >> bit) & 1u);
            if (bit != 0 && position >= bits_.size()) throw std::logic_error(kBrokenGet);
        }
        if (position == 0 || position >= nodes_.size()) throw std::logic_error(kBrokenGet);
        node = position;
    }
    if (flags_[node] != 0) return false;
    flags_[node] = 1;
    values_[node] = value;
    return true;
}

template <typename V>
template <typename T>
void TrieTree<V>::ReadTable(IInputStream& stream, std::vector<T>& table, std::uint64_t count) {
    table.clear();
    while (table.size() < count) {
        const std::size_t done = table.size();
        const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(count - done, kLoadChunk));
        table.resize(done + step);
        ByteArrayReader(table.data() + done, step * sizeof(T)).FromStream(stream);
    }
}

template <typename V>
bool TrieTree<V>::IsConsistent() const noexcept {
    const std::size_t node_count = nodes_.size();
    const std::size_t bit_count = bits_.size();
    // A child pair must fit inside the table it points into. Bit-table
    // entries may point into either table (which one depends on the depth),
    // so they are bounded by the larger; lookups check the exact table.
    for (std::uint32_t entry : nodes_)
        if (entry != 0 && static_cast<std::size_t>(entry) + 1 >= bit_count) return false;
    const std::size_t larger = std::max(node_count, bit_count);
    for (std::uint32_t entry : bits_)
        if (entry != 0 && static_cast<std::size_t>(entry) + 1 >= larger) return false;
    return true;
}

template <typename V>
IInputStream& TrieTree<V>::FromStream(IInputStream& stream) {
    Clear();
    std::uint32_t node_count = 0;
    std::uint32_t bit_count = 0;
    stream.ReadValue(node_count).ReadValue(bit_count);
    if (node_count == 0) return stream;
    try {
        ReadTable(stream, nodes_, node_count);
        if (bit_count > 0) ReadTable(stream, bits_, bit_count);
        ReadTable(stream, flags_, node_count);
        ReadTable(stream, values_, node_count);
    } catch (...) {
        Clear();
        throw;
    }
    if (!IsConsistent()) {
        Clear();
        throw StreamException("TrieTree::FromStream() Trie tree is broken.");
    }
    return stream;
}

template <typename V>
IOutputStream& TrieTree<V>::ToStream(IOutputStream& stream) {
    constexpr std::size_t kLimit = std::numeric_limits<std::uint32_t>::max();
    if (nodes_.size() >= kLimit || bits_.size() >= kLimit)
        throw std::overflow_error("Failed to save trie tree. Trie tree is too large.");
    const auto node_count = static_cast<std::uint32_t>(nodes_.size());
    const auto bit_count = static_cast<std::uint32_t>(bits_.size());
    stream.WriteValue(node_count).WriteValue(bit_count);
    if (node_count == 0) return stream;
    ByteArrayWriter(nodes_.data(), nodes_.size() * 4).ToStream(stream);
    if (bit_count > 0) ByteArrayWriter(bits_.data(), bits_.size() * 4).ToStream(stream);
    ByteArrayWriter(flags_.data(), flags_.size()).ToStream(stream);
    ByteArrayWriter(values_.data(), values_.size() * sizeof(V)).ToStream(stream);
    return stream;
}

}  // namespace orvane2
