#include "tools/htsvoice/paramgen/parameter_generation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using htsvoice::GenerateParameters;
using htsvoice::StreamInput;
using htsvoice::Window;

const std::vector<Window> kDeltaWindows = {{0, {1.0}}, {-1, {-0.5, 0.0, 0.5}}, {-1, {1.0, -2.0, 1.0}}};

// Deterministic, varied numbers without a random engine.
double Wobble(int i) { return std::sin(1.7 * i + 0.3) + 0.5 * std::cos(0.37 * i * i); }

StreamInput MakeInput(const std::vector<Window>& windows, int dims, int frames, std::vector<unsigned char> voiced = {}) {
    StreamInput in;
    in.dimensions = dims;
    in.windows = windows;
    in.voiced = std::move(voiced);
    const int W = static_cast<int>(windows.size());
    for (int t = 0; t < frames; ++t) {
        for (int w = 0; w < W; ++w) {
            for (int d = 0; d < dims; ++d) {
                const int i = (t * W + w) * dims + d;
                in.means.push_back(w == 0 ? 2.0 * d + Wobble(i) : 0.3 * Wobble(i));
                in.variances.push_back(0.05 + 0.5 * (1.0 + std::sin(0.9 * i)) * (w + 1));
            }
        }
    }
    return in;
}

// The same problem written out in full: one row of W per (frame, window)
// whose every touched frame is a voiced frame inside the utterance, unknowns
// only on voiced frames, solved by Gaussian elimination.
std::vector<double> DenseReference(const StreamInput& in, double unvoiced_value) {
    const int W = static_cast<int>(in.windows.size());
    const int D = in.dimensions;
    const int T = static_cast<int>(in.means.size()) / (W * D);
    auto voiced = [&](int t) { return in.voiced.empty() || in.voiced[t] != 0; };
    std::vector<int> unknown(T, -1);
    int n = 0;
    for (int t = 0; t < T; ++t) {
        if (voiced(t)) unknown[t] = n++;
    }
    std::vector<double> out(static_cast<std::size_t>(T) * D, unvoiced_value);
    for (int d = 0; d < D; ++d) {
        std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
        for (int t = 0; t < T; ++t) {
            if (!voiced(t)) continue;
            for (int w = 0; w < W; ++w) {
                const Window& win = in.windows[w];
                std::vector<double> row(n, 0.0);
                bool constrains = true;
                for (std::size_t k = 0; k < win.coefficients.size(); ++k) {
                    const int f = t + win.left + static_cast<int>(k);
                    if (f < 0 || f >= T || !voiced(f)) {
                        constrains = false;
                        break;
                    }
                    row[unknown[f]] += win.coefficients[k];
                }
                if (!constrains) continue;
                const int at = (t * W + w) * D + d;
                const double p = 1.0 / in.variances[at];
                for (int i = 0; i < n; ++i) {
                    for (int j = 0; j < n; ++j) a[i][j] += row[i] * p * row[j];
                    a[i][n] += row[i] * p * in.means[at];
                }
            }
        }
        for (int c = 0; c < n; ++c) {
            int pivot = c;
            for (int r = c + 1; r < n; ++r) {
                if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
            }
            std::swap(a[c], a[pivot]);
            for (int r = 0; r < n; ++r) {
                if (r == c) continue;
                const double f = a[r][c] / a[c][c];
                for (int k = c; k <= n; ++k) a[r][k] -= f * a[c][k];
            }
        }
        for (int t = 0; t < T; ++t) {
            if (voiced(t)) out[static_cast<std::size_t>(t) * D + d] = a[unknown[t]][n] / a[unknown[t]][unknown[t]];
        }
    }
    return out;
}

std::vector<unsigned char> Voicing(const std::string& pattern) {
    std::vector<unsigned char> v;
    for (char c : pattern) v.push_back(c == 'v' ? 1 : 0);
    return v;
}

struct DenseCase {
    const char* name;
    std::vector<Window> windows;
    int dims;
    int frames;           // of a plain stream
    std::string voicing;  // 'v' voiced, '-' unvoiced, one a frame; empty for a plain stream
};

