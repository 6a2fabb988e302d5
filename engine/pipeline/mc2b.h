// Mel-cepstrum to MLSA filter coefficients.
#pragma once

#include <cstdint>

namespace orvane2 {

// Converts c[0..m] into b[0..m] (c and b may be the same array). With a
// non-zero alpha, c[0] is limited to -5.0 ... 10.0 first; alpha 0 copies.
void Mc2b(const double* c, std::uint64_t m, double alpha, double* b);

}  // namespace orvane2
