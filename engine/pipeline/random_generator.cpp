#include "engine/pipeline/random_generator.h"

#include <cmath>

namespace orvane2 {

namespace {

// One step of the LCG, then the top 15 bits mapped to [-1, 1].
double NextUniform(std::uint32_t& seed) {
    seed = seed * 1103515245u + 12345u;
    return 2.0 * (static_cast<double>((seed >> 16) & 0x7FFFu) / 32767.0) - 1.0;
}

}  // namespace

double GaussianRandomGenerator::Generate() {
    if (pending_) {
        pending_ = false;
        return r2_ * s_;
    }
    pending_ = true;
    do {
        r1_ = NextUniform(seed_);
        r2_ = NextUniform(seed_);
        s_ = r1_ * r1_ + r2_ * r2_;
    } while (s_ == 0.0 || s_ > 1.0);
    s_ = std::sqrt(-2.0 * std::log(s_) / s_);
    return r1_ * s_;
}

void GaussianRandomGenerator::Reset() {
    pending_ = false;
    seed_ = 1;
    r1_ = r2_ = s_ = 0.0;
}

double SequenceRandomGenerator::Generate() {
    // Arithmetic shift keeps the sign bit; done on the unsigned pattern so the
    // result does not depend on how the compiler shifts negative values.
    std::uint32_t x = static_cast<std::uint32_t>(x_);
    x = (x >> 1) | (x & 0x80000000u);
    const int b0 = (x & 1u) ? 1 : -1;
    const int b28 = (x & (1u << 28)) ? 1 : -1;
    if (b0 + b28 != 0) {
        x &= 0x7FFFFFFFu;
    } else {
        x |= 0x80000000u;
    }
    x_ = static_cast<std::int32_t>(x);
    return static_cast<double>(b0);
}

}  // namespace orvane2
