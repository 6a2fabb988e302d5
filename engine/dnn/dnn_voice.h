// Everything a DNN voice brings besides its HMM voice set: the settings read
// from the voice stream, the question set, the duration rules, the four
// network descriptions and the acoustic model library that runs them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/dnn/dnn_duration_modifier.h"
#include "engine/dnn/dnn_label_compiler.h"
#include "engine/dnn/dnn_model.h"
#include "engine/dnn/xla_module.h"
#include "engine/foundation/status_code.h"
#include "engine/label/label_pattern.h"

namespace orvane2 {

class Configuration;
class IInputStream;
class LabelAnalyzer;

class DnnVoice {
public:
    // Widths and counts from the voice stream above this are refused: they
    // size buffers of every frame.
    static constexpr std::uint64_t kMaxDimension = 1u << 16;
    static constexpr std::uint64_t kMaxSegmentLength = 1u << 20;

    class FirstHarmonicSuppression {
    public:
        FirstHarmonicSuppression() { Reset(); }
        virtual ~FirstHarmonicSuppression() { Reset(); }
        void Reset() noexcept {
            factor = 1.0;
            threshold = 25.0;
            margin = 15.0;
        }
        bool IsEnabled() const noexcept { return factor != 1.0; }
        double factor, threshold, margin;
    };

    class Compressor {
    public:
        Compressor() { Reset(); }
        virtual ~Compressor() { Reset(); }
        void Reset() noexcept {
            threshold = 0.0;
            shift = 0.0;
            rate = 1.0;
        }
        double threshold, shift, rate;
    };

    enum class NoiseGateType : std::uint8_t { kNone = 0, kC0Threshold = 1 };

    // Values read from the voice's settings (see Load for their rules).
    struct Settings {
        std::uint64_t sampling_frequency = 0;
        std::uint64_t frame_period = 0;
        std::uint64_t num_states = 0;
        std::uint64_t gamma = 0;
        double alpha = 0.55;
        double min_alpha = 0.55 - 0.05;
        double max_alpha = 0.55 + 0.05;
        double pitch_reproducibility = 1.0;
        double max_pitch_reproducibility = 1.0;
        std::uint64_t pade_order = 0;
        std::uint64_t cnn_min_frames = 4;
        std::uint64_t bap_shift_begin_index = 2;
        std::uint64_t bap_shift_end_index = 11;
        double voiced_excitation_noise_weight = 1.0;
        double voiced_excitation_pitch_weight = 1.0;
        double unvoiced_excitation_noise_weight = 1.0;
        std::vector<std::string> ral_core_phonemes;
        std::vector<double> speaker_code;
        std::vector<std::vector<double>> emotion_codes;
        std::vector<double> dur_speaker_code;
        std::vector<std::vector<double>> dur_emotion_code;
        std::uint64_t lf0_context_dimensions = 0;
        std::uint64_t emotion_context_dimensions = 0;
        std::uint64_t speaker_context_dimensions = 0;
        std::uint64_t frame_context_dimensions = 0;
        std::uint64_t state_context_dimensions = 0;
        std::uint64_t phoneme_context_dimensions = 0;
        std::vector<std::string> acoustic_features;
        std::vector<std::uint64_t> acoustic_feature_dimensions;
        std::vector<double> speed_ratio;
        std::vector<double> volume;
        std::vector<double> lf0_shift;
        std::vector<double> vuv_shift;
        std::vector<std::vector<double>> husky_shift;
        std::vector<std::vector<double>> mgc_multiply;
        std::vector<std::vector<double>> mgc_shift;
        std::vector<double> bap_threshold;
        std::vector<double> bap_sigmoid_gain;
        NoiseGateType noise_gate_type = NoiseGateType::kNone;
        double noise_gate_c0_threshold = 3.0;
    };

    explicit DnnVoice(const LabelAnalyzer* analyzer);
    virtual ~DnnVoice();
    DnnVoice(const DnnVoice&) = delete;
    DnnVoice& operator=(const DnnVoice&) = delete;

    // Reads the settings and the question set from `stream` (left after the
    // question set) and binds the acoustic model library found in the
    // search directories. 0, 2, or the question set's own status.
    StatusCode Load(IInputStream& stream, const std::vector<std::string>& search_directories);
    void Clear() noexcept;

    // Column range [begin, end) of a feature in the acoustic feature vector;
    // (0, 0) for an absent name.
    std::pair<std::uint64_t, std::uint64_t> FindAcousticFeature(const std::string& name) const;

    const Settings& GetSettings() const noexcept { return settings_; }
    const FirstHarmonicSuppression& GetFirstHarmonicSuppression() const noexcept { return suppression_; }
    const Compressor& GetCompressor() const noexcept { return compressor_; }
    const DnnLabelCompiler& GetLabelCompiler() const noexcept { return compiler_; }
    LabelPatternPool& GetPatternPool() noexcept { return pool_; }
    const std::vector<std::unique_ptr<DnnDurationModifier>>& GetDurationModifiers() const noexcept {
        return dur_modifiers_;
    }
    const std::vector<std::unique_ptr<DnnDurationModifier>>& GetPhonemeDurationModifiers() const noexcept {
        return pdur_modifiers_;
    }
    DnnModel& GetFfnn() noexcept { return models_[0]; }
    DnnModel& GetCnn1() noexcept { return models_[1]; }
    DnnModel& GetCnn2() noexcept { return models_[2]; }
    DnnModel& GetDurnn() noexcept { return models_[3]; }
    bool HasDurnn() const noexcept { return has_durnn_; }
    // The voice's own synthesis settings: its SYNTHESIZER_ keys with their
    // values, which a job's settings take over (DnnSynthesizerCreator).
    const std::vector<std::pair<std::string, std::string>>& GetSynthesisSettings() const noexcept {
        return synthesis_settings_;
    }
    bool IsLoaded() const noexcept { return library_.IsInitialized(); }

private:
    StatusCode ReadSettings(const Configuration& configuration);

    const LabelAnalyzer* analyzer_;  // not owned
    LabelPatternPool pool_;
    DnnLabelCompiler compiler_;
    XlaModule library_;
    XlaModule::Processor processors_[4];
    DnnModel models_[4];
    bool has_durnn_ = true;
    Settings settings_;
    std::vector<std::unique_ptr<DnnDurationModifier>> dur_modifiers_;
    std::vector<std::unique_ptr<DnnDurationModifier>> pdur_modifiers_;
    std::vector<std::pair<std::string, std::string>> synthesis_settings_;
    FirstHarmonicSuppression suppression_;
    Compressor compressor_;
};

}  // namespace orvane2
