// Elements that write a code vector into a column range of their source's
// frames: the network input's speaker code and its emotion code.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/pipeline/in_place_parameter_element.h"

namespace orvane2 {

class ITimingInfoGetter;
class InterpolationRatio;

// Writes the same code into values offset .. offset + dimension - 1 of
// every frame. A code whose length is not the dimension throws
// std::logic_error "Constructor failed. Digit of code is different from
// dimension.".
class ConstCodeGenerator : public InPlaceParameterElement {
public:
    ConstCodeGenerator(IRandomAccessParameter<double>* source, std::uint64_t offset, std::uint64_t dimension,
                       const std::vector<double>& code);

protected:
    void Change(std::uint64_t first, std::uint64_t n, IParameters<double>& parameters) override;

private:
    std::uint64_t offset_;
    std::vector<double> code_;
};

// Writes the emotion code of each frame: the codes of the styles mixed by
// the interpolation ratios of the frame's label line.
class CodeGenerator : public InPlaceParameterElement {
public:
    CodeGenerator(IRandomAccessParameter<double>* source, ITimingInfoGetter* timing,
                  const InterpolationRatio* ratios, std::uint64_t offset, std::uint64_t dimension);

    // Code of style index; false (and nothing stored) when its length is
    // not the dimension.
    bool SetCode(std::uint64_t index, const std::vector<double>& code);

protected:
    void Change(std::uint64_t first, std::uint64_t n, IParameters<double>& parameters) override;

private:
    ITimingInfoGetter* timing_;
    const InterpolationRatio* ratios_;
    std::uint64_t offset_;
    std::uint64_t dimension_;
    std::vector<std::vector<double>> codes_;
    std::vector<double> line_ratios_;
    std::vector<double> mixed_;
};

}  // namespace orvane2
