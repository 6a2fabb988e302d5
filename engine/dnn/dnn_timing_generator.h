// Phoneme and state durations of a DNN voice from its duration network: one
// network run per phoneme over the phoneme questions and the duration codes,
// then the engine's duration decider, aligner and timing managers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/dnn/dnn_converters.h"
#include "engine/dnn/dnn_model.h"
#include "engine/foundation/status_code.h"
#include "engine/hmm/timing_generator_base.h"
#include "engine/pipeline/element_owner.h"
#include "engine/pipeline/timing_info_getter.h"

namespace orvane2 {

class DnnVoice;
class DurationDecider;
class InterpolationRatio;
class LabelAnalyzer;
class LabelPatternPool;
class SynthesisConfiguration;
class TimingDecider;
class TimingOverwriter;
class TimingManager;

class DnnTimingGenerator : public TimingGeneratorBase {
public:
    // Nothing is owned; all must outlive the generator.
    DnnTimingGenerator(DnnVoice* voice, const LabelAnalyzer* analyzer, InterpolationRatio* ratio);
    ~DnnTimingGenerator() override;

    bool Open(const ILabel& labels) override;
    void Close() override;
    // QZ_RESULT_ANALYSIS_FAILURE without states; QZ_RESULT_LOGIC_ERROR when
    // an element or a setting is unusable; QZ_RESULT_STREAM_FAILURE when a
    // realignment pattern is refused.
    StatusCode Build(const SynthesisConfiguration& configuration) override;
    // The opened utterance's frame count, for the per-frame timing records.
    void SetExpectedFrames(std::uint64_t frames);

private:
    void Reset() noexcept;
    template <typename T, typename... Args>
    T* Own(Args&&... args) {
        return elements_.Make<T>(std::forward<Args>(args)...);
    }

    DnnVoice* voice_;
    const LabelAnalyzer* analyzer_;
    InterpolationRatio* ratio_;
    PdfSequenceInfoGenerator phonemes_{1};
    DnnEngine engine_;
    // Declared before the elements so that they go after them.
    std::unique_ptr<LabelPatternPool> realignment_pool_;
    ElementOwner elements_;
    ITimingGenerator* source_ = nullptr;
    TimingManager* manager_ = nullptr;
};

}  // namespace orvane2
