#pragma once

#include <cstdint>

#include "engine/pipeline/in_place_parameter_element.h"

namespace orvane2 {

// Scales negative values by one factor and positive ones by another, e.g.
// a host shift in [-1, 1] onto [min - base, max - base].
class ParameterNegativePositiveScaleChanger : public InPlaceParameterElement {
public:
    ParameterNegativePositiveScaleChanger(IRandomAccessParameter<double>* source, double negative_scale,
                                          double positive_scale)
        : InPlaceParameterElement(source), negative_(negative_scale), positive_(positive_scale) {}

protected:
    void Change(std::uint64_t first, std::uint64_t n, IParameters<double>& parameters) override;

private:
    double negative_;
    double positive_;
};

}  // namespace orvane2