TEST(ParameterGeneration, EqualsTheDenseSolutionOfTheSameProblem) {
    const std::vector<DenseCase> cases = {
        {"three windows, several dimensions", kDeltaWindows, 4, 23, ""},
        {"multi-space runs", kDeltaWindows, 1, 0, "--vvvvvv-vv---vvvvvvvvv-v--vvvv"},
        {"multi-space from the first frame", kDeltaWindows, 2, 0, "vvvv-vvvvvvv"},
        {"asymmetric and wide windows", {{0, {1.0}}, {-2, {-0.25, -0.5, 0.0, 0.75}}, {0, {1.0, -1.0}}}, 3, 0,
         "vvvvvvv-vvvvvvvvv"},
    };
    for (const DenseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int frames = c.voicing.empty() ? c.frames : static_cast<int>(c.voicing.size());
        const StreamInput in = MakeInput(c.windows, c.dims, frames, Voicing(c.voicing));
        const std::vector<double> got = GenerateParameters(in, -7.0);
        const std::vector<double> want = DenseReference(in, -7.0);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << "at " << i;
    }
}

struct EdgeCase {
    const char* name;
    int frames;
    std::string voicing;
};

// Where no window but the static one fits, the track is the static mean;
// unvoiced frames carry the caller's value.
TEST(ParameterGeneration, ShortAndUnvoicedStretchesKeepTheStaticMean) {
    const std::vector<EdgeCase> cases = {
        {"one frame", 1, ""},
        {"one voiced frame", 1, "v"},
        {"all unvoiced", 6, "------"},
        {"voiced runs of one frame", 7, "v-v--v-"},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        StreamInput in = MakeInput(kDeltaWindows, 2, c.frames, Voicing(c.voicing));
        const std::vector<double> got = GenerateParameters(in, -1e10);
        // GV needs two voiced frames to see a spread; with fewer it changes
        // nothing.
        if (std::count(c.voicing.begin(), c.voicing.end(), 'v') + (c.voicing.empty() ? c.frames : 0) < 2) {
            in.use_gv = true;
            in.gv_mean = {1.0, 2.0};
            in.gv_variance = {0.1, 0.1};
            EXPECT_EQ(GenerateParameters(in, -1e10), got);
        }
        ASSERT_EQ(got.size(), static_cast<std::size_t>(2 * c.frames));
        for (int t = 0; t < c.frames; ++t) {
            for (int d = 0; d < 2; ++d) {
                const bool voiced = c.voicing.empty() || c.voicing[t] == 'v';
                EXPECT_DOUBLE_EQ(got[t * 2 + d], voiced ? in.means[(t * 3) * 2 + d] : -1e10) << t << "," << d;
            }
        }
    }
}

TEST(ParameterGeneration, AnEmptyUtteranceGivesNoFramesAndBadSizesAreRefused) {
    StreamInput in = MakeInput(kDeltaWindows, 3, 0);
    EXPECT_TRUE(GenerateParameters(in).empty());

    StreamInput ragged = MakeInput(kDeltaWindows, 3, 4);
    ragged.means.pop_back();
    EXPECT_THROW(GenerateParameters(ragged), std::invalid_argument);
    StreamInput flags = MakeInput(kDeltaWindows, 3, 4, Voicing("vvv"));
    EXPECT_THROW(GenerateParameters(flags), std::invalid_argument);
    StreamInput gv = MakeInput(kDeltaWindows, 3, 4);
    gv.use_gv = true;
    gv.gv_mean = {1.0, 1.0};
    gv.gv_variance = {1.0, 1.0, 1.0};
    EXPECT_THROW(GenerateParameters(gv), std::invalid_argument);
}

void Moments(const std::vector<double>& x, int dims, int d, const std::string& voicing, double& mean, double& var) {
    int n = 0;
    mean = var = 0.0;
    const int frames = static_cast<int>(x.size()) / dims;
    for (int t = 0; t < frames; ++t) {
        if (voicing.empty() || voicing[t] == 'v') mean += x[t * dims + d], ++n;
    }
    mean /= n;
    for (int t = 0; t < frames; ++t) {
        if (voicing.empty() || voicing[t] == 'v') var += (x[t * dims + d] - mean) * (x[t * dims + d] - mean);
    }
    var /= n;
}

