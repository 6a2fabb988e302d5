// The synthesizer of one job with a DNN voice: owns the pull pipeline that
// Build wires from the voice (timing, the FFNN, CNN1 and CNN2 networks, the
// named frame-parameter streams) down to the engine's MLSA vocoder or the
// neural vocoder, and reads samples from its end.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/dnn/dnn_converters.h"
#include "engine/dnn/dnn_model.h"
#include "engine/dnn/dnn_synthesizer_builder.h"
#include "engine/dnn/parameter_container.h"
#include "engine/facade/synthesizer_interface.h"
#include "engine/foundation/status_code.h"
#include "engine/foundation/task_manager.h"
#include "engine/label/analyzed_label.h"
#include "engine/label/timed_label_view.h"
#include "engine/pipeline/element_owner.h"
#include "engine/pipeline/exclusive_full_parameter_cache.h"
#include "engine/pipeline/interpolation_ratio.h"
#include "engine/pipeline/parameter_cache.h"
#include "engine/pipeline/parameter_changer_set.h"
#include "engine/pipeline/random_access_parameter.h"

namespace orvane2 {

class DnnTimingGenerator;
class DnnVoice;
class Equalizer;
class HmmVoiceSet;
class IAdvancedTimingGenerator;
class MlsaFilter;
class NeuralVocoder;
class SynthesisConfiguration;
class Vocoder;

class DnnSynthesizer : public IAsyncGenerator, public IParameterCacheReleaser, public ISynthesizer {
public:
    // Nothing is owned; the creator keeps all of it alive.
    DnnSynthesizer(DnnVoice* voice, HmmVoiceSet* hmm_voices, NeuralVocoder* vocoder,
                   const LabelAnalyzer* analyzer);
    ~DnnSynthesizer() override;
    DnnSynthesizer(const DnnSynthesizer&) = delete;
    DnnSynthesizer& operator=(const DnnSynthesizer&) = delete;

    // Wires the whole pipeline for the configuration (discarding an earlier
    // one). QZ_RESULT_STREAM_FAILURE, _ANALYSIS_FAILURE or _LOGIC_ERROR when
    // the voice or the settings cannot be built.
    StatusCode Build(const SynthesisConfiguration& configuration);
    void Clear();

    // ISynthesizer. Open borrows the labels' contexts: they must stay alive
    // until Close (or the next Open).
    bool Open(const ILabel& labels) override;
    void Close() override;
    std::uint64_t GetFramePeriod() override;
    std::uint64_t GetSamplingFrequency() override;
    bool IsFrameAligned() override { return true; }
    bool CanReadWhole() override { return false; }
    // Part reads render the vocoder stage itself, so they are offered only
    // when nothing follows it (no fade-out, equaliser, volume or read-ahead
    // stage, which work on whole frames) and never for the neural back end.
    bool CanReadPartOfFrame() override;
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override;
    std::uint64_t GetPosition() override;
    std::uint64_t Read(std::uint64_t count, double* samples) override;
    std::uint64_t ReadSamples(std::uint64_t count, double* samples) override;
    std::uint64_t ReadPartOfFrame(std::uint64_t frame, std::uint64_t count, double* samples) override;
    void SetSpeed(double ratio) override;
    double GetSpeed() override;
    bool SetGlobalParameter(std::uint64_t index, double value) override;
    // One ratio per emotion code of the voice (one without codes); a longer
    // vector or a negative or non-finite ratio is refused. Missing ratios
    // count as 0; the ratios are normalised to sum 1, all zero meaning an
    // even mix; an empty vector restores the first emotion alone.
    bool SetInterpolationRatios(const std::vector<double>& ratios) override;
    std::vector<double> GetInterpolationRatios() override { return ratio_.GetDefaultRatios(); }
    bool SetUtteranceParameters(std::uint64_t index, const std::vector<double>& values) override;
    bool GetUtteranceParameters(std::uint64_t index, std::vector<double>& values) override;
    bool SetStateParameters(std::uint64_t index, const std::vector<double>& values) override;
    bool GetStateParameters(std::uint64_t index, std::vector<double>& values) override;
    bool SetFrameParameters(std::uint64_t index, const std::vector<double>& values) override;
    bool GetFrameParameters(std::uint64_t index, std::vector<double>& values, double unset_fill,
                            double missing_fill) override;

    // IAsyncGenerator / IParameterCacheReleaser.
    void StopGeneration() override;
    void ReleaseCache() override;

    // The changer set and the overwriter registered under a stream name, or
    // null.
    ParameterChangerSet<double>* FindChanger(const std::string& name) const;
    IParameterOverwriter<double>* FindOverwriter(const std::string& name) const;

