#include "engine/dnn/dnn_voice.h"

#include <algorithm>
#include <iostream>

#include "engine/foundation/configuration.h"
#include "engine/foundation/engine_log.h"
#include "engine/foundation/exceptions.h"
#include "engine/foundation/string_utility.h"

namespace orvane2 {

namespace {

constexpr double kNoBound = -1e10;

std::uint64_t NumberAlways(const Configuration& c, const std::string& key) {
    return StringToUInt64(c.GetValue(key));
}

void NumberIfPresent(const Configuration& c, const std::string& key, std::uint64_t& value) {
    const std::string text = c.GetValue(key);
    if (!text.empty()) value = StringToUInt64(text);
}

double GetDoubleInRange(const Configuration& c, const std::string& key, double fallback, double lower,
                        double upper) {
    const std::string text = c.GetValue(key);
    if (text.empty()) return fallback;
    const double value = StringToDouble(text);
    if (lower != kNoBound && value < lower) return lower;
    if (upper != kNoBound && value > upper) return upper;
    return value;
}

bool List(const Configuration& c, const std::string& key, char separator, std::vector<std::string>& out) {
    out.clear();
    Configuration::ListGetter getter(out, separator);
    return c.Get(key, getter);
}

bool SplitDoubles(const std::string& text, char separator, std::vector<double>& out) {
    out.clear();
    std::vector<std::string> items;
    Configuration::ListGetter getter(items, separator);
    if (!Configuration::ParseList(text, getter)) return false;
    for (const std::string& item : items) out.push_back(StringToDouble(item));
    return true;
}

bool DoubleList(const Configuration& c, const std::string& key, std::vector<double>& out) {
    return SplitDoubles(c.GetValue(key), ',', out);
}

// A ";" list of "," lists; every row as long as the first when `same_length`.
bool DoubleTable(const Configuration& c, const std::string& key, std::vector<std::vector<double>>& out) {
    out.clear();
    std::vector<std::string> rows;
    if (!List(c, key, ';', rows)) return false;
    for (const std::string& row : rows) {
        std::vector<double> values;
        if (!SplitDoubles(row, ',', values)) return false;
        if (!out.empty() && values.size() != out.front().size()) return false;
        out.push_back(std::move(values));
    }
    return true;
}

bool AddChecked(std::uint64_t a, std::uint64_t b, std::uint64_t& sum) {
    sum = a + b;
    return sum >= a;
}

}  // namespace

DnnVoice::DnnVoice(const LabelAnalyzer* analyzer)
    : analyzer_(analyzer),
      pool_(analyzer),
      compiler_(analyzer, &pool_),
      processors_{{&library_, XlaModule::Network::kFfnn},
                  {&library_, XlaModule::Network::kCnn1},
                  {&library_, XlaModule::Network::kCnn2},
                  {&library_, XlaModule::Network::kDurnn}} {}

DnnVoice::~DnnVoice() { Clear(); }

void DnnVoice::Clear() noexcept {
    for (DnnModel& model : models_) model.Reset();
    library_.Unload();
    compiler_.Clear();
    pool_.Clear();
    has_durnn_ = true;
    settings_ = Settings();
    dur_modifiers_.clear();
    pdur_modifiers_.clear();
    synthesis_settings_.clear();
    suppression_.Reset();
    compressor_.Reset();
}

std::pair<std::uint64_t, std::uint64_t> DnnVoice::FindAcousticFeature(const std::string& name) const {
    std::uint64_t begin = 0;
    const auto& names = settings_.acoustic_features;
    const auto& widths = settings_.acoustic_feature_dimensions;
    for (std::size_t i = 0; i < names.size() && i < widths.size(); ++i) {
        if (names[i] == name) return {begin, begin + widths[i]};
        begin += widths[i];
    }
    return {0, 0};
}

StatusCode DnnVoice::ReadSettings(const Configuration& c) {
    Settings& s = settings_;
    s.sampling_frequency = NumberAlways(c, "SAMPLING_FREQUENCY");
    s.frame_period = NumberAlways(c, "FRAME_PERIOD");
    NumberIfPresent(c, "GAMMA", s.gamma);
    NumberIfPresent(c, "PADE_ORDER", s.pade_order);
    NumberIfPresent(c, "CNN_MIN_FRAMES", s.cnn_min_frames);
    NumberIfPresent(c, "BAP_SHIFT_BEGIN_INDEX", s.bap_shift_begin_index);
    NumberIfPresent(c, "BAP_SHIFT_END_INDEX", s.bap_shift_end_index);
    std::string gate = c.GetValue("NOISE_GATE_TYPE");
    if (!gate.empty()) {
        ToLower(gate);
        if (gate == "none") {
            s.noise_gate_type = NoiseGateType::kNone;
        } else if (gate == "c0_threshold") {
            s.noise_gate_type = NoiseGateType::kC0Threshold;
            const std::string threshold = c.GetValue("NOISE_GATE_C0_THRESHOLD");
            if (!threshold.empty()) s.noise_gate_c0_threshold = StringToDouble(threshold);
        }
    }
    s.alpha = GetDoubleInRange(c, "ALPHA", 0.55, kNoBound, kNoBound);
    s.min_alpha = GetDoubleInRange(c, "MIN_ALPHA", s.alpha - 0.05, kNoBound, s.alpha);
    s.max_alpha = GetDoubleInRange(c, "MAX_ALPHA", s.alpha + 0.05, s.alpha, kNoBound);
    s.max_pitch_reproducibility = GetDoubleInRange(c, "MAX_PITCH_REPRODUCIBILITY", 1.0, 0.0, 1.0);
    s.pitch_reproducibility = GetDoubleInRange(c, "PITCH_REPRODUCIBILITY", s.max_pitch_reproducibility, 0.0,
                                               s.max_pitch_reproducibility);
    s.voiced_excitation_pitch_weight = GetDoubleInRange(c, "VOICED_EXCITATION_PITCH_WEIGHT", 1.0, 0.0, 10.0);
    s.voiced_excitation_noise_weight = GetDoubleInRange(c, "VOICED_EXCITATION_NOISE_WEIGHT", 1.0, 0.0, 10.0);
    s.unvoiced_excitation_noise_weight =
        GetDoubleInRange(c, "UNVOICED_EXCITATION_NOISE_WEIGHT", 1.0, 0.0, 10.0);

    s.lf0_context_dimensions = NumberAlways(c, "LF0_CONTEXT_DIMENSIONS");
    s.speaker_context_dimensions = NumberAlways(c, "SPEAKER_CONTEXT_DIMENSIONS");
    s.emotion_context_dimensions = c.GetValue("EMOTION_CONTEXT_DIMENSIONS").empty()
                                       ? NumberAlways(c, "ID_CONTEXT_DIMENSIONS")
                                       : NumberAlways(c, "EMOTION_CONTEXT_DIMENSIONS");
    if (s.lf0_context_dimensions > kMaxDimension || s.speaker_context_dimensions > kMaxDimension ||
        s.emotion_context_dimensions > kMaxDimension) {
        return StatusCode(QZ_RESULT_STREAM_FAILURE);
    }

    const std::uint64_t speakers = s.speaker_context_dimensions;
    if (speakers > 0) {
        std::vector<double> code;
        if (!DoubleList(c, "SPEAKER_CODE", code)) return StatusCode(QZ_RESULT_STREAM_FAILURE);
        if (code.size() > speakers) return StatusCode(QZ_RESULT_STREAM_FAILURE);
        if (!code.empty()) {
            s.speaker_code.assign(speakers, 0.0);
            std::copy(code.begin(), code.end(), s.speaker_code.begin());
        }
        if (s.speaker_code.empty()) {
            std::vector<std::string> indices;
            if (!List(c, "SPEAKER_INDEX", ',', indices)) return StatusCode(QZ_RESULT_STREAM_FAILURE);
            if (!indices.empty()) {
                s.speaker_code.assign(speakers, 0.0);
                for (const std::string& index : indices) {
                    const std::uint64_t i = StringToUInt64(index);
                    if (i >= speakers) return StatusCode(QZ_RESULT_STREAM_FAILURE);
                    s.speaker_code[i] = 1.0;
                }
            }
        }
    }
    const std::uint64_t emotions = s.emotion_context_dimensions;
    if (emotions > 0) {
        std::vector<std::string> rows;
        if (!List(c, "EMOTION_CODE", ';', rows)) return StatusCode(QZ_RESULT_STREAM_FAILURE);
        for (const std::string& row : rows) {
            std::vector<double> values;
            if (!SplitDoubles(row, ',', values) || values.size() > emotions)
                return StatusCode(QZ_RESULT_STREAM_FAILURE);
            values.resize(emotions, 0.0);
            s.emotion_codes.push_back(std::move(values));
        }
        if (s.emotion_codes.empty()) {
            std::vector<std::string> indices;
            if (!List(c, "AVAILABLE_EMOTION_INDICES", ',', indices))
                return StatusCode(QZ_RESULT_STREAM_FAILURE);
            for (const std::string& index : indices) {
                const std::uint64_t i = StringToUInt64(index);
                if (i >= emotions) return StatusCode(QZ_RESULT_STREAM_FAILURE);
                std::vector<double> code(emotions, 0.0);
                code[i] = 1.0;
                s.emotion_codes.push_back(std::move(code));
            }
        }
    }
    {
        std::vector<double> code;
        if (!DoubleList(c, "DUR_SPEAKER_CODE", code)) return StatusCode(QZ_RESULT_STREAM_FAILURE);
        if (!code.empty()) {
            if (code.size() > speakers) return StatusCode(QZ_RESULT_STREAM_FAILURE);
            s.dur_speaker_code.assign(speakers, 0.0);
            std::copy(code.begin(), code.end(), s.dur_speaker_code.begin());
        }
    }
    if (!DoubleTable(c, "DUR_EMOTION_CODE", s.dur_emotion_code)) return StatusCode(QZ_RESULT_STREAM_FAILURE);
    if (!s.dur_emotion_code.empty() && s.dur_emotion_code.front().size() > kMaxDimension)
        return StatusCode(QZ_RESULT_STREAM_FAILURE);

    s.frame_context_dimensions = NumberAlways(c, "FRAME_CONTEXT_DIMENSIONS");
    s.state_context_dimensions = NumberAlways(c, "STATE_CONTEXT_DIMENSIONS");
    s.phoneme_context_dimensions = NumberAlways(c, "PHONEME_CONTEXT_DIMENSIONS");
    s.num_states = NumberAlways(c, "NUM_STATES");
    // Timing records keep the state in 8 bits.
    if (s.frame_context_dimensions > kMaxDimension || s.state_context_dimensions > kMaxDimension ||
        s.phoneme_context_dimensions > kMaxDimension || s.num_states > 255) {
        return StatusCode(QZ_RESULT_STREAM_FAILURE);
    }

    if (!List(c, "ACOUSTIC_FEATURES", ',', s.acoustic_features)) return StatusCode(QZ_RESULT_STREAM_FAILURE);
    for (std::string& name : s.acoustic_features) Trim(name);
    std::vector<std::string> widths;
    if (!List(c, "ACOUSTIC_FEATURE_DIMENSIONS", ',', widths)) return StatusCode(QZ_RESULT_STREAM_FAILURE);
    if (widths.size() != s.acoustic_features.size()) return StatusCode(QZ_RESULT_STREAM_FAILURE);
    for (const std::string& width : widths) {
        const std::uint64_t value = StringToUInt64(width);
        if (value > kMaxDimension) return StatusCode(QZ_RESULT_STREAM_FAILURE);
        s.acoustic_feature_dimensions.push_back(value);
    }

    {
        std::vector<double> ratios;
        if (!DoubleList(c, "SPEED_RATIO", ratios)) return StatusCode(QZ_RESULT_STREAM_FAILURE);
        for (double& r : ratios) r = std::clamp(r, 0.01, 100.0);
        const std::size_t e = s.emotion_codes.size();
        if (ratios.size() > e) return StatusCode(QZ_RESULT_STREAM_FAILURE);
        if (ratios.size() == 1 && e > 1)
            ratios.assign(e, ratios.front());
        else if (!ratios.empty() && ratios.size() != e)
            return StatusCode(QZ_RESULT_STREAM_FAILURE);
        s.speed_ratio = std::move(ratios);
    }
    if (!DoubleList(c, "VOLUME", s.volume)) return StatusCode(QZ_RESULT_STREAM_FAILURE);
    if (!DoubleList(c, "LF0_SHIFT", s.lf0_shift)) return StatusCode(QZ_RESULT_STREAM_FAILURE);
    if (!DoubleList(c, "VUV_SHIFT", s.vuv_shift)) return StatusCode(QZ_RESULT_STREAM_FAILURE);
    {
        std::vector<double> husky;
        if (!DoubleList(c, "HUSKY_SHIFT", husky)) return StatusCode(QZ_RESULT_STREAM_FAILURE);
        for (double value : husky) s.husky_shift.push_back({value});
    }
    if (!DoubleTable(c, "MGC_MULTIPLY", s.mgc_multiply)) return StatusCode(QZ_RESULT_STREAM_FAILURE);
    if (!DoubleTable(c, "MGC_SHIFT", s.mgc_shift)) return StatusCode(QZ_RESULT_STREAM_FAILURE);
    if (!DoubleList(c, "BAP_THRESHOLD", s.bap_threshold)) return StatusCode(QZ_RESULT_STREAM_FAILURE);
    if (!DoubleList(c, "BAP_SIGMOID_GAIN", s.bap_sigmoid_gain)) return StatusCode(QZ_RESULT_STREAM_FAILURE);

    suppression_.factor = GetDoubleInRange(c, "FIRST_HARMONIC_SUPPRESSION_FACTOR", 1.0, 0.0, 1.0);
    suppression_.threshold = GetDoubleInRange(c, "FIRST_HARMONIC_SUPPRESSION_THRESHOLD", 25.0, 0.0, kNoBound);
    suppression_.margin = GetDoubleInRange(c, "FIRST_HARMONIC_SUPPRESSION_MARGIN", 15.0, 0.0, kNoBound);
    compressor_.threshold = GetDoubleInRange(c, "COMPRESSOR_THRESHOLD", 0.0, kNoBound, kNoBound);
    compressor_.shift = GetDoubleInRange(c, "COMPRESSOR_SHIFT", 0.0, kNoBound, kNoBound);
    compressor_.rate = GetDoubleInRange(c, "COMPRESSOR_RATE", 1.0, kNoBound, kNoBound);

    for (int which = 0; which < 2; ++which) {
        std::vector<std::string> rules;
        if (!List(c, which == 0 ? "DUR_MODIFICATION" : "PDUR_MODIFICATION", ';', rules))
            return StatusCode(QZ_RESULT_STREAM_FAILURE);
        const std::uint32_t count = which == 0 ? static_cast<std::uint32_t>(s.num_states) : 1u;
        for (std::string& rule : rules) {
            Trim(rule);
            auto modifier = std::make_unique<DnnDurationModifier>(&pool_, count);
            if (!modifier->Parse(rule, count)) return StatusCode(QZ_RESULT_STREAM_FAILURE);
            (which == 0 ? dur_modifiers_ : pdur_modifiers_).push_back(std::move(modifier));
        }
    }
    if (!List(c, "RAL_CORE_PHONEMES", ',', s.ral_core_phonemes)) return StatusCode(QZ_RESULT_STREAM_FAILURE);
    for (std::string& name : s.ral_core_phonemes) Trim(name);
    return StatusCode(QZ_RESULT_SUCCESS);
}

StatusCode DnnVoice::Load(IInputStream& stream, const std::vector<std::string>& search_directories) {
    Clear();
    Configuration configuration;
    try {
        configuration.FromStream(stream);
        const StatusCode settings = ReadSettings(configuration);
        if (!settings.IsSuccess()) return settings;
        for (const auto& [key, value] : configuration.GetEntries()) {
            if (key.rfind("SYNTHESIZER_", 0) == 0) synthesis_settings_.emplace_back(key, value);
        }
        const StatusCode questions = compiler_.LoadQuestions(stream);
        if (!questions.IsSuccess()) {
            Clear();
            return questions;
        }
    } catch (const StreamException& e) {
        OutputLog(kLogError, "Failed to load graph: %s", e.what());
        return StatusCode(QZ_RESULT_STREAM_FAILURE);
    }

    const std::string library = configuration.GetValue("LIBRARY_NAME");
    if (library.empty()) {
        Clear();
        return StatusCode(QZ_RESULT_STREAM_FAILURE);
    }
    static const char* const kNames[4] = {"FFNN", "CNN1", "CNN2", "DURNN"};
    static const bool kSegmented[4] = {true, false, false, true};
    for (int i = 0; i < 3; ++i) {
        const StatusCode status = models_[i].Load(kNames[i], &processors_[i], configuration, kSegmented[i]);
        if (!status.IsSuccess()) return status;
    }
    has_durnn_ = models_[3].Load(kNames[3], &processors_[3], configuration, kSegmented[3]).IsSuccess();
    for (const DnnModel& model : models_) {
        if (!model.IsSet()) continue;
        if (model.GetInputDimensions() > kMaxDimension || model.GetOutputDimensions() > kMaxDimension ||
            model.GetSegmentLength() > kMaxSegmentLength) {
            Clear();
            return StatusCode(QZ_RESULT_STREAM_FAILURE);
        }
    }

    if (!library_.Load(library, GetHardwareThreadCount(), search_directories)) {
        Clear();
        return StatusCode(QZ_RESULT_STREAM_FAILURE);
    }

    // All widths are at most kMaxDimension, so these sums cannot overflow.
    const Settings& s = settings_;
    const std::uint64_t ffnn_in = s.state_context_dimensions + s.phoneme_context_dimensions;
    const std::uint64_t cnn2_in = models_[0].GetOutputDimensions() + models_[1].GetOutputDimensions() +
                                  s.speaker_context_dimensions + s.lf0_context_dimensions +
                                  s.frame_context_dimensions + s.emotion_context_dimensions;
    std::uint64_t features = 0;
    bool features_fit = true;
    for (std::uint64_t width : s.acoustic_feature_dimensions)
        features_fit = features_fit && AddChecked(features, width, features);
    const bool widths_hold = models_[0].GetInputDimensions() == ffnn_in &&
                             models_[2].GetInputDimensions() == cnn2_in && features_fit &&
                             models_[1].GetOutputDimensions() + models_[2].GetOutputDimensions() == features;
    // The pipeline also feeds CNN1 the same context as CNN2 without the
    // CNN1 output; a voice whose CNN1 disagrees would be read out of step.
    const bool cnn1_holds = models_[1].GetInputDimensions() + models_[1].GetOutputDimensions() == cnn2_in;
    if (!widths_hold || !cnn1_holds) {
        Clear();
        return StatusCode(QZ_RESULT_STREAM_FAILURE);
    }
    return StatusCode(QZ_RESULT_SUCCESS);
}

}  // namespace orvane2
