// DnnSynthesizer::Build and its steps: the pull pipeline from the timing
// chain through the FFNN, CNN1 and CNN2 networks and the named streams to
// the MLSA or the neural vocoder. Each step returns 0 or the code Build
// reports; a failed step stops the build.
#include "engine/dnn/dnn_synthesizer_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/dnn/dnn_synthesizer.h"
#include "engine/dnn/dnn_timing_generator.h"
#include "engine/dnn/neural_vocoder.h"
#include "engine/hmm/hmm_timing_generator.h"
#include "engine/hmm/hmm_voice_set.h"
#include "engine/hmm/synthesis_configuration.h"
#include "engine/pipeline/bap_parameter_shifter.h"
#include "engine/pipeline/code_generators.h"
#include "engine/pipeline/constant_parameter_generator.h"
#include "engine/pipeline/crossfader.h"
#include "engine/pipeline/equalizer.h"
#include "engine/pipeline/excitation_generator.h"
#include "engine/pipeline/exclusive_full_parameter_cache.h"
#include "engine/pipeline/fade_out_maker.h"
#include "engine/pipeline/first_harmonic_suppressor.h"
#include "engine/pipeline/generation_skipper.h"
#include "engine/pipeline/label_log_f0_generator.h"
#include "engine/pipeline/mcep_bap_converter.h"
#include "engine/pipeline/mcep_spectrum_changer.h"
#include "engine/pipeline/mlsa_filter.h"
#include "engine/pipeline/neural_vocoder_random_access.h"
#include "engine/pipeline/noise_gate.h"
#include "engine/pipeline/parameter_access_controller.h"
#include "engine/pipeline/parameter_adder.h"
#include "engine/pipeline/parameter_cache_reader.h"
#include "engine/pipeline/parameter_compressor.h"
#include "engine/pipeline/parameter_concatenator.h"
#include "engine/pipeline/parameter_inverse_interpolator.h"
#include "engine/pipeline/parameter_negative_positive_scale_changer.h"
#include "engine/pipeline/parameter_overwriter.h"
#include "engine/pipeline/parameter_prefetcher.h"
#include "engine/pipeline/parameter_scale_converter.h"
#include "engine/pipeline/parameter_shifter.h"
#include "engine/pipeline/parameter_slicer.h"
#include "engine/pipeline/pdf_parameter_aligner.h"
#include "engine/pipeline/pitch_tuner.h"
#include "engine/pipeline/position_controller.h"
#include "engine/pipeline/style_parameter_changers.h"
#include "engine/pipeline/tuneless_controller.h"
#include "engine/pipeline/vibrato_manager.h"
#include "engine/pipeline/vocoder.h"

