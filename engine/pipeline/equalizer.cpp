#include "engine/pipeline/equalizer.h"

#include <cmath>

namespace orvane2 {

bool Equalizer::Open(const ILabel& labels) {
    last_input_ = last_output_ = 0.0;
    next_frame_ = 0;
    return InPlaceParameterElement::Open(labels);
}

std::uint64_t Equalizer::Seek(std::int32_t offset, std::int32_t direction) {
    const std::uint64_t target = InPlaceParameterElement::Seek(offset, direction);
    if (target != next_frame_) {
        last_input_ = last_output_ = 0.0;
        next_frame_ = target;
    }
    return target;
}

void Equalizer::Change(std::uint64_t first, std::uint64_t n, IParameters<double>& parameters) {
    if (first != next_frame_) {
        last_input_ = last_output_ = 0.0;
    }
    const std::uint64_t length = parameters.GetVectorLength();
    for (std::uint64_t i = 0; i < n; ++i) {
        double* samples = parameters.GetVector(i);
        for (std::uint64_t s = 0; s < length; ++s) {
            const double x = std::isfinite(samples[s]) ? samples[s] : 0.0;
            const double y = x - last_input_ + kPole * last_output_;
            last_input_ = x;
            last_output_ = y;
            samples[s] = y;
        }
    }
    next_frame_ = first + n;
}

}  // namespace orvane2
