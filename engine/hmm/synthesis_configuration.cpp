#include "engine/hmm/synthesis_configuration.h"

#include "engine/foundation/configuration.h"
#include "engine/foundation/string_tokenizer.h"
#include "engine/foundation/string_utility.h"
#include "engine/label/label_analyzer.h"

namespace orvane2 {

namespace {

// Unsigned decimal as stream extraction reads it, without the locale:
// leading blanks are skipped, an optional "+" and the leading digits are
// read, and whatever follows them is ignored. Text that does not start with
// a digit, a sign "-" (no wrapped negatives) and a value beyond 64 bits read
// as 0.
std::uint64_t ParseUnsigned(std::string text) {
    Trim(text);
    std::size_t i = 0;
    if (i < text.size() && text[i] == '+') ++i;
    std::uint64_t value = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const std::uint64_t digit = static_cast<std::uint64_t>(text[i] - '0');
        if (value > (UINT64_MAX - digit) / 10) return 0;
        value = value * 10 + digit;
        digits = true;
    }
    return digits ? value : 0;
}

// Reads "left,right" and finds the field between them; an absent value
// keeps -1.
bool ReadExtractor(const Configuration& configuration, const std::string& key, const LabelAnalyzer& analyzer,
                   std::int64_t& field) {
    field = -1;
    const std::string value = configuration.GetValue(key);
    if (value.empty()) return true;
    StringTokenizer tokens(value, ",");
    if (tokens.GetCount() != 2) return false;
    std::string left = tokens.GetToken(0);
    std::string right = tokens.GetToken(1);
    Trim(left);
    Trim(right);
    const LabelContextExtractor extractor(analyzer, left, right);
    if (extractor.GetIndex() == -1) return false;
    field = extractor.GetIndex();
    return true;
}

// Keys whose value replaces the default only when present and non-empty.
void ReadOptionalUnsigned(const Configuration& configuration, const std::string& key, std::uint64_t& out) {
    const std::string value = configuration.GetValue(key);
    if (!value.empty()) out = ParseUnsigned(value);
}

void ReadOptionalDouble(const Configuration& configuration, const std::string& key, double& out) {
    const std::string value = configuration.GetValue(key);
    if (!value.empty()) out = StringToDouble(value);
}

bool ReadPrefetchingTime(const Configuration& configuration, const std::string& key, std::uint64_t threads,
                         double& out) {
    SynthesisConfiguration::GetDouble(configuration, key, 0.0, out);
    // Read-ahead runs on the task pool, so it needs threads.
    return !(out < 0.0) && !(out > 0.0 && threads == 0);
}

}  // namespace

bool SynthesisConfiguration::GetBoolean(const Configuration& configuration, const std::string& key,
                                        bool default_value, bool& out) {
    const std::string value = configuration.GetValue(key);
    if (value.empty()) {
        out = default_value;
        return true;
    }
    if (IsTrue(value)) {
        out = true;
        return true;
    }
    if (IsFalse(value)) {
        out = false;
        return true;
    }
    return false;
}

bool SynthesisConfiguration::GetUnsignedInteger(const Configuration& configuration, const std::string& key,
                                                std::uint64_t& out) {
    const std::string value = configuration.GetValue(key);
    out = value.empty() ? 0 : ParseUnsigned(value);
    return true;
}

bool SynthesisConfiguration::GetDouble(const Configuration& configuration, const std::string& key,
                                       double default_value, double& out) {
    const std::string value = configuration.GetValue(key);
    out = value.empty() ? default_value : StringToDouble(value);
    return true;
}

namespace {

template <typename Enum, std::size_t N>
bool ReadEnum(const Configuration& configuration, const char* key, Enum fallback,
              const char* const (&names)[N], Enum& out) {
    std::string value = configuration.GetValue(key);
    if (value.empty()) {
        out = fallback;
        return true;
    }
    Trim(value);
    ToLower(value);
    for (std::size_t i = 0; i < N; ++i) {
        if (value == names[i]) {
            out = static_cast<Enum>(i);
            return true;
        }
    }
    return false;
}

constexpr const char* kRandomAlgorithmNames[] = {"gaussian", "m-sequence"};
constexpr const char* kExcitationTypeNames[] = {"simple", "mixed", "fast_mixed"};
constexpr const char* kMlpgTypeNames[] = {"fixed", "phrase", "successive"};

}  // namespace

