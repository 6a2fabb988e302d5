#include "engine/pipeline/equalizer.h"

#include <cmath>

namespace orvane2 {

bool Equalizer::Open(const ILabel& labels) {
    Restart();
    next_frame_ = 0;
    next_offset_ = 0;
    return InPlaceParameterElement::Open(labels);
}

std::uint64_t Equalizer::Seek(std::int32_t offset, std::int32_t direction) {
    const std::uint64_t target = InPlaceParameterElement::Seek(offset, direction);
    if (target != next_frame_ || next_offset_ != 0) {
        Restart();
        next_frame_ = target;
        next_offset_ = 0;
    }
    return target;
}

void Equalizer::Run(double* samples, std::uint64_t count) noexcept {
    for (std::uint64_t s = 0; s < count; ++s) {
        const double x = std::isfinite(samples[s]) ? samples[s] : 0.0;
        const double y = x - last_input_ + kPole * last_output_;
        last_input_ = x;
        last_output_ = y;
        samples[s] = y;
    }
}

void Equalizer::Change(std::uint64_t first, std::uint64_t n, IParameters<double>& parameters) {
    if (first != next_frame_ || next_offset_ != 0) Restart();
    const std::uint64_t length = parameters.GetVectorLength();
    for (std::uint64_t i = 0; i < n; ++i) Run(parameters.GetVector(i), length);
    next_frame_ = first + n;
    next_offset_ = 0;
}

void Equalizer::FilterPart(std::uint64_t frame, std::uint64_t offset, std::uint64_t frame_length,
                           std::uint64_t count, double* samples) {
    if (frame != next_frame_ || offset != next_offset_) Restart();
    Run(samples, count);
    next_frame_ = frame;
    next_offset_ = offset + count;
    if (next_offset_ >= frame_length) {
        next_frame_ = frame + 1;
        next_offset_ = 0;
    }
}

}  // namespace orvane2
