// Mutes background noise in pauses: in frames of silence labels ("pau",
// "sil", "sp" as the current phoneme) whose C0 (value 0) lies below the
// threshold, C0 drops to -5, the lowest gain the vocoder uses. Speech
// frames are never touched, so quiet speech is not chopped.
#pragma once

#include <cstdint>

#include "engine/label/label_analyzer.h"
#include "engine/pipeline/in_place_parameter_element.h"

namespace orvane2 {

class ITimingInfoGetter;

class NoiseGate : public InPlaceParameterElement, public IParameterCacheReleaser {
public:
    static constexpr double kGatedC0 = -5.0;

    NoiseGate(IRandomAccessParameter<double>* source, ITimingInfoGetter* timing,
              const LabelContextExtractor& phoneme_extractor, double c0_threshold)
        : InPlaceParameterElement(source),
          timing_(timing),
          phoneme_extractor_(phoneme_extractor),
          threshold_(c0_threshold) {}

    // Holds no frames between reads.
    void ReleaseCache() override {}

protected:
    void Change(std::uint64_t first, std::uint64_t n, IParameters<double>& parameters) override;

private:
    bool IsSilence(std::uint64_t label) const;

    ITimingInfoGetter* timing_;
    LabelContextExtractor phoneme_extractor_;
    double threshold_;
};

}  // namespace orvane2
