#include "tools/htsvoice/paramgen/parameter_generation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace htsvoice {
namespace {

// The frames a window really touches: its first and last non-zero
// coefficient. A window of zeros touches nothing and never constrains.
struct Reach {
    bool any = false;
    int first = 0;  // offset from t of the first non-zero coefficient
    int last = 0;
    int begin = 0;  // index into coefficients of that first one
};

Reach ReachOf(const Window& window) {
    Reach reach;
    const auto& c = window.coefficients;
    for (std::size_t k = 0; k < c.size(); ++k) {
        if (c[k] == 0.0) continue;
        if (!reach.any) {
            reach.any = true;
            reach.begin = static_cast<int>(k);
            reach.first = window.left + static_cast<int>(k);
        }
        reach.last = window.left + static_cast<int>(k);
    }
    return reach;
}

std::size_t CheckedFrameCount(const StreamInput& input) {
    if (input.dimensions <= 0) throw std::invalid_argument("parameter generation: no dimensions");
    if (input.windows.empty()) throw std::invalid_argument("parameter generation: no windows");
    const std::size_t per_frame = input.windows.size() * static_cast<std::size_t>(input.dimensions);
    if (input.means.size() % per_frame != 0) {
        throw std::invalid_argument("parameter generation: " + std::to_string(input.means.size()) +
                                    " means are not a whole number of frames of " + std::to_string(per_frame));
    }
    if (input.variances.size() != input.means.size()) {
        throw std::invalid_argument("parameter generation: means and variances differ in size");
    }
    const std::size_t frames = input.means.size() / per_frame;
    if (!input.voiced.empty() && input.voiced.size() != frames) {
        throw std::invalid_argument("parameter generation: " + std::to_string(input.voiced.size()) +
                                    " voicing flags for " + std::to_string(frames) + " frames");
    }
    if (input.use_gv && (input.gv_mean.size() != static_cast<std::size_t>(input.dimensions) ||
                         input.gv_variance.size() != static_cast<std::size_t>(input.dimensions))) {
        throw std::invalid_argument("parameter generation: the global variance needs one mean and variance per dimension");
    }
    return frames;
}

// (R x)_t of a symmetric band whose row t holds elements (t, t + k).
double BandProduct(const double* band, int bw, const double* x, int frames, int t) {
    double sum = band[static_cast<std::size_t>(t) * bw] * x[t];
    for (int k = 1; k < bw; ++k) {
        if (t + k < frames) sum += band[static_cast<std::size_t>(t) * bw + k] * x[t + k];
        if (t - k >= 0) sum += band[static_cast<std::size_t>(t - k) * bw + k] * x[t - k];
    }
    return sum;
}

// Global-variance enhancement of one dimension over the frames listed in
// `frames_used`. The objective is the HMM log-likelihood, weighted down to one
// term per frame and window, plus the log-likelihood of the track's variance
// under the GV Gaussian. Steps keep the mean of the track where the ML
// solution put it: GV is meant to restore the spread, not to move the level.
class GvEnhancer {
public:
    GvEnhancer(int frames, int bw, int windows) : frames_(frames), bw_(bw), windows_(windows) {}

    void Run(const double* band, const double* rhs, const std::vector<int>& used, double gv_mean,
             double gv_variance, double gv_weight, double* x) {
        const int n = static_cast<int>(used.size());
        if (n < 2 || !(gv_mean > 0.0) || !(gv_variance > 0.0)) return;
        used_ = &used;
        band_ = band;
        rhs_ = rhs;
        mu_ = gv_mean;
        sigma2_ = gv_variance;
        weight_ = gv_weight;
        omega_ = 1.0 / (static_cast<double>(windows_) * n);

        double mean = 0.0, variance = 0.0;
        Moments(x, mean, variance);
        if (!(variance > 0.0)) return;
        // Start from the ML track stretched to the GV mean: most of the way
        // there, so a few iterations settle it.
        const double scale = std::sqrt(mu_ / variance);
        for (int t : used) x[t] = mean + (x[t] - mean) * scale;

        gradient_.assign(static_cast<std::size_t>(frames_), 0.0);
        step_.assign(static_cast<std::size_t>(frames_), 0.0);
        trial_.assign(x, x + frames_);
        double objective = Objective(x);
        double epsilon = 1.0;
        for (int iteration = 0; iteration < kIterations; ++iteration) {
            Moments(x, mean, variance);
            const double gv_slope = -weight_ * (variance - mu_) / sigma2_ * 2.0 / n;
            double gradient_mean = 0.0;
            for (int t : used) {
                const double g = omega_ * (rhs_[t] - BandProduct(band_, bw_, x, frames_, t)) + gv_slope * (x[t] - mean);
                gradient_[static_cast<std::size_t>(t)] = g;
                gradient_mean += g;
            }
            gradient_mean /= n;
            // Project, scale by the HMM curvature, project again: an ascent
            // direction that leaves the mean unchanged.
            double step_mean = 0.0;
            for (int t : used) {
                const double curvature = omega_ * band_[static_cast<std::size_t>(t) * bw_];
                const double s = curvature > 0.0 ? (gradient_[static_cast<std::size_t>(t)] - gradient_mean) / curvature : 0.0;
                step_[static_cast<std::size_t>(t)] = s;
                step_mean += s;
            }
            step_mean /= n;
            for (int t : used) step_[static_cast<std::size_t>(t)] -= step_mean;

            bool improved = false;
            for (int halving = 0; halving < kHalvings; ++halving) {
                for (int t : used) trial_[static_cast<std::size_t>(t)] = x[t] + epsilon * step_[static_cast<std::size_t>(t)];
                const double value = Objective(trial_.data());
                if (value > objective) {
                    const double gain = value - objective;
                    objective = value;
                    for (int t : used) x[t] = trial_[static_cast<std::size_t>(t)];
                    improved = gain > kTolerance * std::abs(objective);
                    epsilon *= 1.5;
                    break;
                }
                epsilon *= 0.5;
            }
            if (!improved) break;
        }
    }

private:
    static constexpr int kIterations = 30;
    static constexpr int kHalvings = 12;
    static constexpr double kTolerance = 1e-9;

