// Double-array construction for the dictionary builder. Each node owns a
// base; its child with byte c sits at base XOR c and stores the XOR of its
// own index and its child base. A key's value sits at the unit of its child
// base (label slot 0) as a leaf. Bases are never shared, so no slot is
// reachable from two nodes.
#include "src/frontend/smecab/smecab_dic_builder.h"

namespace FE_SMecab {
namespace {

constexpr std::uint32_t kMaxOffset = (1u << 21) - 1;

struct Placer {
    const std::vector<std::string>& keys;
    const std::vector<std::uint32_t>& values;
    std::vector<std::uint32_t> units;
    std::vector<bool> used;
    std::vector<bool> usedBase;
    std::size_t firstFree = 1;

    void Grow(std::size_t n) {
        if (units.size() < n) {
            units.resize(n, 0);
            used.resize(n, false);
            usedBase.resize(n, false);
        }
    }
    bool Free(std::size_t i) { return i >= used.size() || !used[i]; }
    void Take(std::size_t i) {
        Grow(i + 1);
        used[i] = true;
        while (firstFree < used.size() && used[firstFree]) ++firstFree;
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

    std::size_t FindBase(const std::vector<unsigned char>& labels, bool terminal) {
        const unsigned first = labels.empty() ? 0 : labels.front();
        for (std::size_t f = firstFree;; ++f) {
            if (!Free(f)) continue;
            const std::size_t base = f ^ first;
            if (base == 0 || (base < usedBase.size() && usedBase[base])) continue;
            if (terminal && !Free(base)) continue;
            bool ok = true;
            for (unsigned char c : labels) {
                const std::size_t at = base ^ c;
                if (at == 0 || !Free(at)) {
                    ok = false;
                    break;
                }
            }
            if (ok) return base;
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
        for (unsigned char c : labels) {
            std::size_t j = i;
            while (j < hi && static_cast<unsigned char>(keys[j][depth]) == c) ++j;
            std::vector<unsigned char> grand;
            bool childTerminal = false;
            Children(i, j, depth + 1, grand, childTerminal);
            const std::size_t childBase = FindBase(grand, childTerminal);
            const std::size_t at = base ^ c;
            const std::size_t offset = at ^ childBase;
            if (offset > kMaxOffset) return false;
            units[at] = c | (childTerminal ? 0x100u : 0u) | (static_cast<std::uint32_t>(offset) << 10);
            if (!Place(i, j, depth + 1, childBase)) return false;
            i = j;
        }
        return true;
    }
};

}  // namespace

bool BuildDoubleArray(const std::vector<std::string>& keys, const std::vector<std::uint32_t>& values,
                      std::vector<std::uint32_t>& units) {
    Placer placer{keys, values, {}, {}, {}};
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
    while (size < placer.units.size()) size *= 2;
    placer.units.resize(size, 0);
    units = std::move(placer.units);
    return true;
}

}  // namespace FE_SMecab
