// Writes into value 0 of each frame the log F0 of the note named in the
// frame's label (the tone context), 0 where the label names none: the
// network's pitch context for singing voices.
#pragma once

#include <cstdint>

#include "engine/label/label_analyzer.h"
#include "engine/pipeline/in_place_parameter_element.h"

namespace orvane2 {

class ITimingInfoGetter;

class LabelLogF0Generator : public InPlaceParameterElement {
public:
    LabelLogF0Generator(IRandomAccessParameter<double>* source, ITimingInfoGetter* timing,
                        const LabelContextExtractor& tone_extractor)
        : InPlaceParameterElement(source), timing_(timing), tone_extractor_(tone_extractor) {}

protected:
    void Change(std::uint64_t first, std::uint64_t n, IParameters<double>& parameters) override;

private:
    ITimingInfoGetter* timing_;
    LabelContextExtractor tone_extractor_;
};

}  // namespace orvane2