    void Moments(const double* x, double& mean, double& variance) const {
        mean = 0.0;
        for (int t : *used_) mean += x[t];
        mean /= static_cast<double>(used_->size());
        variance = 0.0;
        for (int t : *used_) variance += (x[t] - mean) * (x[t] - mean);
        variance /= static_cast<double>(used_->size());
    }

    double Objective(const double* x) const {
        double hmm = 0.0;
        for (int t : *used_) hmm += x[t] * (rhs_[t] - 0.5 * BandProduct(band_, bw_, x, frames_, t));
        double mean = 0.0, variance = 0.0;
        Moments(x, mean, variance);
        const double gap = variance - mu_;
        return omega_ * hmm - weight_ * gap * gap / (2.0 * sigma2_);
    }

    int frames_, bw_, windows_;
    const std::vector<int>* used_ = nullptr;
    const double* band_ = nullptr;
    const double* rhs_ = nullptr;
    double mu_ = 0, sigma2_ = 1, weight_ = 1, omega_ = 1;
    std::vector<double> gradient_, step_, trial_;
};

}  // namespace

std::vector<double> GenerateParameters(const StreamInput& input, double unvoiced_value) {
    const std::size_t frame_count = CheckedFrameCount(input);
    const int frames = static_cast<int>(frame_count);
    const int dims = input.dimensions;
    const std::size_t D = static_cast<std::size_t>(dims);
    const int windows = static_cast<int>(input.windows.size());
    const bool msd = !input.voiced.empty();
    std::vector<double> out(frame_count * D, unvoiced_value);
    if (frames == 0) return out;

    std::vector<Reach> reach(input.windows.size());
    int bw = 1;
    for (int w = 0; w < windows; ++w) {
        reach[static_cast<std::size_t>(w)] = ReachOf(input.windows[static_cast<std::size_t>(w)]);
        const Reach& r = reach[static_cast<std::size_t>(w)];
        if (r.any) bw = std::max(bw, r.last - r.first + 1);
    }

    // unvoiced_before[i]: unvoiced frames in [0, i), so a window's reach is
    // checked in constant time.
    std::vector<int> unvoiced_before(frame_count + 1, 0);
    for (int t = 0; t < frames; ++t) {
        unvoiced_before[static_cast<std::size_t>(t) + 1] =
            unvoiced_before[static_cast<std::size_t>(t)] + (msd && !input.voiced[static_cast<std::size_t>(t)] ? 1 : 0);
    }
    auto is_voiced = [&](int t) { return !msd || input.voiced[static_cast<std::size_t>(t)] != 0; };

    // Every dimension's band side by side (element (t, t + k) of dimension d
    // at (t * bw + k) * D + d), so each pass runs over contiguous dimensions.
    std::vector<double> band(frame_count * static_cast<std::size_t>(bw) * D, 0.0);
    std::vector<double> rhs(frame_count * D, 0.0);
    std::vector<double> precision(D), weighted_mean(D);
    for (int t = 0; t < frames; ++t) {
        if (!is_voiced(t)) continue;
        for (int w = 0; w < windows; ++w) {
            const Reach& r = reach[static_cast<std::size_t>(w)];
            if (!r.any) continue;
            const int a = t + r.first, b = t + r.last;
            if (a < 0 || b >= frames) continue;
            if (unvoiced_before[static_cast<std::size_t>(b) + 1] != unvoiced_before[static_cast<std::size_t>(a)]) continue;
            const std::size_t at = (static_cast<std::size_t>(t) * windows + w) * D;
            for (std::size_t d = 0; d < D; ++d) {
                precision[d] = 1.0 / input.variances[at + d];
                weighted_mean[d] = precision[d] * input.means[at + d];
            }
            const std::vector<double>& c = input.windows[static_cast<std::size_t>(w)].coefficients;
            for (int i = a; i <= b; ++i) {
                const double ci = c[static_cast<std::size_t>(r.begin + i - a)];
                if (ci == 0.0) continue;
                double* rrow = &rhs[static_cast<std::size_t>(i) * D];
                for (std::size_t d = 0; d < D; ++d) rrow[d] += ci * weighted_mean[d];
                for (int j = i; j <= b; ++j) {
                    const double cij = ci * c[static_cast<std::size_t>(r.begin + j - a)];
                    if (cij == 0.0) continue;
                    double* cell = &band[(static_cast<std::size_t>(i) * bw + (j - i)) * D];
                    for (std::size_t d = 0; d < D; ++d) cell[d] += cij * precision[d];
                }
            }
        }
    }
    // An unvoiced frame is no unknown: a unit row keeps the system regular.
    for (int t = 0; t < frames; ++t) {
        if (is_voiced(t)) continue;
        double* cell = &band[static_cast<std::size_t>(t) * bw * D];
        for (std::size_t d = 0; d < D; ++d) cell[d] = 1.0;
    }
    std::vector<double> normal_band;
    if (input.use_gv) normal_band = band;

    // LDL' in place: row t keeps D(t) at k = 0 and L(t + k, t) at k > 0.
    auto A = [&](int t, int k) { return &band[(static_cast<std::size_t>(t) * bw + k) * D]; };
    for (int t = 0; t < frames; ++t) {
        double* diag = A(t, 0);
        for (int i = 1; i < bw && i <= t; ++i) {
            const double* l = A(t - i, i);
            const double* dd = A(t - i, 0);
            for (std::size_t d = 0; d < D; ++d) diag[d] -= l[d] * l[d] * dd[d];
        }
        for (int k = 1; k < bw; ++k) {
            double* cell = A(t, k);
            for (int j = 1; j + k < bw && j <= t; ++j) {
                const double* lj = A(t - j, j);
                const double* ljk = A(t - j, j + k);
                const double* dd = A(t - j, 0);
                for (std::size_t d = 0; d < D; ++d) cell[d] -= lj[d] * ljk[d] * dd[d];
            }
            for (std::size_t d = 0; d < D; ++d) cell[d] /= diag[d];
        }
    }
    std::vector<double> x(rhs);
    for (int t = 1; t < frames; ++t) {
        double* row = &x[static_cast<std::size_t>(t) * D];
        for (int i = 1; i < bw && i <= t; ++i) {
            const double* l = A(t - i, i);
            const double* prev = &x[static_cast<std::size_t>(t - i) * D];
            for (std::size_t d = 0; d < D; ++d) row[d] -= l[d] * prev[d];
        }
    }
    for (int t = frames - 1; t >= 0; --t) {
        double* row = &x[static_cast<std::size_t>(t) * D];
        const double* diag = A(t, 0);
        for (std::size_t d = 0; d < D; ++d) row[d] /= diag[d];
        for (int i = 1; i < bw && t + i < frames; ++i) {
            const double* l = A(t, i);
            const double* next = &x[static_cast<std::size_t>(t + i) * D];
            for (std::size_t d = 0; d < D; ++d) row[d] -= l[d] * next[d];
        }
    }

    if (input.use_gv) {
        std::vector<int> used;
        for (int t = 0; t < frames; ++t) {
            if (is_voiced(t)) used.push_back(t);
        }
        std::vector<double> band_d(frame_count * static_cast<std::size_t>(bw)), rhs_d(frame_count), x_d(frame_count);
        GvEnhancer enhancer(frames, bw, windows);
        for (std::size_t d = 0; d < D; ++d) {
            for (std::size_t i = 0; i < band_d.size(); ++i) band_d[i] = normal_band[i * D + d];
            for (std::size_t t = 0; t < frame_count; ++t) {
                rhs_d[t] = rhs[t * D + d];
                x_d[t] = is_voiced(static_cast<int>(t)) ? x[t * D + d] : 0.0;
            }
            enhancer.Run(band_d.data(), rhs_d.data(), used, input.gv_mean[d], input.gv_variance[d], input.gv_weight,
                         x_d.data());
            for (std::size_t t = 0; t < frame_count; ++t) x[t * D + d] = x_d[t];
        }
    }

    for (int t = 0; t < frames; ++t) {
        if (!is_voiced(t)) continue;
        std::copy_n(&x[static_cast<std::size_t>(t) * D], D, &out[static_cast<std::size_t>(t) * D]);
    }
    return out;
}

}  // namespace htsvoice
