// A level compressor on log-gain dimensions (C0): above the threshold the
// excess is scaled by the rate (1 = no compression, 0.5 halves it), then the
// shift is added as make-up gain. Defaults (threshold 0, shift 0, rate 1)
// change nothing; dimensions never set are left alone.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/pipeline/in_place_parameter_element.h"

namespace orvane2 {

class ParameterCompressor : public InPlaceParameterElement {
public:
    explicit ParameterCompressor(IRandomAccessParameter<double>* source) : InPlaceParameterElement(source) {}

    void SetParameter(std::uint64_t index, double threshold, double shift, double rate);

protected:
    void Change(std::uint64_t first, std::uint64_t n, IParameters<double>& parameters) override;

private:
    struct Setting {
        bool set = false;
        double threshold = 0.0;
        double shift = 0.0;
        double rate = 1.0;
    };
    std::vector<Setting> settings_;
};

}  // namespace orvane2
