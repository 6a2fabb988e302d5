#include "engine/pipeline/mc2b.h"

#include <algorithm>

namespace orvane2 {

void Mc2b(const double* c, std::uint64_t m, double alpha, double* b) {
    if (alpha == 0.0) {
        if (b != c) std::copy(c, c + m + 1, b);
        return;
    }
    // c0 is read first because b may alias c.
    const double c0 = std::clamp(c[0], -5.0, 10.0);
    if (m == 0) {
        b[0] = c0;
        return;
    }
    b[m] = c[m];
    for (std::uint64_t k = m - 1; k >= 1; --k) b[k] = c[k] - alpha * b[k + 1];
    b[0] = c0 - alpha * b[1];
}

}  // namespace orvane2
