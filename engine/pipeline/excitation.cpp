#include "engine/pipeline/excitation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "engine/pipeline/excitation_filters.h"

namespace orvane2 {

namespace {

// Above this exp() overflows; the sigmoid is then 0.
const double kLogDblMax = std::log(DBL_MAX);

// dst[j] += g * src[j]; unrolled so that the compiler pairs the lanes.
inline void AddScaled(double* __restrict dst, const double* __restrict src, double g, std::size_t n) {
    std::size_t j = 0;
    for (; j + 4 <= n; j += 4) {
        dst[j] += g * src[j];
        dst[j + 1] += g * src[j + 1];
        dst[j + 2] += g * src[j + 2];
        dst[j + 3] += g * src[j + 3];
    }
    for (; j < n; ++j) dst[j] += g * src[j];
}

std::unique_ptr<IRandomGenerator> MakeRandomGenerator(std::int32_t algorithm) {
    switch (algorithm) {
        case 0:
            return std::make_unique<GaussianRandomGenerator>();
        case 1:
            return std::make_unique<SequenceRandomGenerator>();
        default:
            throw std::invalid_argument("Unknown random algorithm.");
    }
}

}  // namespace

void PitchPulseState::SetPitch(double target, std::uint64_t frame_length) {
    if (target != 0.0 && period != 0.0 && frame_length != 0) {
        increment = (target - period) / static_cast<double>(frame_length);
    } else {
        // Voiced after unvoiced starts with a pulse on its first sample.
        period = target;
        phase = target;
        increment = 0.0;
    }
}

double PitchPulseState::NextPulse() {
    phase += 1.0;
    if (phase >= period) {
        phase -= period;
        return std::sqrt(period);
    }
    return 0.0;
}

double SimpleExcitation::GetExcitation(const double*, std::uint64_t) {
    if (pitch_.period == 0.0) {
        return random_.Generate();
    }
    const double pulse = pitch_.NextPulse();
    pitch_.period += pitch_.increment;
    return pulse;
}

void SimpleExcitation::Reset() {
    pitch_.Clear();
    random_.Reset();
}

MixedExcitation::MixedExcitation(std::int32_t random_algorithm, bool soft_decision)
    : ring_(kDefaultRingSize, 0.0),
      soft_decision_(soft_decision),
      thresholds_(kMixedExcitationBandCount),
      gains_(kMixedExcitationBandCount, 14.0),
      random_(MakeRandomGenerator(random_algorithm)) {
    for (int i = 0; i < kMixedExcitationBandCount; ++i) {
        thresholds_[i] = i < 6 ? 0.4 : 0.9;
    }
}

void MixedExcitation::SetWeights(double pitch_weight, double voiced_noise_weight,
                                 double unvoiced_noise_weight) {
    pitch_weight_ = pitch_weight;
    voiced_noise_weight_ = voiced_noise_weight;
    unvoiced_noise_weight_ = unvoiced_noise_weight;
}

void MixedExcitation::SetBandThresholds(const std::vector<double>& values) {
    sigmoid_input_.fill(kNoSigmoid);
    for (std::size_t k = 0; k < values.size() && k < thresholds_.size(); ++k) {
        thresholds_[k] = values[k];
    }
}

void MixedExcitation::SetBandGains(const std::vector<double>& values) {
    sigmoid_input_.fill(kNoSigmoid);
    for (std::size_t k = 0; k < values.size() && k < gains_.size(); ++k) {
        gains_[k] = values[k];
    }
}

double MixedExcitation::GetExcitation(const double* values, std::uint64_t count) {
    if (!IsValidBandCount(count)) {
        throw std::runtime_error(
            "MixedExcitation::GetExcitation() Number of bands of given voice is wrong.");
    }
    if (ring_.empty()) {
        throw std::logic_error("Excitation buffer size is zero.");
    }
    // Drawn for every sample so that the noise sequence does not depend on
    // the voicing.
    const double noise = random_->Generate();
    if (pitch_.period != 0.0) {
        const double pulse = pitch_.NextPulse();
        ExciteVoicedFrame(noise, pulse, values);
        pitch_.period += pitch_.increment;
    } else {
        ExciteUnvoicedFrame(noise);
    }
    const double out = ring_[position_];
    ring_[position_] = 0.0;
    if (++position_ == ring_.size()) {
        position_ = 0;
    }
    return out;
}

void MixedExcitation::ExciteVoicedFrame(double noise, double pulse, const double* values) {
    const std::uint64_t max_delay = GetMaxDelay();
    for (int i = 0; i < kMixedExcitationBandCount; ++i) {
        double g;
        if (soft_decision_) {
            // Written so that a NaN strength counts as 0 (noise).
            double v = values[i];
            if (!(v >= 0.0)) v = 0.0;
            if (v > 1.0) v = 1.0;
            // Strengths change once a frame; the sigmoid is kept per band.
            if (v != sigmoid_input_[i]) {
                const double x = -(v - thresholds_[i]) * gains_[i];
                sigmoid_[i] = x < kLogDblMax ? 1.0 / (1.0 + std::exp(x)) : 0.0;
                sigmoid_input_[i] = v;
            }
            const double m = sigmoid_[i];
            g = m * pulse * pitch_weight_ + (1.0 - m) * noise * voiced_noise_weight_;
        } else {
            g = values[i] > thresholds_[i] ? pulse * pitch_weight_ : noise * voiced_noise_weight_;
        }
        if (g == 0.0) {
            continue;
        }
        std::uint64_t d = 0;
        if (i > 0) {
            const double delay = std::fabs(values[kMixedExcitationBandCount + i] * pitch_.period) + 0.5;
            // A delay beyond the ring would land on samples already output;
            // a non-finite one means a broken source.
            if (!std::isfinite(delay)) {
                d = 0;
            } else if (delay >= static_cast<double>(max_delay)) {
                d = max_delay;
            } else {
                d = static_cast<std::uint64_t>(delay);
            }
        }
        // The taps land on one or two contiguous stretches of the ring.
        const double* h = MixedExcitationBandFilter(i);
        const std::uint64_t n = ring_.size();
        const std::uint64_t start = (position_ + d) % n;
        const std::uint64_t first = std::min<std::uint64_t>(kMixedExcitationTapCount, n - start);
        AddScaled(ring_.data() + start, h, g, first);
        AddScaled(ring_.data(), h + first, g, kMixedExcitationTapCount - first);
    }
}

void MixedExcitation::ExciteUnvoicedFrame(double noise) {
    AddAt(kMixedExcitationFilterDelay, noise * unvoiced_noise_weight_);
}

void MixedExcitation::Reset() {
    std::fill(ring_.begin(), ring_.end(), 0.0);
    position_ = 0;
    pitch_.Clear();
    random_->Reset();
}

void MixedExcitation::ResizeRing(std::uint64_t size) {
    ring_.assign(size, 0.0);
    position_ = 0;
}

void MixedExcitation::ReserveDelay(std::uint64_t max_delay) {
    const std::uint64_t needed = max_delay + kMixedExcitationTapCount;
    if (needed > ring_.size()) {
        ResizeRing(needed);
    }
}

std::uint64_t MixedExcitation::GetMaxDelay() const noexcept {
    return ring_.size() > static_cast<std::uint64_t>(kMixedExcitationTapCount)
               ? ring_.size() - kMixedExcitationTapCount
               : 0;
}

FastMixedExcitation::FastMixedExcitation(std::int32_t random_algorithm)
    : MixedExcitation(random_algorithm, false) {
    ResizeRing(kRingSize);
}

void FastMixedExcitation::ExciteVoicedFrame(double noise, double pulse, const double* values) {
    if (ring_.empty()) {
        throw std::logic_error("FastMixedExcitation::ExciteVoicedFrame() Excitation buffer size is zero.");
    }
    // NaN strengths compare false and count as noise.
    const bool low_voiced = values[0] > kLowThreshold;
    const bool high_voiced = values[6] > kHighThreshold;
    if (low_voiced == high_voiced) {
        const double s = low_voiced ? pulse : noise;
        if (s != 0.0) {
            AddAt(kFastMixedFilterDelay, s);
        }
        return;
    }
    const double low = low_voiced ? pulse : noise;
    const double high = low_voiced ? noise : pulse;
    const std::uint64_t n = ring_.size();
    std::uint64_t index = position_;
    for (int k = 0; k < kFastMixedTapCount; ++k) {
        double add = 0.0;
        if (low != 0.0) add += low * kFastMixedLowPass[k];
        if (high != 0.0) add += high * kFastMixedHighPass[k];
        ring_[index] += add;
        if (++index == n) {
            index = 0;
        }
    }
}

void FastMixedExcitation::ExciteUnvoicedFrame(double noise) {
    AddAt(kFastMixedFilterDelay, noise);
}

}  // namespace orvane2