bool SynthesisConfiguration::GetRandomAlgorithm(const Configuration& configuration, RandomAlgorithm& out) {
    return ReadEnum(configuration, "SYNTHESIZER_RANDOM_ALGORITHM", RandomAlgorithm::kGaussian,
                    kRandomAlgorithmNames, out);
}

bool SynthesisConfiguration::GetExcitationType(const Configuration& configuration, ExcitationType& out) {
    return ReadEnum(configuration, "SYNTHESIZER_EXCITATION_TYPE", ExcitationType::kMixed,
                    kExcitationTypeNames, out);
}

bool SynthesisConfiguration::GetMlpgType(const Configuration& configuration, MlpgType& out) {
    return ReadEnum(configuration, "SYNTHESIZER_MLPG_TYPE", MlpgType::kFixed, kMlpgTypeNames, out);
}

bool SynthesisConfiguration::Load(const Configuration& c, const LabelAnalyzer& analyzer) {
    *this = SynthesisConfiguration();

    if (!GetUnsignedInteger(c, "SYNTHESIZER_NUM_THREADS", num_threads)) return false;
    if (!GetBoolean(c, "SYNTHESIZER_FORCED_PHONEME_PARAMETERS", false, forced_phoneme_parameters) ||
        !GetBoolean(c, "SYNTHESIZER_FORCED_FRAME_PARAMETERS", false, forced_frame_parameters)) {
        return false;
    }
    if (!ReadPrefetchingTime(c, "SYNTHESIZER_PARAMETER_PREFETCHING_TIME", num_threads,
                             parameter_prefetching_time) ||
        !ReadPrefetchingTime(c, "SYNTHESIZER_EXCITATION_PREFETCHING_TIME", num_threads,
                             excitation_prefetching_time) ||
        !ReadPrefetchingTime(c, "SYNTHESIZER_VOCODER_PREFETCHING_TIME", num_threads,
                             vocoder_prefetching_time)) {
        return false;
    }
    if (!GetBoolean(c, "SYNTHESIZER_PITCH_ADAPTATION", false, pitch_adaptation) ||
        !GetBoolean(c, "SYNTHESIZER_ALLOW_SKIPPING_STATE", false, allow_skipping_state) ||
        !GetBoolean(c, "SYNTHESIZER_SHORTENED_SILENCE", false, shortened_silence) ||
        !GetBoolean(c, "SYNTHESIZER_REALIGN_TIMING", false, realign_timing)) {
        return false;
    }
    GetDouble(c, "SYNTHESIZER_MAX_DURATION_RATE", 0.0, max_duration_rate);
    GetDouble(c, "SYNTHESIZER_MAX_DURATION_VARIANCE", kUnsetDurationVariance, max_duration_variance);
    if (!GetBoolean(c, "SYNTHESIZER_PARAMETER_MODIFICATION", true, parameter_modification)) {
        return false;
    }
    if (!GetRandomAlgorithm(c, random_algorithm) || !GetExcitationType(c, excitation_type)) {
        return false;
    }
    if (!GetBoolean(c, "SYNTHESIZER_PARAMETER_LIMITATION", false, parameter_limitation) ||
        !GetBoolean(c, "SYNTHESIZER_MEDIAN_FILTER_FOR_MSD", false, median_filter_for_msd) ||
        !GetBoolean(c, "SYNTHESIZER_SLUR_SMOOTHING", false, slur_smoothing) ||
        !GetBoolean(c, "SYNTHESIZER_EQUALIZATION", false, equalization)) {
        return false;
    }
    if (!GetUnsignedInteger(c, "SYNTHESIZER_FADE_OUT_FRAMES", fade_out_frames)) return false;
    if (!GetBoolean(c, "SYNTHESIZER_REALTIME_SPEED_CONTROL", false, realtime_speed_control) ||
        !GetBoolean(c, "SYNTHESIZER_UNBIASED_INTERPOLATION_RATIO_FOR_TIMING", false,
                    unbiased_interpolation_ratio_for_timing) ||
        !GetBoolean(c, "SYNTHESIZER_USE_MAX_MSD_WEIGHT_AMONG_VOICES", false,
                    use_max_msd_weight_among_voices) ||
        !GetBoolean(c, "SYNTHESIZER_LONG_PHONEME_SMOOTHING", false, long_phoneme_smoothing)) {
        return false;
    }
    if (long_phoneme_smoothing) {
        ReadOptionalUnsigned(c, "SYNTHESIZER_LONG_PHONEME_SMOOTHING_NUM_FRAMES",
                             long_phoneme_smoothing_num_frames);
        long_phoneme_smoothing_patterns_for_not_msd =
            c.GetValue("SYNTHESIZER_LONG_PHONEME_SMOOTHING_PATTERNS_FOR_NOT_MSD");
    }
    if (!GetMlpgType(c, mlpg_type)) return false;
    ReadOptionalUnsigned(c, "SYNTHESIZER_MLPG_FIXED_BLOCK_SIZE_FOR_MSD", mlpg_fixed_block_size_for_msd);
    ReadOptionalUnsigned(c, "SYNTHESIZER_MLPG_FIXED_BLOCK_SIZE_FOR_NOT_MSD",
                         mlpg_fixed_block_size_for_not_msd);
    ReadOptionalUnsigned(c, "SYNTHESIZER_MLPG_CROSSFADE_LENGTH_FOR_MSD", mlpg_crossfade_length_for_msd);
    ReadOptionalUnsigned(c, "SYNTHESIZER_MLPG_CROSSFADE_LENGTH_FOR_NOT_MSD",
                         mlpg_crossfade_length_for_not_msd);
    mlpg_patterns_to_divide = c.GetValue("SYNTHESIZER_MLPG_PATTERNS_TO_DIVIDE");
    mlpg_patterns_not_to_divide = c.GetValue("SYNTHESIZER_MLPG_PATTERNS_NOT_TO_DIVIDE");
    mlpg_patterns_to_divide_long_phrase = c.GetValue("SYNTHESIZER_MLPG_PATTERNS_TO_DIVIDE_LONG_PHRASE");
    ReadOptionalDouble(c, "SYNTHESIZER_MLPG_MIN_PACKAGE_LENGTH", mlpg_min_package_length);
    ReadOptionalUnsigned(c, "SYNTHESIZER_MLPG_SIDE_BUFFER_SIZE", mlpg_side_buffer_size);
    vibrato_patterns_to_divide = c.GetValue("SYNTHESIZER_VIBRATO_PATTERNS_TO_DIVIDE");
    vibrato_patterns_not_to_divide = c.GetValue("SYNTHESIZER_VIBRATO_PATTERNS_NOT_TO_DIVIDE");
    generation_skipping_patterns = c.GetValue("SYNTHESIZER_GENERATION_SKIPPING_PATTERNS");
    if (!ReadExtractor(c, "SYNTHESIZER_LABEL_DELIMITERS_FOR_CURRENT_PHONEME", analyzer,
                       current_phoneme_field) ||
        !ReadExtractor(c, "SYNTHESIZER_LABEL_DELIMITERS_FOR_TONE", analyzer, tone_field)) {
        return false;
    }
    if (!GetUnsignedInteger(c, "SYNTHESIZER_SPECTRUM_CHANGER_NUM_STEPS", spectrum_changer_num_steps) ||
        !GetBoolean(c, "SYNTHESIZER_SPECTRUM_CHANGER_LOG_SCALE_STEP_FLAG", true,
                    spectrum_changer_log_scale_step_flag)) {
        return false;
    }
    ReadOptionalDouble(c, "SYNTHESIZER_SPECTRUM_CHANGER_AVERAGING_RATE", spectrum_changer_averaging_rate);
    if (!GetBoolean(c, "SYNTHESIZER_USE_GIVEN_EXCITATION", false, use_given_excitation)) {
        return false;
    }
    // Real-time speed changes cannot follow samples already rendered ahead.
    if (realtime_speed_control && (excitation_prefetching_time != 0.0 || vocoder_prefetching_time != 0.0)) {
        return false;
    }
    return true;
}

}  // namespace orvane2
