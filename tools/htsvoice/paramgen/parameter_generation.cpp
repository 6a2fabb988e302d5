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

// y = R x for a symmetric band whose row t holds elements (t, t + k).
void BandProduct(const double* band, int bw, const double* x, int n, double* y) {
    for (int t = 0; t < n; ++t) y[t] = band[static_cast<std::size_t>(t) * bw] * x[t];
    for (int t = 0; t < n; ++t) {
        const double* row = band + static_cast<std::size_t>(t) * bw;
        for (int k = 1; k < bw && t + k < n; ++k) {
            y[t] += row[k] * x[t + k];
            y[t + k] += row[k] * x[t];
        }
    }
}

double Dot(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
    return sum;
}

void RemoveMean(std::vector<double>& a) {
    double mean = 0.0;
    for (double v : a) mean += v;
    mean /= static_cast<double>(a.size());
    for (double& v : a) v -= mean;
}

// Global-variance enhancement of one dimension over n frames that carry a
// value (the voiced ones, packed: no constraint spans an unvoiced frame, so
// the band keeps its shape). It maximises the HMM log-likelihood, weighted
// down to one term per frame and window, plus the log-likelihood of the
// track's variance under the GV Gaussian. Every step is zero-mean, so the
// track keeps the level the ML solution gave it: GV restores the spread.
// Preconditioned conjugate gradients; along each direction the objective is
// a quartic, so the line search is exact.
class GvEnhancer {
public:
    void Run(const double* band, int bw, const double* rhs, int n, int windows, double gv_mean, double gv_variance,
             double gv_weight, double* track) {
        if (n < 2 || !(gv_mean > 0.0) || !(gv_variance > 0.0)) return;
        const std::size_t N = static_cast<std::size_t>(n);
        const double omega = 1.0 / (static_cast<double>(windows) * n);
        const double kappa = gv_weight / gv_variance;  // GV term: -kappa/2 (v - mu)^2

        x_.assign(track, track + n);
        double mean = 0.0;
        for (double v : x_) mean += v;
        mean /= n;
        double variance = 0.0;
        for (double v : x_) variance += (v - mean) * (v - mean);
        variance /= n;
        if (!(variance > 0.0)) return;
        // Start from the ML track stretched to the GV mean: most of the way.
        const double scale = std::sqrt(gv_mean / variance);
        for (double& v : x_) v = mean + (v - mean) * scale;
        variance = gv_mean;

        rx_.resize(N);
        BandProduct(band, bw, x_.data(), n, rx_.data());
        gradient_.resize(N);
        z_.resize(N);
        direction_.assign(N, 0.0);
        rd_.resize(N);
        double previous_zg = 0.0;
        for (int iteration = 0; iteration < kIterations; ++iteration) {
            const double slope = kappa * (variance - gv_mean) * 2.0 / n;
            for (std::size_t t = 0; t < N; ++t) {
                gradient_[t] = omega * (rhs[t] - rx_[t]) - slope * (x_[t] - mean);
            }
            RemoveMean(gradient_);
            for (std::size_t t = 0; t < N; ++t) {
                const double curvature = omega * band[t * bw];
                z_[t] = curvature > 0.0 ? gradient_[t] / curvature : gradient_[t];
            }
            RemoveMean(z_);
            const double zg = Dot(z_, gradient_);
            if (!(zg > 0.0)) break;
            const double beta = iteration == 0 ? 0.0 : zg / previous_zg;
            previous_zg = zg;
            for (std::size_t t = 0; t < N; ++t) direction_[t] = z_[t] + beta * direction_[t];
            double dg = Dot(direction_, gradient_);
            if (!(dg > 0.0)) {
                direction_ = z_;
                dg = zg;
            }
            BandProduct(band, bw, direction_.data(), n, rd_.data());

            // Along x + e d: the HMM term changes by e a1 - e^2 b2 / 2, the
            // variance becomes v + e c1 + e^2 c2.
            double a1 = 0.0, c1 = 0.0;
            for (std::size_t t = 0; t < N; ++t) {
                a1 += direction_[t] * (rhs[t] - rx_[t]);
                c1 += direction_[t] * (x_[t] - mean);
            }
            a1 *= omega;
            c1 *= 2.0 / n;
            const double b2 = omega * Dot(direction_, rd_);
            const double c2 = Dot(direction_, direction_) / n;
            auto derivative = [&](double e) {
                const double v = variance + e * c1 + e * e * c2;
                return a1 - e * b2 - kappa * (v - gv_mean) * (c1 + 2.0 * e * c2);
            };
            // The derivative starts positive (dg) and ends negative (its
            // cubic term is -2 kappa c2^2): bracket its first root, bisect.
            double low = 0.0, high = 1.0;
            for (int k = 0; k < 200 && derivative(high) > 0.0; ++k) {
                low = high;
                high *= 2.0;
            }
            if (derivative(high) > 0.0) break;
            for (int k = 0; k < 60; ++k) {
                const double mid = 0.5 * (low + high);
                (derivative(mid) > 0.0 ? low : high) = mid;
            }
            const double e = 0.5 * (low + high);
            const double new_variance = variance + e * c1 + e * e * c2;
            const double gain = e * a1 - 0.5 * e * e * b2 -
                                0.5 * kappa * ((new_variance - gv_mean) * (new_variance - gv_mean) -
                                               (variance - gv_mean) * (variance - gv_mean));
            for (std::size_t t = 0; t < N; ++t) {
                x_[t] += e * direction_[t];
                rx_[t] += e * rd_[t];
            }
            variance = new_variance;
            if (!(gain > kTolerance * (std::abs(a1) + kappa * gv_mean * gv_mean))) break;
        }
        std::copy(x_.begin(), x_.end(), track);
    }

private:
    static constexpr int kIterations = 25;
    static constexpr double kTolerance = 1e-12;

    std::vector<double> x_, rx_, gradient_, z_, direction_, rd_;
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
        const int n = static_cast<int>(used.size());
        std::vector<double> band_d(used.size() * static_cast<std::size_t>(bw)), rhs_d(used.size()), x_d(used.size());
        GvEnhancer enhancer;
        for (std::size_t d = 0; d < D; ++d) {
            for (int i = 0; i < n; ++i) {
                const std::size_t t = static_cast<std::size_t>(used[static_cast<std::size_t>(i)]);
                for (int k = 0; k < bw; ++k) {
                    band_d[static_cast<std::size_t>(i) * bw + k] = normal_band[(t * bw + k) * D + d];
                }
                rhs_d[static_cast<std::size_t>(i)] = rhs[t * D + d];
                x_d[static_cast<std::size_t>(i)] = x[t * D + d];
            }
            enhancer.Run(band_d.data(), bw, rhs_d.data(), n, windows, input.gv_mean[d], input.gv_variance[d],
                         input.gv_weight, x_d.data());
            for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(used[static_cast<std::size_t>(i)]) * D + d] = x_d[static_cast<std::size_t>(i)];
        }
    }

    for (int t = 0; t < frames; ++t) {
        if (!is_voiced(t)) continue;
        std::copy_n(&x[static_cast<std::size_t>(t) * D], D, &out[static_cast<std::size_t>(t) * D]);
    }
    return out;
}

}  // namespace htsvoice