namespace orvane2 {

namespace {
// Frames of overlap between the blocks of the convolutional networks.
constexpr std::uint64_t kCrossfadeLength = 200;
// Band count of the engine's excitation.
constexpr std::uint64_t kBapBands = 22;
// The limits are natural logarithms, about 3.00 and 9.90, because the LF0 streams carry log F0.
// The shifters in AddChanger and the overwriters for LF0 and LF0_WITH_VIBRATO share them, so
// shifted and forced pitch keep to one range.
const double kLowestLf0 = std::log(20.0);
const double kHighestLf0 = std::log(20000.0);
}  // namespace

// The source is a constant 0, so what comes out is the host's shift itself, held between `lower`
// and `upper`. With no shift set the stream reads 0, which the stages behind it take as "no
// change".
IRandomAccessParameter<double>* DnnSynthesizer::CreateHostValue(const std::string& name, double lower,
                                                                double upper) {
    auto* zero = Own<ConstantParameterGenerator<double>>(std::vector<double>{0.0});
    auto* shifter =
        Own<ParameterShifter<double>>(zero, std::vector<double>{lower}, std::vector<double>{upper});
    // operator[] leaves an empty pointer on the first use of a name, and the set is made then. A
    // later element of the same name joins the existing set, so one call on the set reaches all
    // its members. The set gets plain pointers; the elements themselves belong to elements_.
    auto& set = changers_[name];
    if (!set) set = std::make_unique<ParameterChangerSet<double>>();
    set->PushBack(shifter);
    return shifter;
}

// Returns the element the next stage must read from: the new changer wrapped around `input`, or
// `input` itself for a name without one. A caller that drops the return value leaves the changer
// registered but outside the signal path.
IRandomAccessParameter<double>* DnnSynthesizer::AddChanger(const std::string& name,
                                                           IRandomAccessParameter<double>* input,
                                                           bool excitation) {
    IParameterChanger<double>* changer = nullptr;
    IRandomAccessParameter<double>* element = input;
    if (name == "C0" || name == "LF0" || name == "HUSKY") {
        std::vector<double> lower, upper;
        if (name == "C0")
            lower = {-5.0}, upper = {10.0};
        else if (name == "LF0")
            lower = {kLowestLf0}, upper = {kHighestLf0};
        else
            lower = {-20.0}, upper = {20000.0};
        auto* shifter = Own<ParameterShifter<double>>(input, lower, upper);
        changer = shifter;
        element = shifter;
    } else if (name == "VIB") {
        // Column 0 is the vibrato depth and column 1 its rate. The limits equal those BuildVibrato
        // gives the forced values, {0, 2} to {400, 10}, so a scaled and a forced value have the
        // same range; change both places together.
        auto* scale = Own<ParameterScaleConverter>(input);
        scale->SetLowerLimit(0, 0.0);
        scale->SetUpperLimit(0, 400.0);
        scale->SetLowerLimit(1, 2.0);
        scale->SetUpperLimit(1, 10.0);
        changer = scale;
        element = scale;
    } else {
        // A name without a changer passes straight through, and no empty set is left behind under
        // it.
        return input;
    }
    // The two maps keep two pitch shifts apart although both are called "LF0": the one in
    // changers_ moves the log F0 ahead of its cache, the one in excitation_changers_ acts behind
    // it, on what the back end reads.
    auto& set = (excitation ? excitation_changers_ : changers_)[name];
    if (!set) set = std::make_unique<ParameterChangerSet<double>>();
    set->PushBack(changer);
    return element;
}

IRandomAccessParameter<double>* DnnSynthesizer::SetOverwriter(const std::string& name,
                                                              IRandomAccessParameter<double>* input,
                                                              const std::vector<double>& lower,
                                                              const std::vector<double>& upper) {
    // Tested before anything is made, so a refused name neither adds an element nor replaces the
    // overwriter already kept under it.
    if (overwriters_.count(name) != 0) return nullptr;
    auto* overwriter = Own<ParameterOverwriter<double>>(input, lower, upper);
    overwriters_.emplace(name, overwriter);
    return overwriter;
}

// Puts a cache for the whole utterance behind `source` and returns a reader on it. The cache is
// also left in last_cache_, from which a caller can build further readers with positions of their
// own; it must be copied at once, since the next call here overwrites it.
IRandomAccessParameter<double>* DnnSynthesizer::CreateFullCacheReader(IRandomAccessParameter<double>* source,
                                                                      std::uint64_t width, int release_level,
                                                                      IParameterOpener* generator) {
    auto* cache = Own<ExclusiveFullParameterCache<double>>(source, width);
    // The level says how far upstream the cached data lies: 0 holds the FFNN's state rows, 1 the
    // timing, the network outputs and the noise gate, 2 what is derived from them, such as pitch,
    // alpha and read-ahead frames. A cache on the wrong level would keep stale frames or lose good
    // ones when a level is released.
    release_lists_[release_level].push_back(cache);
    // Open sizes the stores of the caches in this list from the utterance's frame count, so a
    // cache of frame rows that is not entered here would miss that step.
    frame_caches_.push_back(cache);
    last_cache_ = cache;
    return Own<ParameterCacheReader<double>>(cache, generator != nullptr ? generator : source);
}

IRandomAccessParameter<double>* DnnSynthesizer::CreatePrefetcher(IRandomAccessParameter<double>* source,
                                                                 std::uint64_t width, std::uint64_t frames) {
    // Zero frames means no read-ahead. Handing back the source unchanged lets callers chain the
    // result without a test of their own.
    if (frames == 0 || source == nullptr) return source;
    auto* prefetcher = Own<ParameterPrefetcher<double>>(source, &tasks_, width, frames, true);
    // A prefetcher works on tasks_ in the background, so it is entered twice: in async_ to be
    // stopped and in the release list to have its frames dropped.
    async_.push_back(prefetcher);
    release_lists_[2].push_back(prefetcher);
    return prefetcher;
}

// The CNN input chain over per-state FFNN outputs:
// [label log F0 | emotion code | speaker code | frame questions | FFNN].
IRandomAccessParameter<double>* DnnSynthesizer::CreateCnnInput(IRandomAccessParameter<double>* ffnn_frames,
                                                               StatusCode& status) {
    // The row is built from its right end to its left: each element wraps the one before and fills
    // its own columns, while an access controller makes room in front. With 1 log F0, 4 emotion, 3
    // speaker and 10 question columns, log F0 is column 0, emotion 1 to 4, speaker 5 to 7,
    // questions 8 to 17, and the FFNN values start at 18. On failure the result is null and
    // `status` holds the code.
    const DnnVoice::Settings& s = voice_->GetSettings();
    const std::uint64_t f = s.frame_context_dimensions;
    // Brings the FFNN's one row per state to one row per frame by way of the timing; from here on
    // the chain counts in frames.
    IRandomAccessParameter<double>* current =
        Own<PdfParameterAligner<double>>(ffnn_frames, timing_, s.num_states);
    current = Own<ParameterAccessController<double>>(current, f);
    // Without frame questions there is nothing to write: a converter without
    // ranges would overwrite the FFNN values with every question.
    if (f > 0) {
        current = Own<DnnLabelConverter>(&voice_->GetLabelCompiler(), current, timing_,
                                         std::vector<DnnLabelConverter::Range>{{0, f}});
    }
    // All the columns in front of the questions are reserved in one step, so the offsets of the
    // code generators below count from the start of the finished row.
    const std::uint64_t lead =
        s.lf0_context_dimensions + s.emotion_context_dimensions + s.speaker_context_dimensions;
    current = Own<ParameterAccessController<double>>(current, lead);
    if (s.speaker_context_dimensions > 0) {
        // A speaker code longer than its columns would run into the question columns and is
        // refused. A shorter one is filled up with zeros: two values for three columns become {a,
        // b, 0}.
        if (s.speaker_code.size() > s.speaker_context_dimensions) {
            status = StatusCode(QZ_RESULT_LOGIC_ERROR);
            return nullptr;
        }
        std::vector<double> code = s.speaker_code;
        code.resize(s.speaker_context_dimensions, 0.0);
        current = Own<ConstCodeGenerator>(current, s.lf0_context_dimensions + s.emotion_context_dimensions,
                                          s.speaker_context_dimensions, code);
    }
    if (s.emotion_context_dimensions > 0) {
        // The generator gets the address of ratio_, the object that the timing generators and the
        // style changers also use, so all of them work from one emotion mix. ratio_ must therefore
        // outlive the elements.
        auto* codes = Own<CodeGenerator>(current, timing_, &ratio_, s.lf0_context_dimensions,
                                         s.emotion_context_dimensions);
        for (std::size_t i = 0; i < s.emotion_codes.size(); ++i) {
            // The index of a code is the index of its emotion in ratio_, so the order of
            // emotion_codes is also the order of the host's ratios.
            if (!codes->SetCode(i, s.emotion_codes[i])) {
                status = StatusCode(QZ_RESULT_LOGIC_ERROR);
                return nullptr;
            }
        }
        current = codes;
    }
    // Log F0 from the label takes no column or exactly one; a wider setting is refused. A negative
    // tone_field_ leaves the extractor without a field. BuildTiming stores tone_field_, so it has
    // to run before this chain is built.
    if (s.lf0_context_dimensions == 1) {
        LabelContextExtractor tone;
        if (tone_field_ >= 0) tone.SetField(static_cast<std::uint64_t>(tone_field_), "x");
        current = Own<LabelLogF0Generator>(current, timing_, tone);
    } else if (s.lf0_context_dimensions > 1) {
        status = StatusCode(QZ_RESULT_LOGIC_ERROR);
        return nullptr;
    }
    return current;
}

// Each call makes a new reader on the shared cache. That gives every slice its own position, so
// C0, vibrato and log F0 can be read from CNN1 at different frames while the network's output is
// stored once.
IRandomAccessParameter<double>* DnnSynthesizer::SliceOf(const DnnBuildState::CachedOutput& output,
                                                        std::uint64_t begin, std::uint64_t length) {
    auto* slicer = Own<ParameterSlicer<double>>(
        Own<ParameterCacheReader<double>>(output.cache, output.source), output.width);
    slicer->Set(begin, length);
    return slicer;
}

// ORIGINAL_<name> is what the pipeline produced and <name> what later stages should use, so a
// caller must go on with the returned element, not with the one it passed in. Without an
// overwriter both names lead to the same element.
IRandomAccessParameter<double>* DnnSynthesizer::PublishStream(const std::string& name,
                                                              IRandomAccessParameter<double>* stream,
                                                              const std::vector<double>& lower,
                                                              const std::vector<double>& upper,
                                                              bool overwritable, std::uint64_t width) {
    if (!RegisterParameterStream("ORIGINAL_" + name, stream, width)) return nullptr;
    if (overwritable) {
        stream = SetOverwriter(name, stream, lower, upper);
        if (stream == nullptr) return nullptr;
    }
    if (!RegisterParameterStream(name, stream, width)) return nullptr;
    return stream;
}

// An earlier pipeline is dropped first, so the stream names are free again. output_ stays null
// until the last step, which makes IsBuilt false after a failure in any step before it.
StatusCode DnnSynthesizer::Build(const SynthesisConfiguration& config) {
    Clear();
    // The tasks have to run before the steps, because the prefetchers made there are given this
    // task manager.
    if (!tasks_.Start(config.num_threads)) return StatusCode(QZ_RESULT_ANALYSIS_FAILURE);
    using Step = StatusCode (DnnSynthesizer::*)(DnnBuildState&);
    // The order is part of the logic, since each step reads what earlier ones left in the state.
    // FindFeaturePlaces needs CNN1's width, BuildPitchReader the vibrato, and BuildMgc the caches
    // of log F0 and alpha. Helpers such as AddTuneControl or BuildVocoder are called from within a
    // step and do not belong in this table.
    static constexpr Step kSteps[] = {
        &DnnSynthesizer::BuildTiming,       &DnnSynthesizer::BuildFfnn,        &DnnSynthesizer::BuildCnn1,
        &DnnSynthesizer::FindFeaturePlaces, &DnnSynthesizer::BuildC0,          &DnnSynthesizer::BuildVibrato,
        &DnnSynthesizer::BuildLogF0,        &DnnSynthesizer::BuildPitchReader, &DnnSynthesizer::BuildCnn2,
        &DnnSynthesizer::BuildAlpha,        &DnnSynthesizer::BuildMgc,         &DnnSynthesizer::BuildBap,
        &DnnSynthesizer::BuildBackEnd,
    };
    // The state is local to Build. Whatever is needed while reading samples has to be kept in a
    // member or in an element before the last step returns.
    DnnBuildState state(config, voice_->GetSettings());
    for (Step step : kSteps) {
        const StatusCode status = (this->*step)(state);
        if (!status.IsSuccess()) return status;
    }
    return StatusCode(QZ_RESULT_SUCCESS);
}

StatusCode DnnSynthesizer::BuildTiming(DnnBuildState& state) {
    const SynthesisConfiguration& config = state.config;
    const DnnVoice::Settings& s = state.settings;
    // Starts on the first emotion alone: three codes give {1, 0, 0}. A voice without codes still
    // gets one ratio, {1}, so index 0 exists in either case. This comes before the timing
    // generators, which are built with ratio_ in hand.
    std::vector<double> ratios(std::max<std::size_t>(1, s.emotion_codes.size()), 0.0);
    ratios[0] = 1.0;
    ratio_.SetRatios(ratios);
    realtime_speed_control_ = config.realtime_speed_control;
    tone_field_ = config.tone_field;

    // Timing comes from the voice's duration network if it has one, else from the HMM voices. Both
    // end up behind timing_, so the later steps need not know which it is.
    if (voice_->HasDurnn()) {
        auto timing = std::make_unique<DnnTimingGenerator>(voice_, analyzer_, &ratio_);
        if (!timing->Build(config).IsSuccess()) return StatusCode(QZ_RESULT_ANALYSIS_FAILURE);
        // These plain pointers stay valid after the move below, because moving a unique_ptr hands
        // over ownership and leaves the object where it is. timing_generator_ must outlive
        // everything that holds them.
        timing_ = timing.get();
        dnn_timing_ = timing.get();
        release_lists_[1].push_back(timing.get());
        timing_generator_ = std::move(timing);
    } else {
        // Without a duration network there is no other source of timing, so at least one HMM voice
        // is required.
        if (hmm_voices_ == nullptr || hmm_voices_->GetCount() == 0)
            return StatusCode(QZ_RESULT_ANALYSIS_FAILURE);
        std::vector<const HmmVoice*> voices;
        for (std::size_t i = 0; i < hmm_voices_->GetCount(); ++i) voices.push_back(&hmm_voices_->GetVoice(i));
        auto timing = std::make_unique<HmmTimingGenerator>(voices, analyzer_, &ratio_);
        timing->SetCorePhonemes(s.ral_core_phonemes);
        if (!timing->Build(config).IsSuccess()) return StatusCode(QZ_RESULT_ANALYSIS_FAILURE);
        // An empty list leaves the generator's speed ratios as they are. A refused list is
        // reported as a stream failure, unlike the analysis failure of the other timing errors.
        if (!s.speed_ratio.empty() && !timing->SetSpeedRatios(s.speed_ratio)) {
            return StatusCode(QZ_RESULT_STREAM_FAILURE);
        }
        timing_ = timing.get();
        release_lists_[1].push_back(timing.get());
        timing_generator_ = std::move(timing);
    }
    // The pipeline has two clocks: states_ counts the states of the utterance and drives the FFNN,
    // timing_ counts frames and drives what follows it.
    states_ = std::make_unique<PdfSequenceInfoGenerator>(s.num_states);
    return StatusCode(QZ_RESULT_SUCCESS);
}

// The FFNN over the states of the utterance, and the CNN1 input over it.
StatusCode DnnSynthesizer::BuildFfnn(DnnBuildState& state) {
    const DnnVoice::Settings& s = state.settings;
    DnnModel* models[3] = {&voice_->GetFfnn(), &voice_->GetCnn1(), &voice_->GetCnn2()};
    // The engine index is fixed from here on: 0 is the FFNN, 1 is CNN1 and 2 is CNN2, and the
    // later steps pick engines_ by these numbers.
    for (int i = 0; i < 3; ++i) engines_[i].SetModel(models[i]);
    state.cnn1_model = models[1];
    state.cnn2_model = models[2];
    const std::uint64_t f = s.frame_context_dimensions;
    const std::uint64_t st = s.state_context_dimensions;
    const std::uint64_t p = s.phoneme_context_dimensions;

    // The first f questions change from frame to frame and are left to CreateCnnInput; the FFNN
    // gets the state and phoneme questions. Ranges are begin and end, the end excluded: with f =
    // 10, 5 state and 300 phoneme questions they are 10 to 15 and 15 to 315.
    std::vector<DnnLabelConverter::Range> ranges;
    if (st > 0) ranges.emplace_back(f, f + st);
    if (p > 0) ranges.emplace_back(f + st, f + st + p);
    auto* state_positions = Own<PositionController<double>>(states_.get());
    auto* state_questions =
        Own<DnnLabelConverter>(&voice_->GetLabelCompiler(), state_positions, states_.get(), ranges);
    const DnnModel& ffnn = *models[0];
    auto* ffnn_net =
        Own<DnnParameterConverter>(&engines_[0], state_questions, states_.get(), f, ffnn.GetInputDimensions(),
                                   ffnn.GetOutputDimensions(), 1, "FFNN");
    // This cache holds one row per state, not per frame. It is therefore kept in state_cache_
    // rather than in network_caches_, whose stores are sized by frames.
    auto* ffnn_cache = Own<ExclusiveFullParameterCache<double, float>>(ffnn_net, ffnn.GetOutputDimensions());
    release_lists_[0].push_back(ffnn_cache);
    state_cache_ = ffnn_cache;
    // Source, cache and width stay together so that BuildCnn2 can put a second reader on the same
    // FFNN output.
    state.ffnn = {ffnn_net, ffnn_cache, ffnn.GetOutputDimensions()};
    StatusCode status(QZ_RESULT_SUCCESS);
    state.cnn1_input = CreateCnnInput(Own<ParameterCacheReader<double>>(ffnn_cache, ffnn_net), status);
    return status;
}

StatusCode DnnSynthesizer::BuildCnn1(DnnBuildState& state) {
    const DnnModel& cnn1 = *state.cnn1_model;
    const DnnModel& cnn2 = *state.cnn2_model;
    // Each block advances by its length minus the overlap. A segment of 1000 frames leaves 800,
    // one of 200 leaves 0, and a shorter one would wrap around in unsigned arithmetic. CNN2 is
    // tested here too, before either network is wired.
    if (cnn1.GetSegmentLength() <= kCrossfadeLength || cnn2.GetSegmentLength() <= kCrossfadeLength) {
        return StatusCode(QZ_RESULT_LOGIC_ERROR);
    }
    state.cnn1 = AddConvolution(engines_[1], state.cnn1_input, cnn1, state.settings.cnn_min_frames, "CNN1");
    return StatusCode(QZ_RESULT_SUCCESS);
}

// A convolutional network over `input` in blocks that overlap by
// kCrossfadeLength frames, cross-faded and cached whole.
DnnBuildState::CachedOutput DnnSynthesizer::AddConvolution(DnnEngine& engine,
                                                           IRandomAccessParameter<double>* input,
                                                           const DnnModel& model, std::uint64_t min_frames,
                                                           const char* name) {
    const std::uint64_t width = model.GetOutputDimensions();
    auto* net = Own<DnnParameterConverter>(&engine, input, timing_, 0, model.GetInputDimensions(), width,
                                           min_frames, name);
    auto* fade =
        Own<Crossfader>(net, timing_, width, model.GetSegmentLength() - kCrossfadeLength, kCrossfadeLength);
    // The cross-fader carries frames over from block to block, so it has to be released together
    // with the cache behind it; both are on level 1.
    release_lists_[1].push_back(fade);
    auto* cache = Own<ExclusiveFullParameterCache<double, float>>(fade, width);
    release_lists_[1].push_back(cache);
    network_caches_.push_back(cache);
    // The source handed back is the cross-fader, not the bare network, so readers made later draw
    // on the blended frames.
    return {fade, cache, width};
}

// Log F0 and C0 from CNN1, MGC 1.. and BAP from CNN2.
StatusCode DnnSynthesizer::FindFeaturePlaces(DnnBuildState& state) {
    // Places are begin and end in one numbering that runs through the CNN1 outputs and on into
    // those of CNN2. Column d1 is thus the first output of CNN2, and a CNN2 place is turned into a
    // column by subtracting d1. An empty MGC, LF0 or BAP is refused; BAP0 may be missing and is
    // looked at in BuildBap.
    state.mgc_place = voice_->FindAcousticFeature("MGC");
    state.lf0_place = voice_->FindAcousticFeature("LF0");
    state.bap_place = voice_->FindAcousticFeature("BAP");
    state.bap0_place = voice_->FindAcousticFeature("BAP0");
    const auto [mb, me] = state.mgc_place;
    const auto [lb, le] = state.lf0_place;
    const auto [bb, be] = state.bap_place;
    if (me <= mb || le <= lb || be <= bb) return StatusCode(QZ_RESULT_STREAM_FAILURE);
    const std::uint64_t m = me - mb;
    const std::uint64_t d1 = state.cnn1.width;
    const std::uint64_t d2 = state.cnn2_model->GetOutputDimensions();
    // C0 must be the last CNN1 output and the other coefficients the first of CNN2. With d1 = 30
    // and 50 coefficients MGC is 29 to 79, and CNN2 needs at least 79 - 30 = 49 outputs. The tests
    // are in this order because the earlier ones ensure that `me - d1` and `be - d1` cannot go
    // below zero.
    if (le > d1 || mb + 1 != d1 || m < 2 || me - d1 > d2 || bb < d1 || be - d1 > d2) {
        return StatusCode(QZ_RESULT_STREAM_FAILURE);
    }
    state.mgc_width = m;
    state.lf0_width = le - lb;
    return StatusCode(QZ_RESULT_SUCCESS);
}

// The order decides what the host's values mean: the noise gate sees the compressed C0, the host's
// shift comes after the gate, and forced values come last, so the shift does not move a forced C0.
StatusCode DnnSynthesizer::BuildC0(DnnBuildState& state) {
    const DnnVoice::Settings& s = state.settings;
    IRandomAccessParameter<double>* c0 = SliceOf(state.cnn1, state.mgc_place.first, 1);
    {
        const DnnVoice::Compressor& compressor = voice_->GetCompressor();
        auto* compress = Own<ParameterCompressor>(c0);
        compress->SetParameter(0, compressor.threshold, compressor.shift, compressor.rate);
        c0 = compress;
    }
    if (s.noise_gate_type == DnnVoice::NoiseGateType::kC0Threshold) {
        // The extractor takes the text between "-" and "+" of a label, which in full-context
        // labels is the current phoneme.
        auto* gate = Own<NoiseGate>(c0, timing_, LabelContextExtractor(*analyzer_, "-", "+"),
                                    s.noise_gate_c0_threshold);
        release_lists_[1].push_back(gate);
        c0 = gate;
    }
    c0 = AddChanger("C0", c0);
    c0 = PublishStream("C0", c0, {-5.0}, {10.0}, true);
    if (c0 == nullptr) return StatusCode(QZ_RESULT_LOGIC_ERROR);
    state.c0 = c0;
    return StatusCode(QZ_RESULT_SUCCESS);
}

// Vibrato depth and rate, when the voice has them.
StatusCode DnnSynthesizer::BuildVibrato(DnnBuildState& state) {
    const DnnVoice::Settings& s = state.settings;
    // The test stands ahead of the early return for voices without vibrato because later steps
    // divide by the frame period as well, BuildMgc without a test of its own. The period is in
    // samples: 240 at 48000 Hz gives 0.005 seconds.
    if (s.frame_period == 0 || s.sampling_frequency == 0) return StatusCode(QZ_RESULT_STREAM_FAILURE);
    state.frame_seconds = static_cast<double>(s.frame_period) / static_cast<double>(s.sampling_frequency);
    const auto [vb, ve] = voice_->FindAcousticFeature("VIB");
    // A voice without vibrato is no error. state.vibrato is left alone, and BuildPitchReader takes
    // its being null as "no vibrato".
    if (ve <= vb) return StatusCode(QZ_RESULT_SUCCESS);
    if (ve > state.cnn1.width) return StatusCode(QZ_RESULT_STREAM_FAILURE);
    const std::uint64_t nv = ve - vb;
    IRandomAccessParameter<double>* vib = AddChanger("VIB", SliceOf(state.cnn1, vb, nv));
    if (!RegisterParameterStream("ORIGINAL_VIB_WITH_VUV", vib, nv)) return StatusCode(QZ_RESULT_LOGIC_ERROR);
    // With more than two columns the last one is a voicing value that the inverse interpolator
    // uses up: three columns in, depth and rate out. The host's scale sits ahead of this and the
    // forced values behind it, so forced values have no voicing column.
    const std::uint64_t vib_width = nv > 2 ? nv - 1 : nv;
    if (nv > 2) vib = Own<ParameterInverseInterpolator<double>>(vib, vib_width, 0.5);
    vib = PublishStream("VIB", vib, {0.0, 2.0}, {400.0, 10.0}, true, vib_width);
    if (vib == nullptr) return StatusCode(QZ_RESULT_LOGIC_ERROR);
    state.vibrato = vib;
    return StatusCode(QZ_RESULT_SUCCESS);
}

// Log F0 from CNN1 through the style shifts, the host's tune control and
// shift, and the voicing weight, up to the host's forced values.
StatusCode DnnSynthesizer::BuildLogF0(DnnBuildState& state) {
    const SynthesisConfiguration& config = state.config;
    const DnnVoice::Settings& s = state.settings;
    const std::uint64_t n = state.lf0_width;
    IRandomAccessParameter<double>* lf0 = SliceOf(state.cnn1, state.lf0_place.first, n);
    // The column pairs are begin and end with the end excluded. Column 0 is log F0 and column 1
    // the voicing weight, which is there only when LF0 is wider than one; hence the extra test for
    // the second shift.
    if (!s.lf0_shift.empty()) {
        lf0 = Own<ParameterChangerAccordingToStyle>(lf0, &ratio_, ParameterChangerAccordingToStyle::kShift, 0,
                                                    1, s.lf0_shift);
    }
    if (n > 1 && !s.vuv_shift.empty()) {
        lf0 = Own<ParameterChangerAccordingToStyle>(lf0, &ratio_, ParameterChangerAccordingToStyle::kShift, 1,
                                                    2, s.vuv_shift);
    }
    // AddTuneControl takes its input from state.lf0 and leaves its result there, so the local
    // pointer is stored before the call and fetched again after it.
    state.lf0 = lf0;
    if (config.tone_field >= 0) {
        const StatusCode tuned = AddTuneControl(state);
        if (!tuned.IsSuccess()) return tuned;
        lf0 = state.lf0;
    }
    // The host's pitch shift follows the tune control. The other way round, the tune control would
    // work on a pitch that had already been moved.
    lf0 = AddChanger("LF0", lf0);
    if (n > 1) {
        // Cached with its voicing weight because it can have two users: the LF0 stream here and
        // CONTINUOUS_LF0 in BuildBackEnd. The cache is taken from last_cache_ at once, before
        // BuildPitchReader makes the next one. With a single LF0 column this stays null, and the
        // neural vocoder is refused.
        state.lf0_with_vuv = CreateFullCacheReader(lf0, n, 2);
        state.lf0_with_vuv_cache = last_cache_;
        if (!RegisterParameterStream("ORIGINAL_LF0_WITH_VUV", state.lf0_with_vuv, n)) {
            return StatusCode(QZ_RESULT_LOGIC_ERROR);
        }
        // The interpolator uses up the voicing weight, so LF0 is one column narrower behind it: n
        // = 2 becomes 1, the width under which it is published.
        lf0 = Own<ParameterInverseInterpolator<double>>(state.lf0_with_vuv, n - 1, 0.5);
    }
    lf0 = PublishStream("LF0", lf0, {kLowestLf0}, {kHighestLf0}, true);
    if (lf0 == nullptr) return StatusCode(QZ_RESULT_LOGIC_ERROR);
    state.lf0 = lf0;
    return StatusCode(QZ_RESULT_SUCCESS);
}

// The host's tune amount and the voice's pitch reproducibility, for labels
// that carry a note.
StatusCode DnnSynthesizer::AddTuneControl(DnnBuildState& state) {
    const SynthesisConfiguration& config = state.config;
    const DnnVoice::Settings& s = state.settings;
    LabelContextExtractor tone;
    // The caller has checked that tone_field is not negative, so the cast keeps its value.
    tone.SetField(static_cast<std::uint64_t>(config.tone_field), "x");
    // TUNE exists as a stream whenever a tone field is set, but the host can force it frame by
    // frame only with forced_frame_parameters; otherwise it has just the one shift for the
    // utterance.
    IRandomAccessParameter<double>* tune = PublishStream("TUNE", CreateHostValue("TUNE", -1.0, 1.0), {-1.0},
                                                         {1.0}, config.forced_frame_parameters);
    if (tune == nullptr) return StatusCode(QZ_RESULT_LOGIC_ERROR);
    auto* tuneless = Own<TunelessController>(state.lf0, tune, timing_, tone, state.lf0_width);
    release_lists_[2].push_back(tuneless);
    state.lf0 = tuneless;
    // The voice's setting is a fraction from 0 to 1. At exactly 1 the tuner is left out and the
    // pitch passes on unchanged.
    if (s.pitch_reproducibility < 0.0 || s.pitch_reproducibility > 1.0)
        return StatusCode(QZ_RESULT_LOGIC_ERROR);
    if (s.pitch_reproducibility != 1.0)
        state.lf0 = Own<PitchTuner>(state.lf0, timing_, tone, s.pitch_reproducibility);
    return StatusCode(QZ_RESULT_SUCCESS);
}

// The cached log F0 every later stage reads, with the vibrato when there is one.
StatusCode DnnSynthesizer::BuildPitchReader(DnnBuildState& state) {
    const SynthesisConfiguration& config = state.config;
    IRandomAccessParameter<double>* lf0_source = state.lf0;
    if (state.vibrato != nullptr) {
        // The vibrato is laid over log F0 after the forced LF0 values, so a forced pitch still
        // gets vibrato. A value forced on LF0_WITH_VIBRATO replaces the sum and is final.
        auto* vibrato =
            Own<VibratoManager>(state.lf0, state.vibrato, timing_, analyzer_, state.frame_seconds);
        if (!vibrato->SetDividingPatterns(config.vibrato_patterns_to_divide) ||
            !vibrato->SetNonDividingPatterns(config.vibrato_patterns_not_to_divide)) {
            return StatusCode(QZ_RESULT_LOGIC_ERROR);
        }
        release_lists_[2].push_back(vibrato);
        // The host may force the pitch with vibrato as well.
        lf0_source = SetOverwriter("LF0_WITH_VIBRATO", vibrato, {kLowestLf0}, {kHighestLf0});
        if (lf0_source == nullptr) return StatusCode(QZ_RESULT_LOGIC_ERROR);
    }
    // One cache ends the pitch chain. lf0_reader serves the excitation, while lf0_cache lets
    // BuildMgc make a reader with its own position.
    state.lf0_reader = CreateFullCacheReader(lf0_source, 1, 2);
    state.lf0_cache = last_cache_;
    // Registered only with vibrato, so its absence tells BuildNeuralVocoder to fall back to LF0.
    // The stream is the cached reader, not the overwriter, so looking at it does not run the
    // vibrato again for frames already held.
    if (state.vibrato != nullptr && !RegisterParameterStream("LF0_WITH_VIBRATO", state.lf0_reader)) {
        return StatusCode(QZ_RESULT_LOGIC_ERROR);
    }
    return StatusCode(QZ_RESULT_SUCCESS);
}

// CNN2 over the CNN1 output and a second copy of the CNN1 input.
StatusCode DnnSynthesizer::BuildCnn2(DnnBuildState& state) {
    const DnnModel& cnn1 = *state.cnn1_model;
    const DnnModel& cnn2 = *state.cnn2_model;
    StatusCode status(QZ_RESULT_SUCCESS);
    // CNN2 reads this input at its own pace, so it cannot share the positioned elements that feed
    // CNN1. The second chain starts from a new reader on the same FFNN cache, and the FFNN's
    // results are reused.
    IRandomAccessParameter<double>* cnn2_input_again =
        CreateCnnInput(Own<ParameterCacheReader<double>>(state.ffnn.cache, state.ffnn.source), status);
    if (cnn2_input_again == nullptr) return status;
    auto* cnn2_input = Own<ParameterConcatenator<double>>();
    // The order and widths must match what CNN2 takes in: first the CNN1 output, then the whole
    // CNN1 input. With 30 outputs and 400 inputs a row has 430 values.
    cnn2_input->PushBackGenerator(Own<ParameterCacheReader<double>>(state.cnn1.cache, state.cnn1.source),
                                  state.cnn1.width);
    cnn2_input->PushBackGenerator(cnn2_input_again, cnn1.GetInputDimensions());
    state.cnn2 = AddConvolution(engines_[2], cnn2_input, cnn2, state.settings.cnn_min_frames, "CNN2");
    return StatusCode(QZ_RESULT_SUCCESS);
}

// Frequency warping: ALPHA plus the host's shift scaled towards its limits.
StatusCode DnnSynthesizer::BuildAlpha(DnnBuildState& state) {
    const DnnVoice::Settings& s = state.settings;
    IRandomAccessParameter<double>* alpha_shift = PublishStream(
        "ALPHA", CreateHostValue("ALPHA", -1.0, 1.0), {-1.0}, {1.0}, state.config.forced_frame_parameters);
    if (alpha_shift == nullptr) return StatusCode(QZ_RESULT_LOGIC_ERROR);
    // The host's amount runs from -1 to 1, and each side is scaled by its own distance to the
    // limit. With alpha 0.55, minimum 0.45 and maximum 0.60, an amount of -1 gives 0.45 and +0.5
    // gives 0.55 + 0.5 * 0.05 = 0.575. The sum thus stays within the voice's limits.
    auto* scaled =
        Own<ParameterNegativePositiveScaleChanger>(alpha_shift, s.alpha - s.min_alpha, s.max_alpha - s.alpha);
    auto* base = Own<ConstantParameterGenerator<double>>(std::vector<double>{s.alpha});
    auto* alpha = Own<ParameterAdder>(std::vector<IRandomAccessParameter<double>*>{base, scaled});
    // The finished alpha is cached because the first-harmonic suppressor and the vocoder both read
    // it, each through its own reader.
    IRandomAccessParameter<double>* shifted_alpha = CreateFullCacheReader(alpha, 1, 2);
    state.alpha_cache = last_cache_;
    if (!RegisterParameterStream("SHIFTED_ALPHA", shifted_alpha)) return StatusCode(QZ_RESULT_LOGIC_ERROR);
    return StatusCode(QZ_RESULT_SUCCESS);
}

// C0 and the CNN2 coefficients joined, through the style changes, the
// first-harmonic suppression and the spectrum changer.
StatusCode DnnSynthesizer::BuildMgc(DnnBuildState& state) {
    const SynthesisConfiguration& config = state.config;
    const DnnVoice::Settings& s = state.settings;
    const std::uint64_t m = state.mgc_width;
    // FindFeaturePlaces has ensured that MGC starts on the last CNN1 column, so the offset comes
    // to 0: 29 - 30 + 1. The slice is the m - 1 coefficients after C0.
    IRandomAccessParameter<double>* coefficients =
        SliceOf(state.cnn2, state.mgc_place.first - state.cnn1.width + 1, m - 1);
    // The multiplication comes first, so the style shift is not scaled by it. Both act on the
    // coefficients from 1 up; C0 joins afterwards and keeps the value it got in BuildC0.
    if (!s.mgc_multiply.empty())
        coefficients = Own<StyleParameterMultiplier>(coefficients, &ratio_, s.mgc_multiply);
    if (!s.mgc_shift.empty()) coefficients = Own<StyleParameterShifter>(coefficients, &ratio_, s.mgc_shift);
    auto* joined_mgc = Own<ParameterConcatenator<double>>();
    joined_mgc->PushBackGenerator(state.c0, 1);
    joined_mgc->PushBackGenerator(coefficients, m - 1);
    IRandomAccessParameter<double>* mgc = joined_mgc;
    const DnnVoice::FirstHarmonicSuppression& suppression = voice_->GetFirstHarmonicSuppression();
    if (suppression.IsEnabled()) {
        // When the host gives the excitation, BuildExcitation does not read lf0_reader, so the
        // suppressor's own pitch reader is given it as the opener of the pitch chain. Otherwise
        // the excitation generator reads through lf0_reader, and this reader gets no opener.
        IParameterOpener* lf0_feeder = config.use_given_excitation ? state.lf0_reader : nullptr;
        mgc = Own<FirstHarmonicSuppressor>(
            mgc, Own<ParameterCacheReader<double>>(state.lf0_cache, lf0_feeder),
            Own<ParameterCacheReader<double>>(state.alpha_cache, nullptr), m, s.sampling_frequency,
            suppression.factor, suppression.threshold, suppression.margin);
    }
    // Zero steps and an averaging rate of 1 together mean no change, and the stage is then left
    // out.
    if (config.spectrum_changer_num_steps != 0 || config.spectrum_changer_averaging_rate != 1.0) {
        mgc = Own<SpectrumChanger>(mgc, m, s.sampling_frequency, config.spectrum_changer_num_steps,
                                   config.spectrum_changer_log_scale_step_flag,
                                   config.spectrum_changer_averaging_rate);
    }
    // With the host's excitation there is no generator to read ahead, so the read-ahead is put on
    // the spectrum instead. The time is in seconds: 0.5 at 48000 Hz with 240 samples a frame makes
    // 100 frames.
    if (config.use_given_excitation) {
        mgc = CreatePrefetcher(mgc, m,
                               static_cast<std::uint64_t>(static_cast<double>(s.sampling_frequency) *
                                                          config.excitation_prefetching_time /
                                                          static_cast<double>(s.frame_period)));
    }
    // BuildVocoder and BuildNeuralVocoder fetch the spectrum by this name, so it must be
    // registered after its last stage.
    if (!RegisterParameterStream("MGC", mgc, m)) return StatusCode(QZ_RESULT_LOGIC_ERROR);
    return StatusCode(QZ_RESULT_SUCCESS);
}

// Band aperiodicity for the excitation: 22 bands straight from CNN2, or a
// cepstrum whose first coefficient is the husky value.
StatusCode DnnSynthesizer::BuildBap(DnnBuildState& state) {
    const DnnVoice::Settings& s = state.settings;
    const std::uint64_t k = state.bap_place.second - state.bap_place.first;
    const std::uint64_t k0 = state.bap0_place.second - state.bap0_place.first;
    StatusCode status(QZ_RESULT_SUCCESS);
    // Exactly 22 values without a BAP0 are taken as bands. Any other count, or a BAP0 of one
    // value, is taken as a cepstrum, and a wider BAP0 is refused. Either way state.bap ends with
    // 22 values a frame, which the excitation relies on.
    if (k0 == 0 && k == kBapBands) {
        status = BuildBandAperiodicity(state);
    } else if (k0 == 0 || k0 == 1) {
        status = BuildCepstralAperiodicity(state);
    } else {
        return StatusCode(QZ_RESULT_ANALYSIS_FAILURE);
    }
    if (!status.IsSuccess()) return status;
    const double fs = static_cast<double>(s.sampling_frequency);
    const double fp = static_cast<double>(s.frame_period);
    if (s.frame_period == 0) return StatusCode(QZ_RESULT_STREAM_FAILURE);
    // Reads one second ahead: 48000 / 240 is 200 frames.
    state.bap = CreatePrefetcher(state.bap, kBapBands, static_cast<std::uint64_t>(fs / fp));
    if (!RegisterParameterStream("BAP", state.bap, kBapBands)) return StatusCode(QZ_RESULT_LOGIC_ERROR);
    return StatusCode(QZ_RESULT_SUCCESS);
}

// Bands straight from CNN2, shifted by the host's husky amount.
StatusCode DnnSynthesizer::BuildBandAperiodicity(DnnBuildState& state) {
    const DnnVoice::Settings& s = state.settings;
    IRandomAccessParameter<double>* husky =
        PublishStream("HUSKY", CreateHostValue("HUSKY", -10.0, 10.0), {-10.0}, {10.0},
                      state.config.forced_frame_parameters);
    if (husky == nullptr) return StatusCode(QZ_RESULT_LOGIC_ERROR);
    // HUSKY is turned round before it reaches the bands, so an amount of +3 arrives at the shifter
    // as -3.
    auto* negated = Own<ParameterScaleConverter>(husky);
    negated->SetChange(0, -1.0);
    // The voice must name at least one band to shift; an empty or reversed range fails the build.
    if (s.bap_shift_begin_index >= s.bap_shift_end_index) return StatusCode(QZ_RESULT_LOGIC_ERROR);
    state.bap =
        Own<BapParameterShifter>(SliceOf(state.cnn2, state.bap_place.first - state.cnn1.width, kBapBands),
                                 negated, s.bap_shift_begin_index, s.bap_shift_end_index);
    return StatusCode(QZ_RESULT_SUCCESS);
}

// The husky value is the first aperiodicity coefficient (BAP0 in CNN1, or
// the first of BAP).
StatusCode DnnSynthesizer::BuildCepstralAperiodicity(DnnBuildState& state) {
    const DnnVoice::Settings& s = state.settings;
    const std::uint64_t d1 = state.cnn1.width;
    const auto [bb, be] = state.bap_place;
    const auto [ob, oe] = state.bap0_place;
    const std::uint64_t k = be - bb;
    const std::uint64_t k0 = oe - ob;
    IRandomAccessParameter<double>* first = nullptr;
    IRandomAccessParameter<double>* rest = nullptr;
    if (k0 == 0) {
        // Here the first coefficient is taken out of BAP itself, so BAP needs a second one for the
        // remainder to have any width.
        if (k < 2) return StatusCode(QZ_RESULT_STREAM_FAILURE);
        first = SliceOf(state.cnn2, bb - d1, 1);
        rest = SliceOf(state.cnn2, bb - d1 + 1, k - 1);
    } else {
        // A separate BAP0 is read from CNN1 and must lie wholly within its outputs; BAP then
        // supplies all the other coefficients.
        if (oe > d1) return StatusCode(QZ_RESULT_STREAM_FAILURE);
        first = SliceOf(state.cnn1, ob, 1);
        rest = SliceOf(state.cnn2, bb - d1, k);
    }
    // The style shift, the host's shift and forced values all work on the negated coefficient, and
    // the converter further down turns the sign back. A coefficient of -4 is a HUSKY of 4; a host
    // shift of +2 makes it 6, and -6 goes into the cepstrum.
    auto* negated = Own<ParameterScaleConverter>(first);
    negated->SetChange(0, -1.0);
    IRandomAccessParameter<double>* husky = negated;
    if (!s.husky_shift.empty()) husky = Own<StyleParameterShifter>(husky, &ratio_, s.husky_shift);
    husky = PublishStream("HUSKY", AddChanger("HUSKY", husky), {-10.0}, {10.0},
                          state.config.forced_frame_parameters);
    if (husky == nullptr) return StatusCode(QZ_RESULT_LOGIC_ERROR);
    auto* restored = Own<ParameterScaleConverter>(husky);
    restored->SetChange(0, -1.0);
    auto* joined = Own<ParameterConcatenator<double>>();
    joined->PushBackGenerator(restored, 1);
    // The width fits both layouts: 25 values of BAP alone leave 0 + 25 - 1 = 24 for the rest, and
    // a BAP0 with 24 values of BAP gives 1 + 24 - 1 = 24.
    joined->PushBackGenerator(rest, k0 + k - 1);
    state.bap = Own<McepBapConverter>(joined, k0 + k);
    return StatusCode(QZ_RESULT_SUCCESS);
}

// The neural vocoder when one is loaded, the engine's excitation and MLSA
// filter otherwise; a failure here clears the whole build.
StatusCode DnnSynthesizer::BuildBackEnd(DnnBuildState& state) {
    StatusCode back_end(QZ_RESULT_SUCCESS);
    if (vocoder_ != nullptr && vocoder_->IsLoaded()) {
        // The neural vocoder wants a continuous log F0 beside the voiced one, and that comes from
        // the cache BuildLogF0 makes when LF0 has a voicing column.
        if (state.lf0_with_vuv_cache == nullptr) return StatusCode(QZ_RESULT_LOGIC_ERROR);
        // A reader of its own: the log F0 stream already reads through the
        // first one, and one reader cannot serve two positions.
        auto* continuous = Own<ParameterSlicer<double>>(
            Own<ParameterCacheReader<double>>(state.lf0_with_vuv_cache, state.lf0_with_vuv), state.lf0_width);
        // Keeps column 0, the log F0, and leaves the voicing weight out. The stream branches off
        // ahead of the inverse interpolator.
        continuous->Set(0, 1);
        if (!RegisterParameterStream("CONTINUOUS_LF0", continuous)) return StatusCode(QZ_RESULT_LOGIC_ERROR);
        back_end = BuildNeuralVocoder(state.config);
    } else {
        // A refused skipping pattern leaves the build as it stands.
        const StatusCode excitation = BuildExcitation(state);
        if (!excitation.IsSuccess()) return excitation;
        back_end = BuildVocoder(state.config);
    }
    if (!back_end.IsSuccess()) {
        Clear();
        return back_end;
    }
    return StatusCode(QZ_RESULT_SUCCESS);
}

// The excitation the MLSA filter works on: the host's own when it gives it,
// else pulses and noise from log F0 and the bands, read ahead.
StatusCode DnnSynthesizer::BuildExcitation(DnnBuildState& state) {
    const SynthesisConfiguration& config = state.config;
    const DnnVoice::Settings& s = state.settings;
    IRandomAccessParameter<double>* excitation = nullptr;
    if (config.use_given_excitation) {
        // No pulses or noise are generated in this case. A position controller over the timing
        // takes the generator's place at the head of the chain, so the stages behind it still have
        // an element to follow.
        excitation = Own<PositionController<double>>(timing_);
    } else {
        // The shift joins the excitation's own changer set and acts behind the pitch cache. It
        // moves the pitch of the pulses, while the cached log F0 that the first-harmonic
        // suppressor reads stays as it was.
        auto* generator =
            Own<ExcitationGenerator>(AddChanger("LF0", state.lf0_reader, true), state.bap,
                                     s.sampling_frequency, static_cast<std::int32_t>(config.excitation_type),
                                     true, static_cast<std::int32_t>(config.random_algorithm), kBapBands);
        generator->SetExcitationWeights(s.voiced_excitation_pitch_weight, s.voiced_excitation_noise_weight,
                                        s.unvoiced_excitation_noise_weight);
        if (!s.bap_threshold.empty()) generator->SetBandThresholds(s.bap_threshold);
        if (!s.bap_sigmoid_gain.empty()) generator->SetBandGains(s.bap_sigmoid_gain);
        excitation = generator;
        const double fs = static_cast<double>(s.sampling_frequency);
        const double fp = static_cast<double>(s.frame_period);
        const std::uint64_t ahead = static_cast<std::uint64_t>(fs * config.excitation_prefetching_time / fp);
        if (ahead > 0) {
            if (!config.generation_skipping_patterns.empty()) {
                // The skipper goes between generator and prefetcher, so the background work passes
                // over the frames that match the patterns. Without read-ahead it is not needed
                // here, as AddOutputStages puts one at the end of the chain.
                auto* skipper = Own<GenerationSkipper<double>>(excitation, timing_, analyzer_, nullptr);
                if (!skipper->AddPatterns(config.generation_skipping_patterns)) {
                    return StatusCode(QZ_RESULT_LOGIC_ERROR);
                }
                excitation = skipper;
            }
            excitation = CreatePrefetcher(excitation, s.frame_period, ahead);
        }
    }
    // output_ holds the excitation just for the moment: BuildVocoder takes it as its input and
    // then puts the vocoder in its place.
    output_ = excitation;
    return StatusCode(QZ_RESULT_SUCCESS);
}

StatusCode DnnSynthesizer::BuildVocoder(const SynthesisConfiguration& config) {
    const DnnVoice::Settings& s = voice_->GetSettings();
    IRandomAccessParameter<double>* mgc = FindParameterStream("MGC");
    if (mgc == nullptr) return StatusCode(QZ_RESULT_LOGIC_ERROR);
    if (s.frame_period == 0) return StatusCode(QZ_RESULT_STREAM_FAILURE);
    // This filter is built for a gamma of 0 alone; a voice with any other value is refused.
    if (s.gamma != 0) {
        Clear();
        return StatusCode(QZ_RESULT_STREAM_FAILURE);
    }
    const std::uint64_t m =
        voice_->FindAcousticFeature("MGC").second - voice_->FindAcousticFeature("MGC").first;
    filter_ = std::make_unique<MlsaFilter>(m, MlsaFilter::PadeOrderFromSetting(s.pade_order), 0.55, 0.6975);
    // Kept before output_ moves on, because part reads render the vocoder stage themselves and
    // need the excitation that goes into it.
    excitation_stage_ = output_;
    vocoder_stage_ = Own<Vocoder>(filter_.get(), output_, mgc, FindParameterStream("SHIFTED_ALPHA"), m);
    // A host change of the parameters must not leave a frame's parameters
    // kept for part reads.
    release_lists_[2].push_back(vocoder_stage_);
    output_ = vocoder_stage_;
    if (config.fade_out_frames != 0) output_ = Own<FadeOutMaker>(output_, timing_, config.fade_out_frames);
    if (config.equalization) {
        auto* equalizer = Own<Equalizer>(output_);
        // Part reads can apply the equaliser only when it follows the vocoder directly. With a
        // fade-out between them the pointer stays null.
        if (output_ == vocoder_stage_) part_equalizer_ = equalizer;
        output_ = equalizer;
    }
    given_excitation_ = config.use_given_excitation;
    samples_per_frame_ = s.frame_period;
    // With the host's excitation the volume, read-ahead and skipping stages are not added; the
    // read-ahead for this case already sits on the spectrum in BuildMgc.
    if (given_excitation_) return StatusCode(QZ_RESULT_SUCCESS);
    return AddOutputStages(config, s.frame_period);
}

StatusCode DnnSynthesizer::BuildNeuralVocoder(const SynthesisConfiguration& config) {
    const std::uint64_t m =
        voice_->FindAcousticFeature("MGC").second - voice_->FindAcousticFeature("MGC").first;
    // The pitch with vibrato is preferred, and the plain LF0 stands in when the voice has no
    // vibrato.
    IRandomAccessParameter<double>* lf0 = FindParameterStream("LF0_WITH_VIBRATO");
    if (lf0 == nullptr) lf0 = FindParameterStream("LF0");
    // One shift moves both log F0 inputs of the vocoder.
    lf0 = AddChanger("LF0", lf0, true);
    IRandomAccessParameter<double>* continuous =
        AddChanger("LF0", FindParameterStream("CONTINUOUS_LF0"), true);
    output_ =
        Own<NeuralVocoderRandomAccess>(&vocoder_->GetModel(), lf0, continuous, FindParameterStream("MGC"),
                                       FindParameterStream("BAP"), FindParameterStream("SHIFTED_ALPHA"), m);
    neural_back_end_ = true;
    if (config.fade_out_frames != 0) output_ = Own<FadeOutMaker>(output_, timing_, config.fade_out_frames);
    if (config.equalization) output_ = Own<Equalizer>(output_);
    // The frame length comes from the vocoder's model here, not from the voice's frame period as
    // in BuildVocoder.
    samples_per_frame_ = vocoder_->GetModel().GetSettings().frame_period;
    return AddOutputStages(config, samples_per_frame_);
}

StatusCode DnnSynthesizer::AddOutputStages(const SynthesisConfiguration& config,
                                           std::uint64_t samples_per_frame) {
    const DnnVoice::Settings& s = voice_->GetSettings();
    // The cast cuts off the fraction: 0.012 seconds at 48000 Hz with 240 samples a frame is 2.4,
    // so 2 frames are read ahead. Less than one frame comes to 0, and no prefetcher is made.
    const std::uint64_t ahead =
        static_cast<std::uint64_t>(static_cast<double>(s.sampling_frequency) *
                                   config.vocoder_prefetching_time / static_cast<double>(s.frame_period));
    // The volume is applied ahead of the prefetcher, so frames already read ahead carry the old
    // emotion mix until they are dropped.
    if (!s.volume.empty() && output_ != nullptr) {
        output_ = Own<ParameterChangerAccordingToStyle>(
            output_, &ratio_, ParameterChangerAccordingToStyle::kScale, 0, -1, s.volume);
    }
    const std::string& patterns = config.generation_skipping_patterns;
    // Wraps whatever output_ is at the time of the call, so the same lambda serves both places
    // below. If the patterns are refused, output_ is left as it was.
    auto add_skipper = [&]() {
        auto* skipper = Own<GenerationSkipper<double>>(output_, timing_, analyzer_, nullptr);
        if (!skipper->AddPatterns(patterns)) return false;
        output_ = skipper;
        return true;
    };
    if (ahead > 0 && output_ != nullptr) {
        // This skipper spares the read-ahead the matching frames. The one after the prefetcher
        // covers direct reads and is the only one when nothing is read ahead.
        if (!patterns.empty() && !add_skipper()) return StatusCode(QZ_RESULT_LOGIC_ERROR);
        output_ = CreatePrefetcher(output_, samples_per_frame, ahead);
    }
    if (!patterns.empty() && !add_skipper()) return StatusCode(QZ_RESULT_LOGIC_ERROR);
    return StatusCode(QZ_RESULT_SUCCESS);
}
}  // namespace orvane2
