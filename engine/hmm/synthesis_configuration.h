#pragma once
// The typed, validated snapshot of the SYNTHESIZER_ settings that steer one
// synthesizer. The settings live as text in a Configuration; a synthesizer
// creator loads one of these per synthesizer it builds, and the builders read
// the public fields directly. Absent keys give the defaults listed below.

#include <cstdint>
#include <limits>
#include <string>

namespace orvane2 {

class Configuration;
class LabelAnalyzer;

// Values are fixed: the excitation and MLPG code switch on them.
enum class RandomAlgorithm : std::int32_t {
    kGaussian = 0,   // "gaussian"
    kMSequence = 1,  // "m-sequence"
};

enum class ExcitationType : std::int32_t {
    kSimple = 0,     // "simple"
    kMixed = 1,      // "mixed"
    kFastMixed = 2,  // "fast_mixed"
};

enum class MlpgType : std::int32_t {
    kFixed = 0,       // "fixed"
    kPhrase = 1,      // "phrase"
    kSuccessive = 2,  // "successive"
};

class SynthesisConfiguration {
public:
    // Marks a maximum duration variance that is not set.
    static constexpr double kUnsetDurationVariance = -1e10;

    SynthesisConfiguration() = default;
    virtual ~SynthesisConfiguration() = default;

    // Restores every default, then reads the SYNTHESIZER_ keys of
    // `configuration`. `analyzer` (the voice's label format) is used only to
    // find the fields named by the two label-delimiter settings. Returns false
    // when any setting is unusable; the contents are then meaningless.
    bool Load(const Configuration& configuration, const LabelAnalyzer& analyzer);

    // Readers used by Load. An absent key and an empty value are alike.
    // Booleans are not trimmed: "1" "T" "t" "true" "on" / "0" "F" "f" "false"
    // "off" (words without regard to case); anything else returns false.
    static bool GetBoolean(const Configuration& configuration, const std::string& key, bool default_value,
                           bool& out);
    // Trimmed unsigned decimal, read up to its first non-digit; absent gives
    // 0, and so does a value that does not start with a number (also a
    // negative one or one beyond 64 bits). Always returns true.
    static bool GetUnsignedInteger(const Configuration& configuration, const std::string& key,
                                   std::uint64_t& out);
    // Trimmed double; absent gives the default, a value that does not read as
    // a number gives 0. Always returns true.
    static bool GetDouble(const Configuration& configuration, const std::string& key, double default_value,
                          double& out);
    static bool GetRandomAlgorithm(const Configuration& configuration, RandomAlgorithm& out);
    static bool GetExcitationType(const Configuration& configuration, ExcitationType& out);
    static bool GetMlpgType(const Configuration& configuration, MlpgType& out);

