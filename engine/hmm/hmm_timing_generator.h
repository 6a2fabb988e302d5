#pragma once
// Owns and wires the timing chain of a synthesizer whose durations come from
// HMM voices: duration readers (modified and interpolated), the duration
// decider, the timing aligner, overwriter and decider, the timing manager,
// and with realignment the stage above them (core finder over the
// realignment scores, which hands the chain labels with modified times).
// The walk over the utterance's states (a PdfSequenceInfoGenerator) opens
// and closes with the generator.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/status_code.h"
#include "engine/hmm/timing_generator_base.h"
#include "engine/pipeline/element_owner.h"
#include "engine/pipeline/pdf_sequence_info_generator.h"
#include "engine/pipeline/random_access_parameter.h"
#include "engine/pipeline/timing_info_getter.h"

namespace orvane2 {

class DurationDecider;
class HmmVoice;
class ILabel;
class InterpolationRatio;
class LabelAnalyzer;
class LabelPatternPool;
class SynthesisConfiguration;
class TimingAligner;
class TimingDecider;
class TimingManager;
class TimingOverwriter;

class HmmTimingGenerator : public TimingGeneratorBase {
public:
    // Voices, analyzer and ratio are not owned and must outlive the generator.
    HmmTimingGenerator(std::vector<const HmmVoice*> voices, const LabelAnalyzer* analyzer,
                       InterpolationRatio* ratio);
    ~HmmTimingGenerator() override;

    bool Open(const ILabel& labels) override;
    void Close() override;
    // QZ_RESULT_ANALYSIS_FAILURE with nothing to build from,
    // QZ_RESULT_LOGIC_ERROR for unusable settings.
    StatusCode Build(const SynthesisConfiguration& configuration) override;

    // Label patterns of the phonemes where realignment anchors the timing
    // (the voice's core-phoneme list); read by the next Build.
    void SetCorePhonemes(std::vector<std::string> patterns) { core_phonemes_ = std::move(patterns); }

    // Per-voice speed factors (one per interpolated voice) for the duration
    // decider; false before Build or when the count differs from the
    // interpolation ratio's voices.
    bool SetSpeedRatios(const std::vector<double>& ratios);

    // The timing decider of the chain (null before Build), e.g. to see which
    // given positions could not be kept.
    const TimingDecider* GetTimingDecider() const { return timing_decider_; }
    // The walk over the open utterance's states (empty while closed).
    const PdfSequenceInfoGenerator& GetPdfSequence() const noexcept { return pdf_sequence_; }

private:
    void Reset();
    IRandomAccessParameter<double>* BuildDurationReader(bool phoneme_level, bool modification, bool unbiased);
    template <typename T, typename... Args>
    T* Own(Args&&... args);

    std::vector<const HmmVoice*> voices_;
    const LabelAnalyzer* analyzer_;
    InterpolationRatio* ratio_;
    PdfSequenceInfoGenerator pdf_sequence_;
    std::vector<std::string> core_phonemes_;
    // Declared before the chain so that it goes after it.
    std::unique_ptr<LabelPatternPool> core_pool_;
    ElementOwner owned_;
    ITimingGenerator* top_ = nullptr;
};

}  // namespace orvane2
