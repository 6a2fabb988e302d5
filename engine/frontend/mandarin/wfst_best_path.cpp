#include "engine/frontend/mandarin/wfst_best_path.h"

#include "engine/frontend/toolkit/wfst_decoder.h"
#include "engine/frontend/toolkit/wfst_network.h"

namespace orvane2 {

bool DecodeBestPath(const WfstNetwork& network, const std::vector<std::uint64_t>& inputs,
                    std::uint64_t band_width, std::vector<std::uint64_t>& outputs, std::uint64_t start) {
    outputs.clear();
    WfstDecoder decoder(network, WfstDecoder::kMinimum);
    decoder.SetSearchBandWidth(band_width);
    decoder.SetStartState(start);
    for (std::uint64_t symbol : inputs) {
        if (!decoder.Step(symbol)) return false;
    }
    if (!decoder.Finish()) return false;
    const auto& best = *decoder.GetHypotheses().front();
    for (std::uint64_t id : best.outputs) {
        if (id != 0) outputs.push_back(id);
    }
    return true;
}

std::size_t DecodablePrefix(const WfstNetwork& network, const std::vector<std::uint64_t>& inputs,
                            std::uint64_t band_width, std::uint64_t start) {
    WfstDecoder decoder(network, WfstDecoder::kMinimum);
    decoder.SetSearchBandWidth(band_width);
    decoder.SetStartState(start);
    std::size_t consumed = 0;
    while (consumed < inputs.size() && decoder.Step(inputs[consumed])) ++consumed;
    return consumed;
}

}  // namespace orvane2
