#include "engine/hmm/hmm_timing_generator.h"

#include <algorithm>
#include <memory>

#include "engine/foundation/exceptions.h"
#include "engine/hmm/dnn_realignment_score.h"
#include "engine/hmm/duration_decider.h"
#include "engine/hmm/duration_model_reader.h"
#include "engine/hmm/hmm_voice.h"
#include "engine/hmm/parameter_interpolator.h"
#include "engine/hmm/parameter_modifier.h"
#include "engine/hmm/synthesis_configuration.h"
#include "engine/hmm/timing_aligner.h"
#include "engine/hmm/timing_core_finder.h"
#include "engine/hmm/timing_decider.h"
#include "engine/hmm/timing_manager.h"
#include "engine/hmm/timing_overwriter.h"
#include "engine/label/analyzed_label.h"
#include "engine/label/label_pattern.h"
#include "engine/pipeline/interpolation_ratio.h"

namespace orvane2 {

// An unset limit in the settings must read as unset to the decider.
static_assert(SynthesisConfiguration::kUnsetDurationVariance == DurationDecider::kUnsetVariance);

HmmTimingGenerator::HmmTimingGenerator(std::vector<const HmmVoice*> voices, const LabelAnalyzer* analyzer,
                                       InterpolationRatio* ratio)
    : TimingGeneratorBase("HmmTimingGenerator"),
      voices_(std::move(voices)),
      analyzer_(analyzer),
      ratio_(ratio),
      pdf_sequence_(voices_.empty() ? 0 : voices_[0]->GetNumStates()) {}

HmmTimingGenerator::~HmmTimingGenerator() { Reset(); }

template <typename T, typename... Args>
T* HmmTimingGenerator::Own(Args&&... args) {
    return owned_.Make<T>(std::forward<Args>(args)...);
}

void HmmTimingGenerator::Reset() {
    if (labels_ != nullptr && top_ != nullptr) top_->Close();
    pdf_sequence_.Close();
    ForgetChain();
    top_ = nullptr;
    // Later objects read from earlier ones: delete them first.
    owned_.Clear();
    core_pool_.reset();
    states_ = 0;
}

IRandomAccessParameter<double>* HmmTimingGenerator::BuildDurationReader(bool phoneme_level, bool modification,
                                                                        bool unbiased) {
    std::vector<IRandomAccessParameter<double>*> readers;
    for (const HmmVoice* voice : voices_) {
        const HmmDuration& duration = voice->GetDuration();
        const HmmModel& model =
            phoneme_level ? duration.GetPhonemeDurationModel() : duration.GetDurationModel();
        if (model.IsEmpty()) return nullptr;
        const uint64_t width = phoneme_level ? 1 : states_;
        if (model.GetVectorLength() != width) return nullptr;
        IRandomAccessParameter<double>* reader = Own<DurationModelReader>(&model);
        const auto& rules =
            phoneme_level ? duration.GetPhonemeDurationModifiers() : duration.GetDurationModifiers();
        if (modification && !rules.empty()) {
            std::vector<IParameterVectorModifier*> modifiers;
            for (const auto& rule : rules) modifiers.push_back(rule.get());
            reader = Own<ParameterModifier>(reader, modifiers);
        }
        readers.push_back(reader);
    }
    if (readers.size() == 1) return readers[0];
    auto* interpolator = Own<ParameterInterpolator>(ratio_, unbiased);
    for (auto* reader : readers) interpolator->PushBackGenerator(reader);
    return interpolator;
}

StatusCode HmmTimingGenerator::Build(const SynthesisConfiguration& configuration) {
    if (voices_.empty()) return StatusCode(QZ_RESULT_ANALYSIS_FAILURE);
    Reset();
    states_ = voices_[0]->GetNumStates();
    if (states_ == 0) return StatusCode(QZ_RESULT_ANALYSIS_FAILURE);
    for (const HmmVoice* voice : voices_) {
        if (voice->GetNumStates() != states_) return StatusCode(QZ_RESULT_LOGIC_ERROR);
    }
    const bool modification = configuration.parameter_modification;
    const bool unbiased = configuration.unbiased_interpolation_ratio_for_timing;
    IRandomAccessParameter<double>* state_reader = BuildDurationReader(false, modification, unbiased);
    if (state_reader == nullptr) {
        Reset();
        return StatusCode(QZ_RESULT_ANALYSIS_FAILURE);
    }
    IRandomAccessParameter<double>* phoneme_reader = BuildDurationReader(true, modification, unbiased);

    // Create refuses a variance limit that is set but not positive.
    std::unique_ptr<DurationDecider> made =
        DurationDecider::Create(state_reader, ratio_, states_, configuration.allow_skipping_state,
                                phoneme_reader, {}, configuration.max_duration_variance);
    if (made == nullptr || configuration.max_duration_rate < 0.0) {
        Reset();
        return StatusCode(QZ_RESULT_LOGIC_ERROR);
    }
    DurationDecider* decider = made.get();
    owned_.Adopt(std::shared_ptr<DurationDecider>(std::move(made)));
    if (configuration.shortened_silence) decider->SetShortenedSilence(configuration.current_phoneme_field);

    // Label times reach the chain already in frames: the synthesizer
    // converts them once when it copies the labels.
    IRandomAccessParameter<double>* realignment = nullptr;
    if (configuration.realign_timing) {
        const HmmDuration& duration = voices_[0]->GetDuration();
        const HmmModel& model =
            !duration.GetRealignmentS().IsEmpty() ? duration.GetRealignmentS() : duration.GetRealignmentC();
        if (!model.IsEmpty() && model.GetVectorLength() == 1) realignment = Own<DurationModelReader>(&model);
    }
    auto* aligner = Own<TimingAligner>(states_, configuration.allow_skipping_state ? 1 : states_, realignment,
                                       configuration.max_duration_rate);
    auto* overwriter = Own<TimingOverwriter>(aligner);
    auto* timing = Own<TimingDecider>(decider, overwriter, states_, configuration.allow_skipping_state,
                                      configuration.shortened_silence, configuration.current_phoneme_field);
    releasers_.push_back(aligner);
    releasers_.push_back(timing);
    TimingManager* manager =
        configuration.num_threads != 0
            ? static_cast<TimingManager*>(Own<ExclusiveTimingManager>(timing, states_, 1.0))
            : Own<TimingManager>(timing, states_, 1.0);
    releasers_.push_back(manager);
    ITimingGenerator* top = manager;
    if (configuration.realign_timing) {
        core_pool_ = std::make_unique<LabelPatternPool>(analyzer_);
        auto* score = Own<DnnRealignmentScore>(&pdf_sequence_, core_pool_.get());
        for (const std::string& pattern : core_phonemes_) {
            if (!score->AddCorePattern(pattern)) {
                Reset();
                return StatusCode(QZ_RESULT_LOGIC_ERROR);
            }
        }
        top = Own<TimingCoreFinder>(manager, score, states_);
    }
    overwriter->SetTimingSource(top);
    duration_decider_ = decider;
    overwriter_ = overwriter;
    timing_decider_ = timing;
    top_ = top;
    front_ = top;
    return StatusCode(QZ_RESULT_SUCCESS);
}

bool HmmTimingGenerator::Open(const ILabel& labels) {
    if (top_ == nullptr) throw SynthesizerException("HmmTimingGenerator::GetTimingInfo() Not constructed.");
    if (labels_ != nullptr) Close();
    if (!pdf_sequence_.Open(labels)) return false;
    if (!top_->Open(labels)) {
        pdf_sequence_.Close();
        return false;
    }
    labels_ = &labels;
    return true;
}

void HmmTimingGenerator::Close() {
    if (top_ == nullptr) return;
    top_->Close();
    pdf_sequence_.Close();
    labels_ = nullptr;
}

bool HmmTimingGenerator::SetSpeedRatios(const std::vector<double>& ratios) {
    if (duration_decider_ == nullptr || ratio_ == nullptr || ratios.size() != ratio_->GetCount())
        return false;
    duration_decider_->SetPerVoiceSpeedRatios(ratios);
    return true;
}

}  // namespace orvane2
