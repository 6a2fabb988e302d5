// One minimum-cost decoding of a symbol sequence, as the Mandarin passes use
// it: the output ids of the best path, epsilon outputs left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane2 {

class WfstNetwork;

// False when a symbol is 0 (unknown), when no path survives a step, or when
// no path ends in a final state. `band_width` 0 is refused by the decoder.
// Paths begin at `start`.
bool DecodeBestPath(const WfstNetwork& network, const std::vector<std::uint64_t>& inputs,
                    std::uint64_t band_width, std::vector<std::uint64_t>& outputs, std::uint64_t start = 0);

// How many of `inputs` can be stepped through from `start` before no path
// survives.
std::size_t DecodablePrefix(const WfstNetwork& network, const std::vector<std::uint64_t>& inputs,
                            std::uint64_t band_width, std::uint64_t start = 0);

}  // namespace orvane2
