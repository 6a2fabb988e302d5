#include "tools/htsvoice/paramgen/parameter_generation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

// The loops over the dimensions, built once more for AVX2 and chosen at load
// time. Their arithmetic is elementwise (no fused multiply-add, no reordered
// sums), so both builds give the same bits.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define WIDE_WHERE_PRESENT __attribute__((target_clones("avx2", "default")))
#else
#define WIDE_WHERE_PRESENT
#endif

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

// y = R x for every dimension at once: R is a symmetric band whose element
// (t, t + k) of dimension d is band[(t * bw + k) * D + d]; x and y are t * D + d.
WIDE_WHERE_PRESENT void BandProduct(const double* band, int bw, std::size_t D, const double* x, int n, double* y) {
    for (int t = 0; t < n; ++t) {
        const double* diag = band + static_cast<std::size_t>(t) * bw * D;
        const double* xt = x + static_cast<std::size_t>(t) * D;
        double* yt = y + static_cast<std::size_t>(t) * D;
        for (std::size_t d = 0; d < D; ++d) yt[d] = diag[d] * xt[d];
    }
    for (int t = 0; t < n; ++t) {
        const double* xt = x + static_cast<std::size_t>(t) * D;
        double* yt = y + static_cast<std::size_t>(t) * D;
        for (int k = 1; k < bw && t + k < n; ++k) {
            const double* cell = band + (static_cast<std::size_t>(t) * bw + k) * D;
            const double* xk = x + static_cast<std::size_t>(t + k) * D;
            double* yk = y + static_cast<std::size_t>(t + k) * D;
            for (std::size_t d = 0; d < D; ++d) {
                yt[d] += cell[d] * xk[d];
                yk[d] += cell[d] * xt[d];
            }
        }
    }
}

// Solves L D L' x = b in place for every dimension at once, with the factor
// stored as the band is: D(t) at k = 0 and L(t + k, t) at k > 0.
WIDE_WHERE_PRESENT void SolveFactored(const double* factor, int bw, std::size_t D, int n, double* x) {
    auto at = [&](int t, int k) { return factor + (static_cast<std::size_t>(t) * bw + k) * D; };
    for (int t = 1; t < n; ++t) {
        double* row = x + static_cast<std::size_t>(t) * D;
        for (int i = 1; i < bw && i <= t; ++i) {
            const double* l = at(t - i, i);
            const double* prev = x + static_cast<std::size_t>(t - i) * D;
            for (std::size_t d = 0; d < D; ++d) row[d] -= l[d] * prev[d];
        }
    }
    for (int t = n - 1; t >= 0; --t) {
        double* row = x + static_cast<std::size_t>(t) * D;
        const double* diag = at(t, 0);
        for (std::size_t d = 0; d < D; ++d) row[d] /= diag[d];
        for (int i = 1; i < bw && t + i < n; ++i) {
            const double* l = at(t, i);
            const double* next = x + static_cast<std::size_t>(t + i) * D;
            for (std::size_t d = 0; d < D; ++d) row[d] -= l[d] * next[d];
        }
    }
}

// The first local maximum at e > 0 of a quartic whose derivative is
// c0 + c1 e + c2 e^2 + c3 e^3, with c0 > 0 and c3 < 0: the first root of
// the derivative. The derivative is monotone between the roots of its own
// derivative, so the first of those pieces that changes sign holds it.
double FirstMaximum(double c0, double c1, double c2, double c3) {
    auto f = [&](double e) { return c0 + e * (c1 + e * (c2 + e * c3)); };
    if (!(c0 > 0.0)) return 0.0;
    std::vector<double> edges;
    // Roots of c1 + 2 c2 e + 3 c3 e^2.
    const double qa = 3.0 * c3, qb = 2.0 * c2, qc = c1;
    if (qa != 0.0) {
        const double disc = qb * qb - 4.0 * qa * qc;
        if (disc >= 0.0) {
            const double root = std::sqrt(disc);
            for (double e : {(-qb - root) / (2.0 * qa), (-qb + root) / (2.0 * qa)}) {
                if (e > 0.0) edges.push_back(e);
            }
        }
    }
    std::sort(edges.begin(), edges.end());
    double low = 0.0, high = 0.0;
    bool found = false;
    for (double e : edges) {
        if (f(e) <= 0.0) {
            high = e;
            found = true;
            break;
        }
        low = e;
    }
    if (!found) {
        high = std::max(1.0, 2.0 * low);
        for (int k = 0; k < 200 && f(high) > 0.0; ++k) high *= 2.0;
        if (!(f(high) <= 0.0)) return 0.0;
    }
    // Newton inside the bracket, bisection where Newton would leave it.
    double e = 0.5 * (low + high);
    for (int k = 0; k < 100 && high - low > 1e-15 * high; ++k) {
        const double value = f(e);
        if (value > 0.0) {
            low = e;
        } else {
            high = e;
        }
        const double slope = c1 + e * (2.0 * c2 + e * 3.0 * c3);
        const double next = slope < 0.0 ? e - value / slope : low - 1.0;
        if (next > low && next < high) {
            if (std::abs(next - e) <= 1e-15 * e) return next;
            e = next;
        } else {
            e = 0.5 * (low + high);
        }
    }
    return e;
}

