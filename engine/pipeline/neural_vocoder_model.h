// What the neural-vocoder feeder needs of a neural vocoder: its segment
// settings and one call that renders a segment. The DNN voice's vocoder
// model implements it over its plug-in library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/status_code.h"

namespace orvane2 {

struct NeuralVocoderSettings {
    // Acoustic features in the order the vocoder expects them, with their
    // widths ("MGC", "LF0", "BAP", "ALPHA"; other names are fed as zeros).
    std::vector<std::string> acoustic_features;
    std::vector<std::uint64_t> acoustic_feature_dimensions;
    // Values per frame: the sum of the widths plus one voicing flag.
    std::uint64_t feature_width = 0;
    std::uint64_t sample_feature_dimension = 0;
    std::uint64_t recurrent_feature_dimension = 0;
    std::uint64_t sampling_frequency = 0;
    std::uint64_t frame_period = 0;    // samples per frame
    std::uint64_t segment_length = 0;  // frames per call
    std::uint64_t left_margin_length = 0;
    std::uint64_t right_margin_length = 0;
};

class INeuralVocoderModel {
public:
    virtual ~INeuralVocoderModel() = default;
    virtual const NeuralVocoderSettings& GetSettings() const = 0;
    // continuation is 0 for the first segment of a run and 1 afterwards.
    // frame_features: segment_length x feature_width; sample_features:
    // segment_length x frame_period x sample_feature_dimension;
    // recurrent_state is read and updated; samples receives
    // (segment_length - margins) x frame_period values. 0 is success.
    virtual StatusCode Run(std::uint32_t continuation, std::vector<float>& frame_features,
                           std::vector<float>& sample_features, std::vector<float>& recurrent_state,
                           std::vector<float>& samples) = 0;
};

}  // namespace orvane2
