// Moving between a mel-cepstrum and its log-amplitude spectrum, for the
// spectral modifiers. A mel-cepstrum c[0..m] with all-pass constant alpha
// has log |H| = sum c_k cos(k w~) at warped frequency w~.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace orvane2 {

// Warped frequency of angular frequency w (radians per sample).
double WarpFrequency(double w, double alpha);
// Angular frequency of warped frequency w~.
double UnwarpFrequency(double warped, double alpha);

// Natural log amplitude of the mel-cepstrum at angular frequency w.
double MelCepstrumLogAmplitude(const double* c, std::uint64_t order, double alpha, double w);

// Projects log_amplitude(w) (w in radians per sample) onto a mel-cepstrum
// of the given order, sampling the warped axis at `points` places.
void LogAmplitudeToMelCepstrum(const std::function<double(double)>& log_amplitude, std::uint64_t order,
                               double alpha, std::uint64_t points, double* c);

// The all-pass constant that best approximates the mel scale at a rate.
double MelAlphaForRate(double sampling_frequency);

}  // namespace orvane2
