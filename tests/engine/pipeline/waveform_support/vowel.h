// A vowel-like spectral envelope as a mel-cepstrum, and a minimal WAV
// writer, for listening tests of the vocoder.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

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

// 16-bit mono PCM; samples are scaled so the peak sits at 80 % of full scale.
inline bool WriteWav(const std::string& path, const std::vector<double>& samples, std::uint32_t rate) {
    double peak = 0.0;
    for (double s : samples) peak = std::max(peak, std::fabs(s));
    const double scale = peak > 0.0 ? 0.8 * 32767.0 / peak : 0.0;
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + data_bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(data_bytes);
    for (double s : samples) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * scale))));
    return static_cast<bool>(out);
}

}  // namespace orvane2::waveform_test
