#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace crf {

// The feature index of a model: a double-array trie mapping a feature string
// to its first weight index. The child for byte c sits at base + c + 1, the
// end marker at base + 0 with base -(id + 1); a child's check equals its
// parent's base. Every probe is bounds-checked, so a damaged array only
// makes keys go missing.
class DoubleArray {
public:
    struct Unit {
        std::int32_t base;
        std::uint32_t check;
    };

    // A walk position; kDead once a byte had no transition.
    using State = std::int64_t;
    static constexpr State kDead = INT64_MIN;

    DoubleArray() = default;
    explicit DoubleArray(std::vector<Unit> units) : units_(std::move(units)) {}

    bool empty() const { return units_.empty(); }
    std::size_t size() const { return units_.size(); }
    const std::vector<Unit>& units() const { return units_; }
    std::vector<Unit> take_units() && { return std::move(units_); }

    State root() const { return units_.empty() ? kDead : units_[0].base; }

    State walk(State s, std::string_view bytes) const {
        const std::int64_t n = static_cast<std::int64_t>(units_.size());
        for (char ch : bytes) {
            if (s == kDead) return kDead;
            const std::int64_t t = s + static_cast<unsigned char>(ch) + 1;
            if (t < 0 || t >= n || units_[t].check != static_cast<std::uint32_t>(s)) return kDead;
            s = units_[t].base;
        }
        return s;
    }

    // The id stored for the key ending at `s`, or -1.
    std::int64_t value(State s) const {
        if (s < 0 || s >= static_cast<std::int64_t>(units_.size())) return -1;
        const Unit& leaf = units_[s];
        if (leaf.check != static_cast<std::uint32_t>(s) || leaf.base >= 0) return -1;
        return -static_cast<std::int64_t>(leaf.base) - 1;
    }

    std::int64_t find(std::string_view key) const { return value(walk(root(), key)); }

private:
    std::vector<Unit> units_;
};

// Builds the array for unique, non-empty keys whose ids fit a signed 32-bit
// value, with enough unused units at the end that no probe of a present
// node runs past it. Throws crf::Error.
DoubleArray build_double_array(std::vector<std::pair<std::string, std::uint32_t>> keys);

}  // namespace crf
