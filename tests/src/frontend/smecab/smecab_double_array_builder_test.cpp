// The dictionary builder's double array: laid out exactly as a plain
// first-fit scan lays it out (so packages built before the placement was
// made fast stay byte for byte the same), and every key is found again in
// arrays large enough to need extended offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "src/frontend/smecab/smecab_dic_builder.h"
#include "src/frontend/smecab/smecab_dic_file.h"

namespace {

// The first-fit placement the builder used before: every node scans from
// the first free slot upwards.
struct ScanPlacer {
    // The vectors are held by reference and must outlive the placer. Keys must be distinct and
    // sorted by byte, because a range lo to hi stands for one subtree: keys sharing a prefix have
    // to lie together, the shortest first.
    const std::vector<std::string>& keys;
    const std::vector<std::uint32_t>& values;
    std::vector<std::uint32_t> units{};
    // usedBase is kept apart from used because a base whose node ends no key leaves its own slot
    // free. Two nodes must still not share a base: a lookup tells children apart by label alone,
    // so it could step into the other node's child.
    std::vector<bool> used{}, usedBase{};
    std::size_t firstFree = 1;

    void Grow(std::size_t n) {
        if (units.size() < n) {
            units.resize(n, 0);
            used.resize(n, false);
            usedBase.resize(n, false);
        }
    }
    // Slots past the end count as free and Grow adds them once they are taken, so FindBase cannot
    // run out of room.
    bool Free(std::size_t i) const { return i >= used.size() || !used[i]; }
    void Take(std::size_t i) {
        Grow(i + 1);
        used[i] = true;
        while (firstFree < used.size() && used[firstFree]) ++firstFree;
    }
    // For the keys in the range, which share their first depth bytes, this gathers the distinct
    // next bytes. Sorting puts equal bytes side by side, so comparing with the last label is
    // enough. For a, ab and abc at depth 1 the result is terminal with the single label b.
    void Children(std::size_t lo, std::size_t hi, std::size_t depth, std::vector<unsigned char>& labels,
                  bool& terminal) const {
        labels.clear();
        terminal = false;
        for (std::size_t i = lo; i < hi; ++i) {
            if (keys[i].size() == depth) {
                terminal = true;
                continue;
            }
            const auto c = static_cast<unsigned char>(keys[i][depth]);
            if (labels.empty() || labels.back() != c) labels.push_back(c);
        }
    }
    std::size_t FindBase(const std::vector<unsigned char>& labels, bool terminal) {
        const unsigned first = labels.empty() ? 0 : labels.front();
        for (std::size_t f = firstFree;; ++f) {
            if (!Free(f)) continue;
            // The base is chosen so that the first child lands on the free slot f, since base ^
            // first gives f again. With no labels first is 0 and the base is f itself, the slot
            // the value will take.
            const std::size_t base = f ^ first;
            if (base == 0 || (base < usedBase.size() && usedBase[base])) continue;
            if (terminal && !Free(base)) continue;
            bool ok = true;
            for (unsigned char c : labels)
                if ((base ^ c) == 0 || !Free(base ^ c)) ok = false;
            if (ok) return base;
        }
    }
    void Place(std::size_t lo, std::size_t hi, std::size_t depth, std::size_t base) {
        std::vector<unsigned char> labels;
        bool terminal = false;
        Children(lo, hi, depth, labels, terminal);
        Grow(base + 1);
        usedBase[base] = true;
        if (terminal) {
            Take(base);
            units[base] = 0x80000000u | values[lo];
        }
        // All child slots are claimed before any child is placed; otherwise a grandchild could be
        // given the slot of a sibling still to come.
        for (unsigned char c : labels) Take(base ^ c);
        std::size_t i = terminal ? lo + 1 : lo;
        for (unsigned char c : labels) {
            std::size_t j = i;
            while (j < hi && static_cast<unsigned char>(keys[j][depth]) == c) ++j;
            std::vector<unsigned char> grand;
            bool childTerminal = false;
            Children(i, j, depth + 1, grand, childTerminal);
            const std::size_t childBase = FindBase(grand, childTerminal);
            const std::size_t at = base ^ c;
            // The label sits in the low 8 bits, bit 8 says that a value lies at the child's base,
            // and the XOR distance starts at bit 10. For the single key E6 9D B1, E6 lands in slot
            // 1 with child base 0x9F, so the unit holds 0xE6 and 0x9E << 10.
            units[at] =
                c | (childTerminal ? 0x100u : 0u) | (static_cast<std::uint32_t>(at ^ childBase) << 10);
            Place(i, j, depth + 1, childBase);
            i = j;
        }
    }
    std::vector<std::uint32_t> Build() {
        Grow(256);
        Take(0);
        std::vector<unsigned char> labels;
        bool terminal = false;
        Children(0, keys.size(), 0, labels, terminal);
        const std::size_t root = FindBase(labels, false);
        // The root sits in slot 0 and has no label, so its distance equals its base. With E6 as
        // the only first byte that is 1 ^ 0xE6 = 0xE7.
        units[0] = static_cast<std::uint32_t>(root) << 10;
        Place(0, keys.size(), 0, root);
        // The size doubles from 256 until everything fits: 300 units are padded with zeros to 512.
        // The padding is part of the comparison with the builder's output.
        std::size_t size = 256;
        while (size < units.size()) size *= 2;
        units.resize(size, 0);
        return units;
    }
};

// Sorted distinct keys of one to `maxChars` characters from `alphabet`,
// common characters far more often than rare ones.
std::vector<std::string> Keys(std::size_t count, const std::vector<std::string>& alphabet, int maxChars,
                              unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::uniform_int_distribution<int> length(1, maxChars);
    std::vector<std::string> keys;
    for (std::size_t k = 0; k < count; ++k) {
        std::string key;
        for (int n = length(random); n > 0; --n) {
            const double x = u(random);
            // Squaring x favours the front of the alphabet: with the 83 kana, the half of the
            // draws where x is below 0.5 falls on the first 21. As x stays below 1, the index
            // stays in range.
            key += alphabet[static_cast<std::size_t>(x * x * static_cast<double>(alphabet.size()))];
        }
        keys.push_back(key);
    }
    // unique drops only equal neighbours, so the sort must come first. The list can end up shorter
    // than count.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

std::vector<std::string> Kana() {
    std::vector<std::string> out;
    for (char32_t c = 0x30A1; c <= 0x30F3; ++c)
        out.push_back(std::string{static_cast<char>(0xE3), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                                  static_cast<char>(0x80 | (c & 0x3F))});
    return out;
}

std::vector<std::string> Bytes() {
    std::vector<std::string> out;
    // Byte 0 is left out: its child slot, base ^ 0, would be the very slot that holds the value of
    // a key ending at that node.
    for (int c = 1; c < 256; ++c) out.push_back(std::string(1, static_cast<char>(c)));
    return out;
}

std::vector<std::uint32_t> Indexes(std::size_t n) {
    std::vector<std::uint32_t> values(n);
    for (std::size_t i = 0; i < n; ++i) values[i] = static_cast<std::uint32_t>(i);
    return values;
}

// Every key maps to its own index, through the reader the analyzer uses.
void ExpectEveryKeyFound(const std::vector<std::string>& keys, const std::vector<std::uint32_t>& units) {
    std::string body;
    for (std::uint32_t u : units)
        for (int s = 0; s < 32; s += 8) body.push_back(static_cast<char>(u >> s));
    FE_SMecab::SMecabDicFile set;
    ASSERT_EQ(set.SetUnits(reinterpret_cast<const unsigned char*>(body.data()), body.size()), 0);
    std::size_t missing = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Matches come shortest first, so the full key is the last one. A key with 64 or more
        // other keys among its prefixes would not fit here and would count as missing.
        FE_SMecab::PrefixMatch m[64];
        const std::size_t n = set.CommonPrefixSearch(keys[i].data(), keys[i].size(), m, 64);
        bool found = false;
        for (std::size_t k = 0; k < n && k < 64; ++k)
            if (m[k].length == keys[i].size() && m[k].value == i) found = true;
        if (!found) ++missing;
    }
    EXPECT_EQ(missing, 0u);
}

TEST(SMecabDoubleArray, PlacementMatchesAPlainFirstFitScan) {
    const struct {
        const char* what;
        std::vector<std::string> keys;
    } cases[] = {
        {"one key", {"\xE6\x9D\xB1"}},
        {"a key and its prefix", {"a", "ab", "abc", "b"}},
        {"short kana words", Keys(500, Kana(), 4, 1)},
        {"long kana words", Keys(1200, Kana(), 8, 2)},
        {"any byte", Keys(800, Bytes(), 6, 3)},
    };
    for (const auto& c : cases) {
        const auto values = Indexes(c.keys.size());
        std::vector<std::uint32_t> units;
        ASSERT_TRUE(FE_SMecab::BuildDoubleArray(c.keys, values, units)) << c.what;
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(units, (ScanPlacer{c.keys, values}.Build())) << c.what;
    }
}

TEST(SMecabDoubleArray, KeysOfALargeArrayAreAllFound) {
    // Long keys of random bytes: over two million units, so that the
    // children placed last sit beyond the reach of a plain offset.
    const auto keys = Keys(2500, Bytes(), 1700, 4);
    std::vector<std::uint32_t> units;
    ASSERT_TRUE(FE_SMecab::BuildDoubleArray(keys, Indexes(keys.size()), units));
    // An offset fills bits 10 to 30, since bit 31 marks a value unit, so it reaches 1 << 21 slots.
    // 2500 keys averaging about 850 bytes give some 2.1 million nodes, just past that.
    EXPECT_GT(units.size(), std::size_t{1} << 21);
    EXPECT_TRUE(
        std::any_of(units.begin(), units.end(), [](std::uint32_t u) { return (u & 0x80000200u) == 0x200u; }));
    ExpectEveryKeyFound(keys, units);
}

TEST(SMecabDoubleArray, KeysOfARealisticListAreAllFound) {
    const auto keys = Keys(10000, Kana(), 8, 5);
    std::vector<std::uint32_t> units;
    ASSERT_TRUE(FE_SMecab::BuildDoubleArray(keys, Indexes(keys.size()), units));
    ExpectEveryKeyFound(keys, units);
}

}  // namespace
