// Noise sources of the excitation models. Both are fully deterministic from
// their initial state, so the same input always gives the same waveform.
#pragma once

#include <cstdint>

namespace orvane2 {

class IRandomGenerator {
public:
    virtual ~IRandomGenerator() = default;
    virtual double Generate() = 0;
    // Back to the initial state.
    virtual void Reset() = 0;
};

// Zero-mean, unit-variance Gaussian values: the polar Box-Muller method over
// the classic 31-bit linear congruential generator (seed 1). Values come in
// pairs; the second of a pair is returned on the next call.
class GaussianRandomGenerator : public IRandomGenerator {
public:
    double Generate() override;
    void Reset() override;

private:
    bool pending_ = false;
    std::uint32_t seed_ = 1;
    double r1_ = 0.0;
    double r2_ = 0.0;
    double s_ = 0.0;
};

// Binary +1 / -1 noise from a maximum-length shift register.
class SequenceRandomGenerator : public IRandomGenerator {
public:
    static constexpr std::int32_t kInitialRegister = 0x55555555;

    double Generate() override;
    void Reset() override { x_ = kInitialRegister; }
    std::int32_t GetRegister() const noexcept { return x_; }

private:
    std::int32_t x_ = kInitialRegister;
};

}  // namespace orvane2