    // Named frame-parameter streams; false when the name is taken.
    bool RegisterParameterStream(const std::string& name, IRandomAccessParameter<double>* element,
                                 std::uint64_t width = 1);
    IRandomAccessParameter<double>* FindParameterStream(const std::string& name) const;
    // Copies `count` frames of `width` values of a stream from `first` into
    // the container, leaving the stream where it was; false for an unknown
    // name, a short read or a container whose columns the frame does not
    // hold; true with nothing copied for a container without a block.
    // std::invalid_argument for a width of 0; std::out_of_range from the
    // container for a frame beyond its limit.
    bool GetFrameParameters(const std::string& name, std::uint64_t first, std::uint64_t count,
                            std::uint64_t width, ParameterContainer& container);
    // The same into a vector of count x width values.
    bool GetFrameParameters(const std::string& name, std::uint64_t first, std::uint64_t count,
                            std::uint64_t width, std::vector<double>& out);
    // Whole-utterance frames of a named stream (frames x its width) and the
    // host's forced values for it (frames x width; kParameterKeepSource
    // keeps a value, an empty vector drops them all). Every stream with an
    // overwriter can be set: C0, LF0, LF0_WITH_VIBRATO, VIB, and ALPHA, TUNE
    // and HUSKY when they are forced frame parameters.
    bool GetStreamFrames(const std::string& name, std::vector<double>& values, double unset_fill,
                         double missing_fill);
    bool SetStreamFrames(const std::string& name, const std::vector<double>& values);
    // Values per frame of a named stream (0 when it is not registered).
    std::uint64_t GetStreamWidth(const std::string& name) const;

    bool IsBuilt() const noexcept { return output_ != nullptr; }
    const ILabelWithTime& GetLabels() const noexcept { return labels_; }
    bool HasNeuralVocoderBackEnd() const noexcept { return neural_back_end_; }
    std::uint64_t GetMlsaPadeOrder() const noexcept;

private:
    template <typename T, typename... Args>
    T* Own(Args&&... args) {
        return elements_.Make<T>(std::forward<Args>(args)...);
    }
    IRandomAccessParameter<double>* CreateCnnInput(IRandomAccessParameter<double>* ffnn_frames,
                                                   StatusCode& status);
    IRandomAccessParameter<double>* CreateFullCacheReader(IRandomAccessParameter<double>* source,
                                                          std::uint64_t width, int release_level,
                                                          IParameterOpener* generator = nullptr);
    IRandomAccessParameter<double>* CreatePrefetcher(IRandomAccessParameter<double>* source,
                                                     std::uint64_t width, std::uint64_t frames);
    // Tells the full caches how many rows the opened utterance has.
    void SizeFullCaches();
    // A shifter (a scale converter for "VIB") with the stream's limits,
    // joined to the changer set of that name.
    IRandomAccessParameter<double>* AddChanger(const std::string& name, IRandomAccessParameter<double>* input,
                                               bool excitation = false);
    // A constant 0 through a limited shifter joined to the set of `name`:
    // the host's per-utterance amount of ALPHA, TUNE or HUSKY.
    IRandomAccessParameter<double>* CreateHostValue(const std::string& name, double lower, double upper);
    // Per-frame forced values with the stream's limits, kept by name; null
    // when the name is taken.
    IRandomAccessParameter<double>* SetOverwriter(const std::string& name,
                                                  IRandomAccessParameter<double>* input,
                                                  const std::vector<double>& lower,
                                                  const std::vector<double>& upper);
    // The steps of Build, in order (dnn_synthesizer_builder.cpp).
    StatusCode BuildTiming(DnnBuildState& state);
    StatusCode BuildFfnn(DnnBuildState& state);
    StatusCode BuildCnn1(DnnBuildState& state);
    StatusCode FindFeaturePlaces(DnnBuildState& state);
    StatusCode BuildC0(DnnBuildState& state);
    StatusCode BuildVibrato(DnnBuildState& state);
    StatusCode BuildLogF0(DnnBuildState& state);
    StatusCode AddTuneControl(DnnBuildState& state);
    StatusCode BuildPitchReader(DnnBuildState& state);
    StatusCode BuildCnn2(DnnBuildState& state);
    StatusCode BuildAlpha(DnnBuildState& state);
    StatusCode BuildMgc(DnnBuildState& state);
    StatusCode BuildBap(DnnBuildState& state);
    StatusCode BuildBandAperiodicity(DnnBuildState& state);
    StatusCode BuildCepstralAperiodicity(DnnBuildState& state);
    StatusCode BuildBackEnd(DnnBuildState& state);
    StatusCode BuildExcitation(DnnBuildState& state);
    DnnBuildState::CachedOutput AddConvolution(DnnEngine& engine, IRandomAccessParameter<double>* input,
                                               const DnnModel& model, std::uint64_t min_frames,
                                               const char* name);
    // `length` values from `begin` of each frame of a cached network output.
    IRandomAccessParameter<double>* SliceOf(const DnnBuildState::CachedOutput& output, std::uint64_t begin,
                                            std::uint64_t length);
    // The stream as "ORIGINAL_<name>" and, through per-frame forced values
    // with these limits when it is overwritable, as <name>; null when a
    // name is taken.
    IRandomAccessParameter<double>* PublishStream(const std::string& name,
                                                  IRandomAccessParameter<double>* stream,
                                                  const std::vector<double>& lower,
                                                  const std::vector<double>& upper, bool overwritable,
                                                  std::uint64_t width = 1);
    StatusCode BuildVocoder(const SynthesisConfiguration& configuration);
    StatusCode BuildNeuralVocoder(const SynthesisConfiguration& configuration);
    StatusCode AddOutputStages(const SynthesisConfiguration& configuration, std::uint64_t samples_per_frame);
    void RequireBuilt(const char* what) const;
    // Stops read-ahead and empties every cache, forgetting partly read
    // frames: for changes that reach the frames already made.
    void DropGeneratedFrames();
    // The frame ranges of every state of the utterance: end frames.
    bool GetStateEnds(std::vector<std::uint64_t>& ends);
    // Frames of the opened utterance; 0 when not known.
    std::uint64_t CountFrames();