// Global-variance enhancement over n frames that carry a value (the voiced
// ones, packed: no constraint spans an unvoiced frame, so the band keeps its
// shape). For each dimension it maximises the HMM log-likelihood, weighted
// down to one term per frame and window, plus the log-likelihood of the
// track's variance under the GV Gaussian. Every step is zero-mean, so a track
// keeps the level the ML solution gave it: GV restores the spread.
// Conjugate gradients preconditioned by the HMM term's own curvature (the
// ML factor solves it), so only the GV term's bend is left to iterate on: a
// few steps settle it. Along each direction the objective is a quartic, so
// the line search is exact. All dimensions step together, each with its own
// scalars, so the passes run over contiguous memory.
class GvEnhancer {
public:
    // band: R of the voiced frames; factor: its L D L' factor.
    GvEnhancer(const double* band, const double* factor, int bw, const double* rhs, int n, std::size_t dims,
               int windows)
        : band_(band), factor_(factor), rhs_(rhs), bw_(bw), n_(n), D_(dims), windows_(windows) {}

    // x: the ML tracks (t * D + d), enhanced in place.
    WIDE_WHERE_PRESENT void Run(const StreamInput& input, double* x) {
        if (n_ < 2) return;
        omega_ = 1.0 / (static_cast<double>(windows_) * n_);
        const std::size_t D = D_;
        const std::size_t size = static_cast<std::size_t>(n_) * D;
        const double inv_n = 1.0 / n_;
        mean_.assign(D, 0.0);
        variance_.assign(D, 0.0);
        kappa_.assign(D, 0.0);
        active_.assign(D, 0);
        Moments(x, variance_);
        int active = 0;
        for (std::size_t d = 0; d < D; ++d) {
            const double mu = input.gv_mean[d], sigma2 = input.gv_variance[d];
            if (!(mu > 0.0) || !(sigma2 > 0.0) || !(variance_[d] > 0.0)) continue;
            kappa_[d] = input.gv_weight / sigma2;  // the GV term is -kappa/2 (v - mu)^2
            active_[d] = 1;
            ++active;
        }
        if (active == 0) return;
        // Start from the ML tracks stretched to their GV means: most of the way.
        scale_.assign(D, 1.0);
        for (std::size_t d = 0; d < D; ++d) {
            if (active_[d]) scale_[d] = std::sqrt(input.gv_mean[d] / variance_[d]);
        }
        for (std::size_t i = 0; i < size; i += D) {
            for (std::size_t d = 0; d < D; ++d) x[i + d] = mean_[d] + (x[i + d] - mean_[d]) * scale_[d];
        }
        for (std::size_t d = 0; d < D; ++d) {
            if (active_[d]) variance_[d] = input.gv_mean[d];
        }

        rx_.resize(size);
        BandProduct(band_, bw_, D, x, n_, rx_.data());
        gradient_.resize(size);
        z_.resize(size);
        direction_.assign(size, 0.0);
        rd_.resize(size);
        std::vector<double> slope(D), gradient_mean(D), z_mean(D), zg(D), previous_zg(D, 0.0), beta(D), dg(D), a1(D),
            c1(D), b2(D), c2(D), e(D);
        const double* __restrict rhs = rhs_;
        const double* __restrict mean = mean_.data();
        double* __restrict rx = rx_.data();
        double* __restrict gradient = gradient_.data();
        double* __restrict z = z_.data();
        double* __restrict direction = direction_.data();
        double* __restrict rd = rd_.data();
        auto zero = [](std::vector<double>& v) { std::fill(v.begin(), v.end(), 0.0); };
        for (int iteration = 0; iteration < kIterations && active > 0; ++iteration) {
            for (std::size_t d = 0; d < D; ++d) slope[d] = kappa_[d] * (variance_[d] - input.gv_mean[d]) * 2.0 * inv_n;
            zero(gradient_mean);
            for (std::size_t i = 0; i < size; i += D) {
                for (std::size_t d = 0; d < D; ++d) {
                    const double g = omega_ * (rhs[i + d] - rx[i + d]) - slope[d] * (x[i + d] - mean[d]);
                    gradient[i + d] = g;
                    gradient_mean[d] += g;
                }
            }
            for (double& m : gradient_mean) m *= inv_n;
            // The gradient and the step are both taken zero-mean; as the
            // centred gradient sums to 0, z . g needs no centred z.
            // The step is the gradient under the inverse HMM curvature
            // (R / (W N))^-1, solved with the factor the ML track left.
            {
                const double* __restrict centre = gradient_mean.data();
                for (std::size_t i = 0; i < size; i += D) {
                    for (std::size_t d = 0; d < D; ++d) {
                        const double g = gradient[i + d] - centre[d];
                        gradient[i + d] = g;
                        z[i + d] = g;
                    }
                }
            }
            SolveFactored(factor_, bw_, D, n_, z);
            zero(z_mean);
            zero(zg);
            {
                const double inv_omega = 1.0 / omega_;
                double* __restrict z_sum = z_mean.data();
                double* __restrict z_dot_g = zg.data();
                for (std::size_t i = 0; i < size; i += D) {
                    for (std::size_t d = 0; d < D; ++d) {
                        const double step = z[i + d] * inv_omega;
                        z[i + d] = step;
                        z_sum[d] += step;
                        z_dot_g[d] += step * gradient[i + d];
                    }
                }
            }
            for (double& m : z_mean) m *= inv_n;
            for (std::size_t d = 0; d < D; ++d) {
                if (active_[d] && !(zg[d] > 0.0)) {
                    active_[d] = 0;
                    --active;
                }
                beta[d] = iteration == 0 || !active_[d] ? 0.0 : zg[d] / previous_zg[d];
                previous_zg[d] = zg[d];
            }
            // Along x + e d: the HMM term changes by e a1 - e^2 b2 / 2, the
            // variance becomes v + e c1 + e^2 c2.
            auto line_terms = [&] {
                zero(dg);
                zero(a1);
                zero(c1);
                zero(c2);
                double* __restrict climb = dg.data();
                double* __restrict hmm = a1.data();
                double* __restrict spread = c1.data();
                double* __restrict length = c2.data();
                for (std::size_t i = 0; i < size; i += D) {
                    for (std::size_t d = 0; d < D; ++d) {
                        const double dir = direction[i + d];
                        climb[d] += dir * gradient[i + d];
                        hmm[d] += dir * (rhs[i + d] - rx[i + d]);
                        spread[d] += dir * (x[i + d] - mean[d]);
                        length[d] += dir * dir;
                    }
                }
            };
            {
                const double* __restrict centre = z_mean.data();
                const double* __restrict keep = beta.data();
                for (std::size_t i = 0; i < size; i += D) {
                    for (std::size_t d = 0; d < D; ++d) direction[i + d] = (z[i + d] - centre[d]) + keep[d] * direction[i + d];
                }
            }
            line_terms();
            bool restart = false;
            for (std::size_t d = 0; d < D; ++d) {
                if (active_[d] && !(dg[d] > 0.0)) restart = true;
            }
            if (restart) {
                // A conjugate direction that no longer climbs: fall back to
                // the preconditioned gradient for those dimensions.
                std::vector<unsigned char> reset(D);
                for (std::size_t d = 0; d < D; ++d) reset[d] = !(dg[d] > 0.0);
                for (std::size_t i = 0; i < size; i += D) {
                    for (std::size_t d = 0; d < D; ++d) {
                        if (reset[d]) direction[i + d] = z[i + d] - z_mean[d];
                    }
                }
                line_terms();
            }
            BandProduct(band_, bw_, D, direction, n_, rd);
            zero(b2);
            for (std::size_t i = 0; i < size; i += D) {
                for (std::size_t d = 0; d < D; ++d) b2[d] += direction[i + d] * rd[i + d];
            }
            for (std::size_t d = 0; d < D; ++d) {
                e[d] = 0.0;
                if (!active_[d]) continue;
                const double mu = input.gv_mean[d];
                const double A1 = omega_ * a1[d], C1 = 2.0 * inv_n * c1[d], B2 = omega_ * b2[d], C2 = inv_n * c2[d];
                const double v0 = variance_[d], kappa = kappa_[d];
                const double g = v0 - mu;
                const double step = FirstMaximum(A1 - kappa * g * C1, -B2 - kappa * (2.0 * g * C2 + C1 * C1),
                                                 -3.0 * kappa * C1 * C2, -2.0 * kappa * C2 * C2);
                const double v = v0 + step * C1 + step * step * C2;
                const double gain = step * A1 - 0.5 * step * step * B2 -
                                    0.5 * kappa * ((v - mu) * (v - mu) - (v0 - mu) * (v0 - mu));
                if (!(step > 0.0) || !(gain > 0.0)) {
                    active_[d] = 0;
                    --active;
                    continue;
                }
                e[d] = step;
                variance_[d] = v;
                if (!(gain > kTolerance * (std::abs(A1) + kappa * mu * mu))) {
                    active_[d] = 0;
                    --active;
                }
            }
            for (std::size_t i = 0; i < size; i += D) {
                for (std::size_t d = 0; d < D; ++d) {
                    x[i + d] += e[d] * direction[i + d];
                    rx[i + d] += e[d] * rd[i + d];
                }
            }
        }
    }

private:
    static constexpr int kIterations = 15;
    static constexpr double kTolerance = 1e-12;

