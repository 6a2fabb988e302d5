#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/crf/double_array.h"

namespace crf {

// The feature strings of a model with their first weight index, held as the
// sorted keys front-coded in blocks: about a third of the double array a
// model file stores them in (the English syllable model's 11 MB array takes
// 3.4 MB), and found by a binary search over the blocks.
class FeatureIndex {
public:
    FeatureIndex() = default;

    // Every key the array finds, with its id. Nothing when the array is not
    // a tree from its root (two ways into one node, a way back to the root,
    // an endless walk): such an array finds keys no list can hold, so the
    // caller keeps the array itself.
    static std::optional<FeatureIndex> from_double_array(const DoubleArray& trie);
    // The same from the array's units, which serve as working store while
    // the index is built: after an index is returned they are spent; when
    // none is, they are put back as they were.
    static std::optional<FeatureIndex> from_units(std::vector<DoubleArray::Unit>& units);

    // The id of `key`, or -1.
    std::int64_t find(std::string_view key) const;

    std::size_t size() const { return ids_.size(); }
    // Calls f(key, id) for every key in byte order.
    template <typename F>
    void for_each(F&& f) const {
        std::string key;
        for (std::size_t b = 0; b < starts_.size(); ++b) {
            std::size_t at = starts_[b];
            const std::size_t end = b + 1 < starts_.size() ? starts_[b + 1] : bytes_.size();
            for (std::size_t k = b * kBlock; at < end; ++k) {
                next_key(at, k % kBlock == 0, key);
                f(std::string_view(key), ids_[k]);
            }
        }
    }

private:
    static constexpr std::size_t kBlock = 16;

    void append(std::string_view key, std::string_view previous, bool first_of_block);
    // Decodes the key at `at` over the previous key held in `key`.
    void next_key(std::size_t& at, bool first_of_block, std::string& key) const;
    std::size_t read_size(std::size_t& at) const;

    // Per block: its first key whole (length, bytes); then each key as the
    // count of bytes it shares with the one before, the count of the rest,
    // and the rest. Counts are base-128 varints.
    std::vector<char> bytes_;
    std::vector<std::uint32_t> starts_;  // offset of each block in bytes_
    std::vector<std::uint32_t> ids_;     // in key order
};

}  // namespace crf
