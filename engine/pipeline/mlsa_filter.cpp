#include "engine/pipeline/mlsa_filter.h"

#include <cmath>
#include <cstring>

#include "engine/pipeline/mc2b.h"

namespace orvane2 {

namespace {

constexpr double kPade[8][8] = {
    {1.0, 0, 0, 0, 0, 0, 0, 0},
    {1.0, 0, 0, 0, 0, 0, 0, 0},
    {1.0, 0, 0, 0, 0, 0, 0, 0},
    {1.0, 0, 0, 0, 0, 0, 0, 0},
    {1.0, 0.4999273, 0.1067005, 0.01170221, 0.0005656279, 0, 0, 0},
    {1.0, 0.4999391, 0.1107098, 0.01369984, 0.0009564853, 3.041721e-05, 0, 0},
    {1.0, 0.499962892438014, 0.11330188501344, 0.014990477313604, 0.001229199693052,
     5.9608811847e-05, 1.343163774e-06, 0},
    {1.0, 0.499969087072637, 0.11507703309046, 0.015876603489178, 0.001424479579072,
     8.3492347365e-05, 2.972456979e-06, 4.9755937e-08},
};

constexpr std::uint64_t kMaxPadeOrder = 7;

// b[k] += step[k]; unrolled so that the compiler pairs the lanes.
inline void AddSteps(double* __restrict b, const double* __restrict step, std::uint64_t n) {
    std::uint64_t k = 0;
    for (; k + 4 <= n; k += 4) {
        b[k] += step[k];
        b[k + 1] += step[k + 1];
        b[k + 2] += step[k + 2];
        b[k + 3] += step[k + 3];
    }
    for (; k < n; ++k) b[k] += step[k];
}

}  // namespace

const double* PadeCoefficients(std::uint64_t order) {
    return kPade[order > kMaxPadeOrder ? kMaxPadeOrder : order];
}

std::uint64_t MlsaFilter::PadeOrderFromSetting(std::uint64_t setting) {
    if (setting == 0) return kDefaultPadeOrder;
    if (setting < 4) return 4;
    if (setting > kMaxPadeOrder) return kMaxPadeOrder;
    return setting;
}

MlsaFilter::MlsaFilter(std::uint64_t size, std::uint64_t pade_order)
    : size_(size == 0 ? 1 : size),
      pade_order_(pade_order > kMaxPadeOrder ? kMaxPadeOrder : pade_order),
      pade_(PadeCoefficients(pade_order_)) {}

MlsaFilter::MlsaFilter(std::uint64_t size, std::uint64_t pade_order, double alpha, double alpha_complement)
    : MlsaFilter(size, pade_order) {
    alpha_ = alpha;
    alpha_complement_ = alpha_complement;
}

void MlsaFilter::SetAlpha(double alpha) {
    if (std::isnan(alpha)) {
        return;
    }
    if (alpha < -1.0) alpha = -1.0;
    if (alpha > 0.6) alpha = 0.6;
    if (alpha != alpha_) {
        alpha_ = alpha;
        alpha_complement_ = 1.0 - alpha * alpha;
    }
}

void MlsaFilter::Convert(const double* parameters, double* b) const {
    const std::uint64_t m = size_ - 1;
    if (m >= 1) {
        Mc2b(parameters, m, alpha_, b);
        return;
    }
    // A gain-only filter: Mc2b needs at least one further coefficient.
    double c0 = parameters[0];
    if (alpha_ != 0.0) {
        c0 = c0 < -5.0 ? -5.0 : (c0 > 10.0 ? 10.0 : c0);
    }
    b[0] = c0;
}

void MlsaFilter::Filter(const double* parameters, std::uint64_t count, double* samples) {
    const std::uint64_t n = size_;
    for (std::uint64_t k = 0; k < n; ++k) {
        if (!std::isfinite(parameters[k])) {
            for (std::uint64_t i = 0; i < count; ++i) samples[i] = 0.0;
            Reset();
            return;
        }
    }
    const std::uint64_t p = pade_order_;
    const bool fresh = work_.empty();
    if (fresh) {
        work_.assign(3 * n + 3 * (p + 1) + p * (n + 1), 0.0);
    }
    double* b = work_.data();
    double* target = b + n;
    double* step = target + n;
    if (fresh) {
        Convert(parameters, b);
    }
    Convert(parameters, target);
    if (count == 0) {
        return;
    }
    const double inv = 1.0 / static_cast<double>(count);
    for (std::uint64_t k = 0; k < n; ++k) {
        step[k] = (target[k] - b[k]) * inv;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        double x = samples[i];
        if (!std::isfinite(x)) {
            x = 0.0;
        }
        if (x != 0.0) {
            x *= std::exp(b[0]);
        }
        const double y = Stage2(Stage1(x));
        if (!std::isfinite(y)) {
            for (std::uint64_t j = i; j < count; ++j) samples[j] = 0.0;
            Reset();
            return;
        }
        samples[i] = y;
        AddSteps(b, step, n);
    }
    for (std::uint64_t k = 0; k < n; ++k) {
        b[k] = target[k];
    }
}

double MlsaFilter::Stage1(double x) {
    const std::uint64_t p = pade_order_;
    const double a = alpha_;
    const double aa = alpha_complement_;
    const double b1 = size_ > 1 ? work_[1] : 0.0;
    double* d = work_.data() + 3 * size_;
    double* t = d + p + 1;
    double out = 0.0;
    for (std::uint64_t i = p; i >= 1; --i) {
        d[i] = aa * t[i - 1] + a * d[i];
        t[i] = d[i] * b1;
        const double v = t[i] * pade_[i];
        if (i & 1) {
            x += v;
        } else {
            x -= v;
        }
        out += v;
    }
    t[0] = x;
    return out + x;
}

double MlsaFilter::Stage2(double x) {
    const std::uint64_t p = pade_order_;
    const std::uint64_t cells = size_ + 1;  // m + 2
    double* e = work_.data() + 3 * size_ + 2 * (p + 1);
    double* t = e + p * cells;
    double out = 0.0;
    for (std::uint64_t i = p; i >= 1; --i) {
        t[i] = Fir(t[i - 1], e + (i - 1) * cells);
        const double v = t[i] * pade_[i];
        if (i & 1) {
            x += v;
        } else {
            x -= v;
        }
        out += v;
    }
    t[0] = x;
    return out + x;
}

double MlsaFilter::Fir(double y, double* d) {
    const std::uint64_t m = size_ - 1;
    const double a = alpha_;
    const double* b = work_.data();
    d[0] = y;
    d[1] = alpha_complement_ * d[0] + a * d[1];
    // d[i] += a * (d[i+1] - d[i-1]) for i = 2..m, each step using the
    // d[i-1] just updated. Written as new_i = t_i - a * new_{i-1} with
    // t_i = d[i] + a * d[i+1], and unrolled one step further
    // (new_i = t_i - a * t_{i-1} + a^2 * new_{i-2}), so that two
    // independent chains share the work; the sum of d[i] * b[i] follows
    // with one accumulator per chain.
    double r_even = 0.0;
    double r_odd = 0.0;
    if (m >= 2) {
        const double a2 = a * a;
        double before = d[1];  // new_{i-2}
        double t_last = d[2] + a * d[3];
        double last = t_last - a * before;  // new_{i-1}
        d[2] = last;
        r_even += last * b[2];
        for (std::uint64_t i = 3; i <= m; ++i) {
            const double t = d[i] + a * d[i + 1];
            const double now = (t - a * t_last) + a2 * before;
            d[i] = now;
            if (i & 1) {
                r_odd += now * b[i];
            } else {
                r_even += now * b[i];
            }
            before = last;
            last = now;
            t_last = t;
        }
    }
    std::memmove(d + 2, d + 1, m * sizeof(double));
    return r_even + r_odd;
}

}  // namespace orvane2