    void Moments(const double* x, std::vector<double>& variance) {
        const std::size_t size = static_cast<std::size_t>(n_) * D_;
        std::fill(mean_.begin(), mean_.end(), 0.0);
        for (std::size_t i = 0; i < size; i += D_) {
            for (std::size_t d = 0; d < D_; ++d) mean_[d] += x[i + d];
        }
        for (double& m : mean_) m /= n_;
        std::fill(variance.begin(), variance.end(), 0.0);
        for (std::size_t i = 0; i < size; i += D_) {
            for (std::size_t d = 0; d < D_; ++d) variance[d] += (x[i + d] - mean_[d]) * (x[i + d] - mean_[d]);
        }
        for (double& v : variance) v /= n_;
    }

    const double* band_;
    const double* factor_;
    const double* rhs_;
    int bw_, n_;
    std::size_t D_;
    int windows_;
    double omega_ = 0.0;
    std::vector<double> mean_, variance_, kappa_, scale_;
    std::vector<unsigned char> active_;
    std::vector<double> rx_, gradient_, z_, direction_, rd_;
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
    SolveFactored(band.data(), bw, D, frames, x.data());

    if (input.use_gv) {
        // Pack the voiced frames; a plain stream packs to itself.
        std::vector<double> packed_band, packed_factor, packed_rhs, packed_x;
        packed_band.reserve(normal_band.size());
        packed_factor.reserve(band.size());
        packed_rhs.reserve(rhs.size());
        packed_x.reserve(x.size());
        for (int t = 0; t < frames; ++t) {
            if (!is_voiced(t)) continue;
            const std::size_t row = static_cast<std::size_t>(t) * D;
            packed_band.insert(packed_band.end(), normal_band.begin() + static_cast<std::ptrdiff_t>(row * bw),
                               normal_band.begin() + static_cast<std::ptrdiff_t>((row + D) * bw));
            packed_factor.insert(packed_factor.end(), band.begin() + static_cast<std::ptrdiff_t>(row * bw),
                                 band.begin() + static_cast<std::ptrdiff_t>((row + D) * bw));
            packed_rhs.insert(packed_rhs.end(), rhs.begin() + static_cast<std::ptrdiff_t>(row),
                              rhs.begin() + static_cast<std::ptrdiff_t>(row + D));
            packed_x.insert(packed_x.end(), x.begin() + static_cast<std::ptrdiff_t>(row),
                            x.begin() + static_cast<std::ptrdiff_t>(row + D));
        }
        const int n = static_cast<int>(packed_rhs.size() / D);
        GvEnhancer(packed_band.data(), packed_factor.data(), bw, packed_rhs.data(), n, D, windows)
            .Run(input, packed_x.data());
        for (int t = 0, i = 0; t < frames; ++t) {
            if (!is_voiced(t)) continue;
            std::copy_n(&packed_x[static_cast<std::size_t>(i++) * D], D, &x[static_cast<std::size_t>(t) * D]);
        }
    }

    for (int t = 0; t < frames; ++t) {
        if (!is_voiced(t)) continue;
        std::copy_n(&x[static_cast<std::size_t>(t) * D], D, &out[static_cast<std::size_t>(t) * D]);
    }
    return out;
}

}  // namespace htsvoice
