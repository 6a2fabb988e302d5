// Constant filter tables of the mixed excitation models.
#pragma once

namespace orvane2 {

inline constexpr int kMixedExcitationBandCount = 11;
inline constexpr int kMixedExcitationTapCount = 161;
// Linear-phase band filters: every band delays by its centre tap.
inline constexpr int kMixedExcitationFilterDelay = 80;

// The 161 taps of band 0..10: a Hamming-windowed band-pass between fixed
// fractions of the sampling rate, with a per-band gain correction.
const double* MixedExcitationBandFilter(int band);

inline constexpr int kFastMixedTapCount = 31;
inline constexpr int kFastMixedFilterDelay = 15;

// Symmetric 31-tap low-pass (0 .. fs / 8) and high-pass (fs / 8 .. fs / 2)
// pair of the fast model.
extern const double kFastMixedLowPass[kFastMixedTapCount];
extern const double kFastMixedHighPass[kFastMixedTapCount];

}  // namespace orvane2
