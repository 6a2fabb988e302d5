#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace crfgen {

struct TrieUnit {
  std::int32_t base;
  std::uint32_t check;
};

// Builds the double-array trie of the binary model: root at unit 0, the child
// for byte c at base + c + 1, the end marker at base + 0 holding -(id + 1),
// each child's check equal to its parent's base, and enough unused units at
// the end that no probe runs past the array. Keys must be unique and
// non-empty; ids must fit in a signed 32-bit value. Throws std::invalid_argument.
std::vector<TrieUnit> build_double_array(std::vector<std::pair<std::string, std::uint32_t>> keys);

}  // namespace crfgen
