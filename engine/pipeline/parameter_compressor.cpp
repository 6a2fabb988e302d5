#include "engine/pipeline/parameter_compressor.h"

namespace orvane2 {

void ParameterCompressor::SetParameter(std::uint64_t index, double threshold, double shift, double rate) {
    if (settings_.size() <= index) settings_.resize(index + 1);
    settings_[index] = {true, threshold, shift, rate};
}

void ParameterCompressor::Change(std::uint64_t, std::uint64_t n, IParameters<double>& parameters) {
    const std::uint64_t length = parameters.GetVectorLength();
    for (std::uint64_t k = 0; k < settings_.size() && k < length; ++k) {
        const Setting& s = settings_[k];
        if (!s.set) continue;
        for (std::uint64_t i = 0; i < n; ++i) {
            double& v = parameters.GetVector(i)[k];
            if (v == kParameterNotSet) continue;
            if (v > s.threshold) v = s.threshold + (v - s.threshold) * s.rate;
            v += s.shift;
        }
    }
}

}  // namespace orvane2
