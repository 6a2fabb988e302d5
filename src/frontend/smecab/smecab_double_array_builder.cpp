// Double-array construction for the dictionary builder. Each node owns a
// base; its child with byte c sits at base XOR c and stores the XOR of its
// own index and its child base. A key's value sits at the unit of its child
// base (label slot 0) as a leaf. Bases are never shared, so no slot is
// reachable from two nodes.
//
// Placement is first fit: a node takes the lowest base whose slots are all
// free. Two things keep it near-linear on full dictionaries: taken slots are
// stepped over through a "next free slot" forest, and only the last kWindow
// slots below the highest one placed are searched (older gaps are almost
// all unusable, and scanning them again for every node made the build grow
// as n^2 and more). An array that stays within the window is laid out
// exactly as by a plain scan from the first free slot.
#include <algorithm>

#include "src/frontend/smecab/smecab_dic_builder.h"

namespace FE_SMecab {
namespace {

// A plain offset has bits 10-30 (bit 31 marks leaves); a larger one is
// stored shifted right by 8 with bit 9 set, so its low byte must be zero.
constexpr std::size_t kMaxOffset = (1u << 21) - 1;
constexpr std::size_t kMaxExtendedOffset = (std::size_t{1} << 29) - 1;
constexpr std::size_t kWindow = std::size_t{1} << 16;

struct Placer {
    const std::vector<std::string>& keys;
    const std::vector<std::uint32_t>& values;
    std::vector<std::uint32_t> units{};
    std::vector<bool> used{};
    std::vector<bool> usedBase{};
    // nextFree[i] leads towards the first free slot at or after i (a
    // disjoint-set forest with path halving; a free slot points at itself).
    std::vector<std::uint32_t> nextFree{};
    std::size_t firstFree = 1;
    // One past the highest slot placed; the vectors grow ahead of it.
    std::size_t extent = 0;

    void Grow(std::size_t n) {
        extent = std::max(extent, n);
        if (units.size() >= n) return;
        std::size_t size = std::max<std::size_t>(units.size() * 2, 256);
        while (size < n) size *= 2;
        const std::size_t old = nextFree.size();
        units.resize(size, 0);
        used.resize(size, false);
        usedBase.resize(size, false);
        nextFree.resize(size);
        for (std::size_t i = old; i < size; ++i) nextFree[i] = static_cast<std::uint32_t>(i);
    }
    bool Free(std::size_t i) const { return i >= used.size() || !used[i]; }
    bool IsBase(std::size_t i) const { return i < usedBase.size() && usedBase[i]; }
    // The first free slot at or after i.
    std::size_t NextFree(std::size_t i) {
        while (i < nextFree.size() && nextFree[i] != i) {
            const std::uint32_t up = nextFree[i];
            if (up < nextFree.size()) nextFree[i] = nextFree[up];
            i = nextFree[i];
        }
        return i;
    }
    void Take(std::size_t i) {
        Grow(i + 1);
        used[i] = true;
        nextFree[i] = static_cast<std::uint32_t>(i + 1);
        if (i == firstFree) firstFree = NextFree(i);
    }

    // Labels of the children of the node of keys[lo, hi) at depth, and
    // whether one key ends exactly there.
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

    bool Fits(std::size_t base, const std::vector<unsigned char>& labels, bool terminal) const {
        if (base == 0 || IsBase(base)) return false;
        if (terminal && !Free(base)) return false;
        for (unsigned char c : labels) {
            const std::size_t at = base ^ c;
            if (at == 0 || !Free(at)) return false;
        }
        return true;
    }

    std::size_t SearchStart() const { return extent > kWindow + firstFree ? extent - kWindow : firstFree; }

    // The lowest fitting base, tried in the order of the free slots its
    // first label would take.
    std::size_t FindBase(const std::vector<unsigned char>& labels, bool terminal) {
        const unsigned first = labels.empty() ? 0 : labels.front();
        for (std::size_t f = NextFree(SearchStart());; f = NextFree(f + 1)) {
            const std::size_t base = f ^ first;
            if (Fits(base, labels, terminal)) return base;
        }
    }

    // A base for the child of slot `at` whose offset has a zero low byte,
    // for an offset too large to store plainly.
    std::size_t FindExtendedBase(std::size_t at, const std::vector<unsigned char>& labels,
                                 bool terminal) const {
        for (std::size_t block = SearchStart() >> 8;; ++block) {
            const std::size_t base = (block << 8) | (at & 0xFF);
            if (Fits(base, labels, terminal)) return base;
        }
    }

    // Places the node of keys[lo, hi) at depth under `base` (already chosen).
    bool Place(std::size_t lo, std::size_t hi, std::size_t depth, std::size_t base) {
        std::vector<unsigned char> labels;
        bool terminal = false;
        Children(lo, hi, depth, labels, terminal);
        Grow(base + 1);
        usedBase[base] = true;
        if (terminal) {
            Take(base);
            units[base] = 0x80000000u | (values[lo] & 0x7FFFFFFFu);
        }
        for (unsigned char c : labels) Take(base ^ c);
        std::size_t i = terminal ? lo + 1 : lo;
        std::vector<unsigned char> grand;
        for (unsigned char c : labels) {
            std::size_t j = i;
            while (j < hi && static_cast<unsigned char>(keys[j][depth]) == c) ++j;
            bool childTerminal = false;
            Children(i, j, depth + 1, grand, childTerminal);
            const std::size_t at = base ^ c;
            std::size_t childBase = FindBase(grand, childTerminal);
            std::uint32_t unit = c | (childTerminal ? 0x100u : 0u);
            if ((at ^ childBase) <= kMaxOffset) {
                unit |= static_cast<std::uint32_t>(at ^ childBase) << 10;
            } else {
                childBase = FindExtendedBase(at, grand, childTerminal);
                if ((at ^ childBase) > kMaxExtendedOffset) return false;
                unit |= 0x200u | static_cast<std::uint32_t>((at ^ childBase) >> 8) << 10;
            }
            units[at] = unit;
            if (!Place(i, j, depth + 1, childBase)) return false;
            i = j;
        }
        return true;
    }
};

}  // namespace

bool BuildDoubleArray(const std::vector<std::string>& keys, const std::vector<std::uint32_t>& values,
                      std::vector<std::uint32_t>& units) {
    Placer placer{keys, values};
    placer.Grow(256);
    placer.Take(0);
    // The empty key has no place in the array; the root holds no value.
    const std::size_t lo = !keys.empty() && keys[0].empty() ? 1 : 0;
    std::vector<unsigned char> labels;
    bool terminal = false;
    placer.Children(lo, keys.size(), 0, labels, terminal);
    const std::size_t root = placer.FindBase(labels, false);
    if (root < 1 || root > 511) return false;
    placer.units[0] = static_cast<std::uint32_t>(root) << 10;
    if (!placer.Place(lo, keys.size(), 0, root)) return false;
    // A power of two keeps every XOR of two indexes inside the array.
    std::size_t size = 256;
    while (size < placer.extent) size *= 2;
    placer.units.resize(size, 0);
    units = std::move(placer.units);
    return true;
}

}  // namespace FE_SMecab