struct GvCase {
    const char* name;
    std::string voicing;
    double target_ratio;  // GV mean over the ML track's variance
};

// The ML track of jumpy static means under tight delta variances is too
// flat; GV pulls its variance toward the GV mean (from either side) without
// moving its level, and leaves unvoiced frames alone.
TEST(ParameterGeneration, GlobalVarianceMovesTheSpreadTowardItsMeanAndKeepsTheLevel) {
    const std::vector<GvCase> cases = {
        {"plain stream, too flat", "", 4.0},
        {"plain stream, too wide", "", 0.25},
        {"multi-space stream", "vvvvvvvvvvvv---vvvvvvvvvvvvvvvvvv----vvvvvvvvvvvv-v", 3.0},
    };
    const int dims = 3;
    for (const GvCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int frames = c.voicing.empty() ? 60 : static_cast<int>(c.voicing.size());
        StreamInput in = MakeInput(kDeltaWindows, dims, frames, Voicing(c.voicing));
        for (int t = 0; t < frames; ++t) {
            for (int d = 0; d < dims; ++d) {
                in.variances[(t * 3 + 0) * dims + d] = 1.0;
                in.variances[(t * 3 + 1) * dims + d] = 0.01;
                in.variances[(t * 3 + 2) * dims + d] = 0.01;
            }
        }
        const std::vector<double> ml = GenerateParameters(in);
        in.use_gv = true;
        for (int d = 0; d < dims; ++d) {
            double mean = 0, var = 0;
            Moments(ml, dims, d, c.voicing, mean, var);
            in.gv_mean.push_back(var * c.target_ratio);
            in.gv_variance.push_back(var * var * 0.01);
        }
        const std::vector<double> gv = GenerateParameters(in);
        for (int d = 0; d < dims; ++d) {
            double ml_mean = 0, ml_var = 0, gv_mean = 0, gv_var = 0;
            Moments(ml, dims, d, c.voicing, ml_mean, ml_var);
            Moments(gv, dims, d, c.voicing, gv_mean, gv_var);
            EXPECT_NEAR(gv_mean, ml_mean, 1e-9) << d;
            EXPECT_LT(std::abs(gv_var - in.gv_mean[d]), 0.5 * std::abs(ml_var - in.gv_mean[d])) << d;
            EXPECT_EQ(c.target_ratio > 1.0, gv_var > ml_var) << d;
        }
        for (int t = 0; t < frames; ++t) {
            if (!c.voicing.empty() && c.voicing[t] != 'v') {
                EXPECT_EQ(gv[t * dims], -1e10) << t;
            }
        }
    }
}

// The objective GV climbs: the HMM log-likelihood over the windows that
// constrain, one term per frame and window, plus the log-likelihood of the
// track's variance.
double GvObjective(const StreamInput& in, const std::vector<double>& x, int d) {
    const int W = static_cast<int>(in.windows.size());
    const int D = in.dimensions;
    const int T = static_cast<int>(x.size()) / D;
    double hmm = 0.0;
    for (int t = 0; t < T; ++t) {
        for (int w = 0; w < W; ++w) {
            const Window& win = in.windows[w];
            double o = 0.0;
            bool inside = true;
            for (std::size_t k = 0; k < win.coefficients.size(); ++k) {
                const int f = t + win.left + static_cast<int>(k);
                if (f < 0 || f >= T) {
                    inside = false;
                    break;
                }
                o += win.coefficients[k] * x[f * D + d];
            }
            if (!inside) continue;
            const int at = (t * W + w) * D + d;
            hmm -= 0.5 * (o - in.means[at]) * (o - in.means[at]) / in.variances[at];
        }
    }
    double mean = 0, var = 0;
    Moments(x, D, d, "", mean, var);
    const double gap = var - in.gv_mean[d];
    return hmm / (W * T) - in.gv_weight * gap * gap / (2.0 * in.gv_variance[d]);
}