    // Fields in their fixed order; the initialisers are the defaults.
    std::uint64_t num_threads = 0;                          // SYNTHESIZER_NUM_THREADS
    bool forced_phoneme_parameters = false;                 // SYNTHESIZER_FORCED_PHONEME_PARAMETERS
    bool forced_frame_parameters = false;                   // SYNTHESIZER_FORCED_FRAME_PARAMETERS
    double parameter_prefetching_time = 0.0;                // SYNTHESIZER_PARAMETER_PREFETCHING_TIME (s)
    double excitation_prefetching_time = 0.0;               // SYNTHESIZER_EXCITATION_PREFETCHING_TIME (s)
    double vocoder_prefetching_time = 0.0;                  // SYNTHESIZER_VOCODER_PREFETCHING_TIME (s)
    bool allow_skipping_state = false;                      // SYNTHESIZER_ALLOW_SKIPPING_STATE
    bool shortened_silence = false;                         // SYNTHESIZER_SHORTENED_SILENCE
    bool realign_timing = false;                            // SYNTHESIZER_REALIGN_TIMING
    double max_duration_rate = 0.0;                         // SYNTHESIZER_MAX_DURATION_RATE
    double max_duration_variance = kUnsetDurationVariance;  // SYNTHESIZER_MAX_DURATION_VARIANCE
    bool parameter_modification = true;                     // SYNTHESIZER_PARAMETER_MODIFICATION
    bool pitch_adaptation = false;                          // SYNTHESIZER_PITCH_ADAPTATION
    RandomAlgorithm random_algorithm = RandomAlgorithm::kGaussian;  // SYNTHESIZER_RANDOM_ALGORITHM
    ExcitationType excitation_type = ExcitationType::kMixed;        // SYNTHESIZER_EXCITATION_TYPE
    bool parameter_limitation = false;                              // SYNTHESIZER_PARAMETER_LIMITATION
    bool median_filter_for_msd = false;                             // SYNTHESIZER_MEDIAN_FILTER_FOR_MSD
    bool slur_smoothing = false;                                    // SYNTHESIZER_SLUR_SMOOTHING
    bool equalization = false;                                      // SYNTHESIZER_EQUALIZATION
    std::uint64_t fade_out_frames = 0;                              // SYNTHESIZER_FADE_OUT_FRAMES
    bool realtime_speed_control = false;                            // SYNTHESIZER_REALTIME_SPEED_CONTROL
    bool unbiased_interpolation_ratio_for_timing =
        false;                                     // SYNTHESIZER_UNBIASED_INTERPOLATION_RATIO_FOR_TIMING
    bool use_max_msd_weight_among_voices = false;  // SYNTHESIZER_USE_MAX_MSD_WEIGHT_AMONG_VOICES
    bool long_phoneme_smoothing = false;           // SYNTHESIZER_LONG_PHONEME_SMOOTHING
    std::uint64_t long_phoneme_smoothing_num_frames = 20;  // SYNTHESIZER_LONG_PHONEME_SMOOTHING_NUM_FRAMES
    std::string
        long_phoneme_smoothing_patterns_for_not_msd;  // SYNTHESIZER_LONG_PHONEME_SMOOTHING_PATTERNS_FOR_NOT_MSD
    MlpgType mlpg_type = MlpgType::kFixed;            // SYNTHESIZER_MLPG_TYPE
    std::uint64_t mlpg_fixed_block_size_for_not_msd = 600;  // SYNTHESIZER_MLPG_FIXED_BLOCK_SIZE_FOR_NOT_MSD
    std::uint64_t mlpg_fixed_block_size_for_msd = 1200;     // SYNTHESIZER_MLPG_FIXED_BLOCK_SIZE_FOR_MSD
    std::uint64_t mlpg_crossfade_length_for_not_msd = 100;  // SYNTHESIZER_MLPG_CROSSFADE_LENGTH_FOR_NOT_MSD
    std::uint64_t mlpg_crossfade_length_for_msd = 400;      // SYNTHESIZER_MLPG_CROSSFADE_LENGTH_FOR_MSD
    std::string mlpg_patterns_to_divide;                    // SYNTHESIZER_MLPG_PATTERNS_TO_DIVIDE
    std::string mlpg_patterns_not_to_divide;                // SYNTHESIZER_MLPG_PATTERNS_NOT_TO_DIVIDE
    std::string mlpg_patterns_to_divide_long_phrase;        // SYNTHESIZER_MLPG_PATTERNS_TO_DIVIDE_LONG_PHRASE
    double mlpg_min_package_length =
        std::numeric_limits<double>::max();            // SYNTHESIZER_MLPG_MIN_PACKAGE_LENGTH
    std::uint64_t mlpg_side_buffer_size = 3;           // SYNTHESIZER_MLPG_SIDE_BUFFER_SIZE
    std::string vibrato_patterns_to_divide;            // SYNTHESIZER_VIBRATO_PATTERNS_TO_DIVIDE
    std::string vibrato_patterns_not_to_divide;        // SYNTHESIZER_VIBRATO_PATTERNS_NOT_TO_DIVIDE
    std::string generation_skipping_patterns;          // SYNTHESIZER_GENERATION_SKIPPING_PATTERNS
    std::uint64_t spectrum_changer_num_steps = 0;      // SYNTHESIZER_SPECTRUM_CHANGER_NUM_STEPS
    bool spectrum_changer_log_scale_step_flag = true;  // SYNTHESIZER_SPECTRUM_CHANGER_LOG_SCALE_STEP_FLAG
    double spectrum_changer_averaging_rate = 1.0;      // SYNTHESIZER_SPECTRUM_CHANGER_AVERAGING_RATE
    // Label field numbers found from SYNTHESIZER_LABEL_DELIMITERS_FOR_CURRENT_PHONEME
    // and SYNTHESIZER_LABEL_DELIMITERS_FOR_TONE ("left,right"); -1 = none.
    std::int64_t current_phoneme_field = -1;
    std::int64_t tone_field = -1;
    bool use_given_excitation = false;  // SYNTHESIZER_USE_GIVEN_EXCITATION
};

}  // namespace orvane2