    DnnVoice* voice_;
    HmmVoiceSet* hmm_voices_;
    NeuralVocoder* vocoder_;
    const LabelAnalyzer* analyzer_;
    TaskManager tasks_;
    DnnEngine engines_[3];
    InterpolationRatio ratio_;
    std::unique_ptr<PdfSequenceInfoGenerator> states_;
    std::unique_ptr<IAdvancedTimingGenerator> timing_generator_;
    DnnTimingGenerator* dnn_timing_ = nullptr;  // timing_generator_ when the voice has a duration network
    ITimingInfoGetter* timing_ = nullptr;
    std::unique_ptr<MlsaFilter> filter_;
    Vocoder* vocoder_stage_ = nullptr;
    IRandomAccessParameter<double>* excitation_stage_ = nullptr;  // what the vocoder filters
    // The equaliser right behind the vocoder, which part reads pass too.
    Equalizer* part_equalizer_ = nullptr;
    // The frame of the last part read, its excitation and how far it is read.
    bool part_valid_ = false;
    std::uint64_t part_frame_ = 0;
    std::uint64_t part_offset_ = 0;
    std::vector<double> part_excitation_;
    // The sample cursor of ReadSamples: one rendered frame and the samples
    // of it handed out.
    std::vector<double> cursor_frame_;
    std::uint64_t cursor_offset_ = 0;
    std::vector<double> frame_scratch_;  // GetFrameParameters by name
    ElementOwner elements_;
    std::map<std::string, IRandomAccessParameter<double>*> streams_;
    std::map<std::string, std::uint64_t> stream_widths_;
    std::map<std::string, std::unique_ptr<ParameterChangerSet<double>>> changers_;
    std::map<std::string, std::unique_ptr<ParameterChangerSet<double>>> excitation_changers_;
    std::map<std::string, IParameterOverwriter<double>*> overwriters_;
    std::vector<IParameterCacheReleaser*> release_lists_[3];
    IParameterCache<double>* last_cache_ = nullptr;  // the one CreateFullCacheReader made last
    // The full caches of frame rows and the one of state rows: Open sizes
    // their stores from the utterance's timing. The networks' outputs are
    // floats, and their caches keep them as floats.
    std::vector<ExclusiveFullParameterCache<double>*> frame_caches_;
    std::vector<ExclusiveFullParameterCache<double, float>*> network_caches_;
    ExclusiveFullParameterCache<double, float>* state_cache_ = nullptr;
    std::vector<IAsyncGenerator*> async_;
    IRandomAccessParameter<double>* output_ = nullptr;
    std::uint64_t samples_per_frame_ = 0;
    bool neural_back_end_ = false;
    bool realtime_speed_control_ = false;
    bool given_excitation_ = false;
    TimedLabelView labels_;  // the opened labels with their times in frames
    bool opened_ = false;
    std::int64_t tone_field_ = -1;
};

}  // namespace orvane2