// On HMM-like tracks (states of a few frames, tight deltas) every dimension
// ends at least as high as the ML track stretched to its GV mean, where the
// climb starts.
TEST(ParameterGeneration, GlobalVarianceNeverEndsBelowItsStart) {
    const int T = 400, D = 10;
    StreamInput in;
    in.dimensions = D;
    in.windows = kDeltaWindows;
    for (int t = 0; t < T; ++t) {
        const int state = t / 5 + t / 13;
        for (int w = 0; w < 3; ++w) {
            for (int d = 0; d < D; ++d) {
                in.means.push_back(w == 0 ? std::sin(1.3 * state * (d + 1)) / (d + 1) : 0.0);
                in.variances.push_back(w == 0 ? 0.05 / (d + 1) : 0.002 / (d + 1) * (1 + 0.5 * std::sin(state)));
            }
        }
    }
    const std::vector<double> ml = GenerateParameters(in);
    std::vector<double> start = ml;
    in.use_gv = true;
    for (int d = 0; d < D; ++d) {
        double mean = 0, var = 0;
        Moments(ml, D, d, "", mean, var);
        in.gv_mean.push_back(2.5 * var);
        in.gv_variance.push_back(0.02 * var * var);
        for (int t = 0; t < T; ++t) start[t * D + d] = mean + (ml[t * D + d] - mean) * std::sqrt(2.5);
    }
    const std::vector<double> gv = GenerateParameters(in);
    for (int d = 0; d < D; ++d) EXPECT_GE(GvObjective(in, gv, d), GvObjective(in, start, d)) << d;
}

}  // namespace

namespace {

// The columns [first, first + count) of a stream input as an input of their own.
StreamInput Columns(const StreamInput& in, int first, int count) {
    StreamInput part = in;
    part.dimensions = count;
    part.means.clear();
    part.variances.clear();
    const int D = in.dimensions;
    for (std::size_t row = 0; row < in.means.size() / D; ++row) {
        for (int d = first; d < first + count; ++d) {
            part.means.push_back(in.means[row * D + d]);
            part.variances.push_back(in.variances[row * D + d]);
        }
    }
    if (in.use_gv) {
        part.gv_mean.assign(in.gv_mean.begin() + first, in.gv_mean.begin() + first + count);
        part.gv_variance.assign(in.gv_variance.begin() + first, in.gv_variance.begin() + first + count);
    }
    return part;
}

// The voice's plug-in generates its 44 spectrum dimensions a few at a time
// to keep its working memory small; that is only sound while every
// dimension's track, with or without global variance, is the same bit for
// bit whatever else is generated beside it.
TEST(ParameterGeneration, EachDimensionComesOutTheSameAloneOrWithOthers) {
    const int dims = 11;
    for (const char* voicing : {"", "vvvvvvvvv---vvvvvvvvvvvvvvvvvvvvv----vvvvvvvv-vvvvvvvvvvvv"}) {
        for (bool gv : {false, true}) {
            SCOPED_TRACE(std::string(voicing) + (gv ? " with GV" : ""));
            const int frames = *voicing == '\0' ? 70 : static_cast<int>(std::string(voicing).size());
            StreamInput in = MakeInput(kDeltaWindows, dims, frames, Voicing(voicing));
            if (gv) {
                in.use_gv = true;
                for (int d = 0; d < dims; ++d) {
                    in.gv_mean.push_back(0.5 + 0.3 * d);  // some dimensions widen, some narrow
                    in.gv_variance.push_back(0.01 * (d + 1));
                }
            }
            const std::vector<double> all = GenerateParameters(in);
            for (const auto& [first, count] : std::vector<std::pair<int, int>>{{0, 1}, {3, 1}, {0, 4}, {4, 7}, {2, 8}}) {
                const std::vector<double> part = GenerateParameters(Columns(in, first, count));
                for (int t = 0; t < frames; ++t) {
                    for (int d = 0; d < count; ++d) {
                        ASSERT_EQ(part[static_cast<std::size_t>(t) * count + d],
                                  all[static_cast<std::size_t>(t) * dims + first + d])
                            << "frame " << t << ", dimension " << first + d << " of " << first << "+" << count;
                    }
                }
            }
        }
    }
}

}  // namespace
