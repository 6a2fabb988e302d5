#include "engine/pipeline/parameter_scale_converter.h"

#include <algorithm>

#include "engine/foundation/exceptions.h"

namespace orvane2 {

namespace {

void StoreLimit(std::vector<double>& list, std::uint64_t dimension, double value) {
    if (list.size() <= dimension) list.resize(dimension + 1, kParameterNotSet);
    list[dimension] = value;
}

}  // namespace

void ParameterScaleConverter::SetChange(std::uint64_t dimension, double scale) {
    if (dimension >= scales_.size()) {
        if (scale == 1.0) return;
        scales_.resize(dimension + 1, 1.0);
    }
    scales_[dimension] = scale;
    while (!scales_.empty() && scales_.back() == 1.0) scales_.pop_back();
}

double ParameterScaleConverter::GetChange(std::uint64_t dimension) {
    return dimension < scales_.size() ? scales_[dimension] : 1.0;
}

void ParameterScaleConverter::SetLowerLimit(std::uint64_t dimension, double value) {
    StoreLimit(lower_, dimension, value);
}

void ParameterScaleConverter::SetUpperLimit(std::uint64_t dimension, double value) {
    StoreLimit(upper_, dimension, value);
}

void ParameterScaleConverter::Change(std::uint64_t, std::uint64_t n, IParameters<double>& parameters) {
    if (scales_.empty()) return;
    if (parameters.GetVectorLength() < scales_.size()) {
        throw SynthesizerException("ParameterScaleConverter::Read() Given index is out of range.");
    }
    for (std::uint64_t i = 0; i < n; ++i) {
        double* frame = parameters.GetVector(i);
        for (std::uint64_t k = 0; k < scales_.size(); ++k) {
            if (frame[k] == kParameterNotSet) continue;
            double v = frame[k] * scales_[k];
            if (k < lower_.size() && lower_[k] != kParameterNotSet && v < lower_[k]) v = lower_[k];
            if (k < upper_.size() && upper_[k] != kParameterNotSet && v > upper_[k]) v = upper_[k];
            frame[k] = v;
        }
    }
}

}  // namespace orvane2
