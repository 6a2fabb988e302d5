// Reads the bytes as double-array units and checks the feature index built
// from them against the array itself: every listed key is found by the
// array with the same id, every key the array finds is listed, probes made
// of the input's bytes get the same answer from both, and an array the
// index refuses comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/crf/double_array.h"
#include "common/crf/feature_index.h"

namespace {

// Every key the array finds, by trying all 257 units after each state; a
// state met twice stops the listing (the index refuses such arrays).
bool list_by_probing(const crf::DoubleArray& trie, std::map<std::string, std::int64_t>& keys) {
    const std::vector<crf::DoubleArray::Unit>& u = trie.units();
    const std::int64_t n = static_cast<std::int64_t>(u.size());
    std::map<std::int64_t, bool> seen;
    std::vector<std::pair<std::int64_t, std::string>> stack = {{trie.root(), ""}};
    while (!stack.empty()) {
        auto [s, key] = stack.back();
        stack.pop_back();
        if (s < -256 || s >= n) continue;
        if (seen[s]) return false;
        seen[s] = true;
        if (trie.value(s) >= 0) keys[key] = trie.value(s);
        for (int c = 0; c < 256; ++c) {
            const std::int64_t t = s + c + 1;
            if (t < 0 || t >= n || u[static_cast<std::size_t>(t)].check != static_cast<std::uint32_t>(s)) continue;
            stack.emplace_back(u[static_cast<std::size_t>(t)].base, key + static_cast<char>(c));
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t count = std::min<std::size_t>(size / 8, 4096);
    std::vector<crf::DoubleArray::Unit> units(count);
    if (count > 0) std::memcpy(units.data(), data, count * 8);
    const crf::DoubleArray trie(units);
    std::vector<crf::DoubleArray::Unit> work = units;
    const std::optional<crf::FeatureIndex> index = crf::FeatureIndex::from_units(work);
    // Refused, the units must be back as they were, bit for bit.
    if (!index && (work.size() != units.size() ||
                   (count > 0 && std::memcmp(work.data(), units.data(), count * 8) != 0)))
        std::abort();
    std::map<std::string, std::int64_t> expected;
    const bool tree = list_by_probing(trie, expected);
    if (!index) {
        if (tree) std::abort();  // a plain tree must never be refused
        return 0;
    }
    if (!tree) std::abort();
    std::map<std::string, std::int64_t> got;
    index->for_each([&](std::string_view key, std::uint32_t id) {
        if (trie.find(key) != id) std::abort();
        got[std::string(key)] = id;
    });
    if (got != expected) std::abort();
    const std::string tail(reinterpret_cast<const char*>(data) + count * 8, size - count * 8);
    for (std::size_t k = 0; k <= tail.size(); ++k) {
        const std::string probe = tail.substr(0, k);
        if (index->find(probe) != trie.find(probe)) std::abort();
    }
    return 0;
}
