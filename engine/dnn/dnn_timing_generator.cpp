#include "engine/dnn/dnn_timing_generator.h"

#include <algorithm>

#include "engine/dnn/dnn_voice.h"
#include "engine/foundation/exceptions.h"
#include "engine/hmm/dnn_realignment_score.h"
#include "engine/hmm/duration_decider.h"
#include "engine/hmm/parameter_modifier.h"
#include "engine/hmm/synthesis_configuration.h"
#include "engine/hmm/timing_aligner.h"
#include "engine/hmm/timing_core_finder.h"
#include "engine/hmm/timing_decider.h"
#include "engine/hmm/timing_manager.h"
#include "engine/hmm/timing_overwriter.h"
#include "engine/label/analyzed_label.h"
#include "engine/label/label_pattern.h"
#include "engine/pipeline/code_generators.h"
#include "engine/pipeline/crossfader.h"
#include "engine/pipeline/exclusive_full_parameter_cache.h"
#include "engine/pipeline/parameter_cache_reader.h"
#include "engine/pipeline/parameter_concatenator.h"
#include "engine/pipeline/parameter_slicer.h"
#include "engine/pipeline/position_controller.h"

namespace orvane2 {

DnnTimingGenerator::DnnTimingGenerator(DnnVoice* voice, const LabelAnalyzer* analyzer,
                                       InterpolationRatio* ratio)
    : TimingGeneratorBase("DnnTimingGenerator"), voice_(voice), analyzer_(analyzer), ratio_(ratio) {}

DnnTimingGenerator::~DnnTimingGenerator() { Reset(); }

void DnnTimingGenerator::Reset() noexcept {
    ForgetChain();
    source_ = nullptr;
    manager_ = nullptr;
    engine_.SetModel(nullptr);
    // Later elements read earlier ones: delete from the last.
    elements_.Clear();
    realignment_pool_.reset();
    states_ = 0;
}

bool DnnTimingGenerator::Open(const ILabel& labels) {
    if (labels_ != nullptr) Close();
    if (source_ == nullptr)
        throw SynthesizerException("DnnTimingGenerator::GetTimingInfo() Not constructed.");
    if (!phonemes_.Open(labels)) return false;
    if (!source_->Open(labels)) return false;
    labels_ = &labels;
    return true;
}

void DnnTimingGenerator::Close() {
    if (source_ == nullptr) return;
    source_->Close();
    phonemes_.Close();
    labels_ = nullptr;
}

void DnnTimingGenerator::SetExpectedFrames(std::uint64_t frames) {
    if (manager_ != nullptr) manager_->SetExpectedFrames(frames);
}

StatusCode DnnTimingGenerator::Build(const SynthesisConfiguration& config) {
    Reset();
    const DnnVoice::Settings& s = voice_->GetSettings();
    states_ = s.num_states;
    if (states_ == 0) return StatusCode(QZ_RESULT_ANALYSIS_FAILURE);
    DnnModel& durnn = voice_->GetDurnn();
    engine_.SetModel(&durnn);

    const std::uint64_t f = s.frame_context_dimensions;
    const std::uint64_t st = s.state_context_dimensions;
    const std::uint64_t p = s.phoneme_context_dimensions;
    const std::uint64_t speaker = s.dur_speaker_code.size();
    const std::uint64_t emotion = s.dur_emotion_code.empty() ? 0 : s.dur_emotion_code.front().size();
    // The network must take exactly the phoneme questions and the codes,
    // and give a mean and a variance per state and for the phoneme.
    if (durnn.GetInputDimensions() != p + speaker + emotion ||
        durnn.GetOutputDimensions() != 2 * states_ + 2) {
        return StatusCode(QZ_RESULT_LOGIC_ERROR);
    }

    auto* position = Own<PositionController<double>>(&phonemes_);
    std::vector<DnnLabelConverter::Range> ranges;
    if (p > 0) ranges.emplace_back(f + st, f + st + p);
    auto* questions = Own<DnnLabelConverter>(&voice_->GetLabelCompiler(), position, &phonemes_, ranges);
    const std::uint64_t width =
        p + s.emotion_context_dimensions + s.lf0_context_dimensions + s.speaker_context_dimensions + f + st;
    auto* slice = Own<ParameterSlicer<double>>(questions, std::max(width, f + st + p));
    slice->Set(f + st, p);
    IRandomAccessParameter<double>* input = slice;

    if (speaker + emotion != 0) {
        IRandomAccessParameter<double>* codes = Own<PositionController<double>>(&phonemes_);
        if (speaker != 0) codes = Own<ConstCodeGenerator>(codes, 0, speaker, s.dur_speaker_code);
        if (emotion != 0) {
            auto* generator = Own<CodeGenerator>(codes, &phonemes_, ratio_, speaker, emotion);
            for (std::size_t i = 0; i < s.dur_emotion_code.size(); ++i) {
                if (!generator->SetCode(i, s.dur_emotion_code[i])) return StatusCode(QZ_RESULT_LOGIC_ERROR);
            }
            codes = generator;
        }
        auto* joined = Own<ParameterConcatenator<double>>();
        if (p != 0) joined->PushBackGenerator(slice, p);
        joined->PushBackGenerator(codes, speaker + emotion);
        input = joined;
    }

    const std::uint64_t out = durnn.GetOutputDimensions();
    auto* network = Own<DnnParameterConverter>(&engine_, input, &phonemes_, 0, durnn.GetInputDimensions(),
                                               out, 1, "DURNN");
    auto* crossfader =
        Own<Crossfader>(network, &phonemes_, out, std::max<std::uint64_t>(durnn.GetSegmentLength(), 1), 0);
    releasers_.push_back(crossfader);
    auto* cache = Own<ExclusiveFullParameterCache<double>>(crossfader, out);
    releasers_.push_back(cache);

    auto* state_reader = Own<ParameterCacheReader<double>>(cache, crossfader);
    auto* state_slice = Own<ParameterSlicer<double>>(state_reader, out);
    state_slice->Set(0, 2 * states_);
    auto* phoneme_reader = Own<ParameterCacheReader<double>>(cache, crossfader);
    auto* phoneme_slice = Own<ParameterSlicer<double>>(phoneme_reader, out);
    phoneme_slice->Set(2 * states_, 2);
    IRandomAccessParameter<double>* state_stream = state_slice;
    IRandomAccessParameter<double>* phoneme_stream = config.realign_timing ? nullptr : phoneme_slice;
    IRandomAccessParameter<double>* realignment = config.realign_timing ? phoneme_slice : nullptr;

    if (config.parameter_modification) {
        auto modifiers = [](const std::vector<std::unique_ptr<DnnDurationModifier>>& list) {
            std::vector<IParameterVectorModifier*> raw;
            for (const auto& m : list) raw.push_back(m.get());
            return raw;
        };
        if (!voice_->GetDurationModifiers().empty()) {
            state_stream = Own<ParameterModifier>(state_stream, modifiers(voice_->GetDurationModifiers()));
        }
        if (phoneme_stream != nullptr && !voice_->GetPhonemeDurationModifiers().empty()) {
            phoneme_stream =
                Own<ParameterModifier>(phoneme_stream, modifiers(voice_->GetPhonemeDurationModifiers()));
        }
    }

    std::unique_ptr<DurationDecider> decider =
        DurationDecider::Create(state_stream, ratio_, states_, config.allow_skipping_state, phoneme_stream,
                                s.speed_ratio, config.max_duration_variance);
    if (!decider) return StatusCode(QZ_RESULT_LOGIC_ERROR);
    if (config.shortened_silence) decider->SetShortenedSilence(config.current_phoneme_field);
    duration_decider_ = decider.get();
    elements_.Adopt(std::shared_ptr<DurationDecider>(std::move(decider)));

    if (config.max_duration_rate < 0.0) return StatusCode(QZ_RESULT_LOGIC_ERROR);
    // Label times reach the timing chain already in frames.
    auto* aligner = Own<TimingAligner>(states_, config.allow_skipping_state ? 1 : states_, realignment,
                                       config.max_duration_rate);
    releasers_.push_back(aligner);
    overwriter_ = Own<TimingOverwriter>(aligner);
    front_ = overwriter_;
    timing_decider_ = Own<TimingDecider>(duration_decider_, overwriter_, states_, config.allow_skipping_state,
                                         config.shortened_silence, config.current_phoneme_field);
    releasers_.push_back(timing_decider_);
    TimingManager* manager = config.num_threads != 0
                                 ? Own<ExclusiveTimingManager>(timing_decider_, states_, 1.0)
                                 : Own<TimingManager>(timing_decider_, states_, 1.0);
    releasers_.push_back(manager);
    manager_ = manager;
    source_ = manager;

    if (config.realign_timing) {
        realignment_pool_ = std::make_unique<LabelPatternPool>(analyzer_);
        auto* score = Own<DnnRealignmentScore>(&phonemes_, realignment_pool_.get());
        for (const std::string& pattern : s.ral_core_phonemes) {
            if (!score->AddCorePattern(pattern)) {
                source_ = nullptr;
                return StatusCode(QZ_RESULT_STREAM_FAILURE);
            }
        }
        source_ = Own<TimingCoreFinder>(manager, score, states_);
    }
    overwriter_->SetTimingSource(source_);
    return StatusCode(source_ != nullptr ? QZ_RESULT_SUCCESS : QZ_RESULT_LOGIC_ERROR);
}

}  // namespace orvane2
