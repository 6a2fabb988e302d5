#pragma once
// Smooth parameter tracks from the per-frame Gaussians of an HMM voice:
// maximum-likelihood generation under the voice's delta windows, the
// multi-space rule for log F0, and optional global-variance enhancement.

#include <vector>

namespace htsvoice {

struct Window { int left = 0; std::vector<double> coefficients; };  // coefficients[k] applies to frame t + left + k
struct StreamInput {
    int dimensions = 0;                 // D static dimensions
    std::vector<Window> windows;        // W windows; windows[0] is the static one
    std::vector<double> means;          // T * W * D, index (t * W + w) * D + d
    std::vector<double> variances;      // same layout (variances, not precisions)
    std::vector<unsigned char> voiced;  // multi-space streams: 1 voiced / 0 unvoiced per frame; empty = every frame
    bool use_gv = false;
    std::vector<double> gv_mean, gv_variance;  // D each, over the voiced frames of one generation call
    double gv_weight = 1.0;
};
// Maximum-likelihood trajectory, T * D (index t * D + d); unvoiced frames of a multi-space
// stream hold `unvoiced_value`. Windows that reach outside the utterance or into an unvoiced
// frame do not constrain that frame, as usual for multi-space streams.
// Inconsistent sizes throw std::invalid_argument.
std::vector<double> GenerateParameters(const StreamInput& input, double unvoiced_value = -1e10);

}  // namespace htsvoice
