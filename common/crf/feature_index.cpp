#include "common/crf/feature_index.h"

#include <algorithm>
#include <limits>

#include "common/crf/error.h"

namespace crf {
namespace {

void put_size(std::vector<char>& out, std::size_t n) {
    while (n >= 0x80) {
        out.push_back(static_cast<char>((n & 0x7F) | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<char>(n));
}

}  // namespace

std::size_t FeatureIndex::read_size(std::size_t& at) const {
    std::size_t n = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes_[at++]);
        n |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return n;
    }
}

void FeatureIndex::next_key(std::size_t& at, bool first_of_block, std::string& key) const {
    const std::size_t shared = first_of_block ? 0 : read_size(at);
    const std::size_t rest = read_size(at);
    key.resize(shared);
    key.append(bytes_.data() + at, rest);
    at += rest;
}

void FeatureIndex::append(std::string_view key, std::string_view previous, bool first_of_block) {
    if (first_of_block) {
        if (bytes_.size() > std::numeric_limits<std::uint32_t>::max()) throw Error("feature index too large");
        starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
        put_size(bytes_, key.size());
        bytes_.insert(bytes_.end(), key.begin(), key.end());
        return;
    }
    const std::size_t limit = std::min(key.size(), previous.size());
    std::size_t shared = 0;
    while (shared < limit && key[shared] == previous[shared]) ++shared;
    put_size(bytes_, shared);
    put_size(bytes_, key.size() - shared);
    bytes_.insert(bytes_.end(), key.begin() + static_cast<std::ptrdiff_t>(shared), key.end());
}

std::optional<FeatureIndex> FeatureIndex::from_double_array(const DoubleArray& trie) {
    std::vector<DoubleArray::Unit> units = trie.units();
    return from_units(units);
}

std::optional<FeatureIndex> FeatureIndex::from_units(std::vector<DoubleArray::Unit>& units) {
    FeatureIndex index;
    const std::int64_t n = static_cast<std::int64_t>(units.size());
    if (n == 0) return index;
    if (n > std::numeric_limits<std::int32_t>::max()) return std::nullopt;

    // A unit t answers a walk from state s when its check equals s (as the
    // walk compares them) and t - s is 0 (the end marker) to 256 (byte 255).
    // Such states lie in [-256, n); they are indexed from kLow. Each state's
    // units are chained in order: `first` holds the first one's offset, and
    // each unit's check field, once read, holds the next one (kEnd after
    // the last), so no second array as large as the trie is needed.
    constexpr std::int64_t kLow = -256;
    constexpr std::uint16_t kNone = 0xFFFF;
    constexpr std::uint32_t kEnd = 0xFFFFFFFF;
    const auto slot = [](std::int64_t s) { return static_cast<std::size_t>(s - kLow); };
    std::vector<std::uint16_t> first(static_cast<std::size_t>(n - kLow), kNone);
    std::size_t keys = 0;
    for (std::int64_t t = n - 1; t >= 0; --t) {
        DoubleArray::Unit& unit = units[static_cast<std::size_t>(t)];
        const std::uint32_t offset = static_cast<std::uint32_t>(t) - unit.check;
        if (offset > 256) continue;
        const std::int64_t s = t - offset;
        std::uint16_t& head = first[slot(s)];
        unit.check = head == kNone ? kEnd : static_cast<std::uint32_t>(s + head);
        head = static_cast<std::uint16_t>(offset);
        if (offset == 0 && unit.base < 0) ++keys;
    }
    // Puts every chained unit's check back: the array is as it was.
    const auto restore = [&] {
        for (std::int64_t s = kLow; s < n; ++s) {
            const std::uint16_t head = first[slot(s)];
            if (head == kNone) continue;
            for (std::uint32_t t = static_cast<std::uint32_t>(s + head); t != kEnd;) {
                DoubleArray::Unit& unit = units[t];
                t = unit.check;
                unit.check = static_cast<std::uint32_t>(s);
            }
        }
    };

    // Depth first in byte order, so keys come out sorted. A state reached
    // twice means the array is no tree (or has a loop): give up.
    std::vector<bool> seen(static_cast<std::size_t>(n - kLow), false);
    struct Frame {
        std::int64_t state;
        std::int64_t unit;  // the next unit to look at, or -1
        std::size_t depth;
    };
    std::vector<Frame> stack;
    std::string key;
    std::string previous;
    const auto enter = [&](std::int64_t s, std::size_t depth) {
        if (s < kLow || s >= n) return true;  // no unit answers it: a dead end
        if (seen[slot(s)]) return false;
        seen[slot(s)] = true;
        const std::uint16_t head = first[slot(s)];
        stack.push_back(Frame{s, head == kNone ? -1 : s + head, depth});
        return true;
    };
    if (keys > std::numeric_limits<std::uint32_t>::max()) {
        restore();
        return std::nullopt;
    }
    index.ids_.reserve(keys);
    if (!enter(units[0].base, 0)) {
        restore();
        return std::nullopt;
    }
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.unit < 0) {
            stack.pop_back();
            continue;
        }
        const std::int64_t t = frame.unit;
        const DoubleArray::Unit& unit = units[static_cast<std::size_t>(t)];
        frame.unit = unit.check == kEnd ? -1 : static_cast<std::int64_t>(unit.check);
        key.resize(frame.depth);
        if (t == frame.state) {
            // The end marker: a key when it holds an id.
            if (unit.base >= 0) continue;
            index.append(key, previous, index.ids_.size() % kBlock == 0);
            index.ids_.push_back(static_cast<std::uint32_t>(-static_cast<std::int64_t>(unit.base) - 1));
            previous = key;
            continue;
        }
        key.push_back(static_cast<char>(t - frame.state - 1));
        const std::size_t depth = frame.depth + 1;  // `frame` may move below
        if (!enter(unit.base, depth)) {
            restore();
            return std::nullopt;
        }
    }
    std::vector<std::uint16_t>().swap(first);
    std::vector<bool>().swap(seen);
    index.bytes_.shrink_to_fit();
    index.starts_.shrink_to_fit();
    index.ids_.shrink_to_fit();  // reserved for every end marker, reachable or not
    return index;
}

std::int64_t FeatureIndex::find(std::string_view key) const {
    if (starts_.empty()) return -1;
    // The last block whose first key is not above `key`.
    std::size_t lo = 0;
    std::size_t hi = starts_.size();
    std::string probe;
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        std::size_t at = starts_[mid];
        next_key(at, true, probe);
        if (std::string_view(probe) <= key) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    std::size_t at = starts_[lo];
    const std::size_t end = lo + 1 < starts_.size() ? starts_[lo + 1] : bytes_.size();
    for (std::size_t k = lo * kBlock; at < end; ++k) {
        next_key(at, k % kBlock == 0, probe);
        const int order = std::string_view(probe).compare(key);
        if (order == 0) return ids_[k];
        if (order > 0) return -1;
    }
    return -1;
}

}  // namespace crf
