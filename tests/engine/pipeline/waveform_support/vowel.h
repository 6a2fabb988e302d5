// A vowel-like spectral envelope as a mel-cepstrum, and a WAV helper, for
// listening tests of the vocoder.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "engine/foundation/wav_file.h"

namespace orvane2::waveform_test {

struct Formant {
    double frequency;  // Hz
    double bandwidth;  // Hz
};

// Natural log magnitude of a smooth vowel envelope at angular frequency w
// (radians per sample): a Gaussian bump per formant on a gentle downward
// tilt, the shape of a real envelope without an all-pole model's steep fall.
inline double FormantLogMagnitude(const std::vector<Formant>& formants, double fs, double w) {
    const double f = w * fs / (2.0 * std::numbers::pi);
    double l = -1.5 * f / (fs / 2.0);
    double height = 2.0;
    for (const Formant& formant : formants) {
        const double x = (f - formant.frequency) / formant.bandwidth;
        l += height * std::exp(-0.5 * x * x);
        height *= 0.7;
    }
    return l;
}

// Mel-cepstrum c[0..order] of the envelope for all-pass constant alpha: the
// log spectrum sampled on the warped axis and projected on cos(m w~).
inline std::vector<double> VowelMelCepstrum(std::uint64_t order, double alpha, double fs,
                                            const std::vector<Formant>& formants, double gain_log) {
    const int n = 4096;
    std::vector<double> c(order + 1, 0.0);
    for (int k = 0; k < n; ++k) {
        const double wt = std::numbers::pi * (k + 0.5) / n;  // warped frequency
        const double w = wt - 2.0 * std::atan(alpha * std::sin(wt) / (1.0 + alpha * std::cos(wt)));
        const double l = FormantLogMagnitude(formants, fs, w);
        for (std::uint64_t m = 0; m <= order; ++m) {
            c[m] += l * std::cos(m * wt) * (m == 0 ? 1.0 : 2.0) / n;
        }
    }
    c[0] += gain_log;
    return c;
}

inline std::vector<Formant> VowelA() { return {{730, 90}, {1090, 110}, {2440, 160}, {3400, 250}}; }

// 16-bit mono PCM through the engine's WAV writer; samples are scaled so the
// peak sits at 80 % of full scale.
inline bool WriteWav(const std::string& path, const std::vector<double>& samples, std::uint32_t rate) {
    double peak = 0.0;
    for (double s : samples) peak = std::max(peak, std::fabs(s));
    const double scale = peak > 0.0 ? 0.8 * 32767.0 / peak : 0.0;
    WavFile wav;
    wav.GetHeader().sampling_rate = rate;
    wav.GetHeader().byte_rate = rate * 2;
    if (!wav.Open(path)) return false;
    std::vector<std::int16_t> pcm;
    pcm.reserve(samples.size());
    for (double s : samples) pcm.push_back(static_cast<std::int16_t>(std::lround(s * scale)));
    wav.Write(pcm.data(), pcm.size() * sizeof(std::int16_t));
    return wav.Close();
}

}  // namespace orvane2::waveform_test
