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
bool DecodeBestPath(const WfstNetwork& network, const std::vector<std::uint64_t>& inputs,
                    std::uint64_t band_width, std::vector<std::uint64_t>& outputs);

// How many of `inputs` can be stepped through before no path survives.
std::size_t DecodablePrefix(const WfstNetwork& network, const std::vector<std::uint64_t>& inputs,
                            std::uint64_t band_width);

}  // namespace orvane2
