#include "engine/hmm/synthesis_configuration.h"

#include <gtest/gtest.h>

#include <limits>
#include <locale>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/configuration.h"
#include "engine/label/label_analyzer.h"

namespace orvane2 {
namespace {

class SynthesisConfigurationTest : public ::testing::Test {
protected:
    SynthesisConfigurationTest() { analyzer_.SetFormat("*^*-*+*=*/A:*"); }

    bool Load(const std::vector<std::pair<std::string, std::string>>& entries) {
        Configuration configuration;
        for (const auto& [key, value] : entries) configuration.Set(key, value);
        return config_.Load(configuration, analyzer_);
    }

    LabelAnalyzer analyzer_;
    SynthesisConfiguration config_;
};

TEST_F(SynthesisConfigurationTest, EmptyConfigurationYieldsTheDefaults) {
    config_.num_threads = 9;  // Load must restore the defaults first
    config_.excitation_type = ExcitationType::kSimple;
    config_.current_phoneme_field = 4;
    ASSERT_TRUE(Load({}));
    EXPECT_EQ(config_.num_threads, 0u);
    EXPECT_FALSE(config_.forced_phoneme_parameters);
    EXPECT_FALSE(config_.forced_frame_parameters);
    EXPECT_EQ(config_.parameter_prefetching_time, 0.0);
    EXPECT_EQ(config_.excitation_prefetching_time, 0.0);
    EXPECT_EQ(config_.vocoder_prefetching_time, 0.0);
    EXPECT_EQ(config_.max_duration_rate, 0.0);
    EXPECT_EQ(config_.max_duration_variance, -1e10);
    EXPECT_TRUE(config_.parameter_modification);
    EXPECT_EQ(config_.random_algorithm, RandomAlgorithm::kGaussian);
    EXPECT_EQ(config_.excitation_type, ExcitationType::kMixed);
    EXPECT_EQ(config_.fade_out_frames, 0u);
    EXPECT_EQ(config_.long_phoneme_smoothing_num_frames, 20u);
    EXPECT_EQ(config_.mlpg_type, MlpgType::kFixed);
    EXPECT_EQ(config_.mlpg_fixed_block_size_for_not_msd, 600u);
    EXPECT_EQ(config_.mlpg_fixed_block_size_for_msd, 1200u);
    EXPECT_EQ(config_.mlpg_crossfade_length_for_not_msd, 100u);
    EXPECT_EQ(config_.mlpg_crossfade_length_for_msd, 400u);
    EXPECT_EQ(config_.mlpg_min_package_length, std::numeric_limits<double>::max());
    EXPECT_EQ(config_.mlpg_side_buffer_size, 3u);
    EXPECT_EQ(config_.spectrum_changer_num_steps, 0u);
    EXPECT_TRUE(config_.spectrum_changer_log_scale_step_flag);
    EXPECT_EQ(config_.spectrum_changer_averaging_rate, 1.0);
    EXPECT_EQ(config_.current_phoneme_field, -1);
    EXPECT_EQ(config_.tone_field, -1);
    EXPECT_FALSE(config_.use_given_excitation);
    EXPECT_TRUE(config_.mlpg_patterns_to_divide.empty());
}

TEST_F(SynthesisConfigurationTest, BooleanSpellings) {
    const struct {
        const char* text;
        bool loads;
        bool value;
    } cases[] = {
        {"TRUE", true, true}, {"On", true, true},    {"1", true, true},       {"t", true, true},
        {"T", true, true},    {"OFF", true, false},  {"False", true, false},  {"0", true, false},
        {"f", true, false},   {"yes", false, false}, {" true", false, false}, {"true ", false, false},
        {"2", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Load({{"SYNTHESIZER_SLUR_SMOOTHING", c.text}}), c.loads);
        if (c.loads) {
            EXPECT_EQ(config_.slur_smoothing, c.value);
        }
    }
    // An empty value is an absent key: the default, true for this one.
    ASSERT_TRUE(Load({{"SYNTHESIZER_PARAMETER_MODIFICATION", ""}}));
    EXPECT_TRUE(config_.parameter_modification);
}

TEST_F(SynthesisConfigurationTest, EnumerationsAreTrimmedAndCaseFolded) {
    ASSERT_TRUE(Load({{"SYNTHESIZER_EXCITATION_TYPE", "Fast_Mixed "},
                      {"SYNTHESIZER_RANDOM_ALGORITHM", " M-Sequence"},
                      {"SYNTHESIZER_MLPG_TYPE", "successive\r\n"}}));
    EXPECT_EQ(config_.excitation_type, ExcitationType::kFastMixed);
    EXPECT_EQ(config_.random_algorithm, RandomAlgorithm::kMSequence);
    EXPECT_EQ(config_.mlpg_type, MlpgType::kSuccessive);

    EXPECT_FALSE(Load({{"SYNTHESIZER_EXCITATION_TYPE", "fast-mixed"}}));
    EXPECT_FALSE(Load({{"SYNTHESIZER_RANDOM_ALGORITHM", "uniform"}}));
    EXPECT_FALSE(Load({{"SYNTHESIZER_MLPG_TYPE", "2"}}));
}

TEST_F(SynthesisConfigurationTest, PrefetchingNeedsThreadsAndNoNegativeTime) {
    EXPECT_FALSE(Load({{"SYNTHESIZER_PARAMETER_PREFETCHING_TIME", "0.5"}}));
    ASSERT_TRUE(Load({{"SYNTHESIZER_PARAMETER_PREFETCHING_TIME", "0.5"}, {"SYNTHESIZER_NUM_THREADS", "2"}}));
    EXPECT_EQ(config_.parameter_prefetching_time, 0.5);
    EXPECT_EQ(config_.num_threads, 2u);
    EXPECT_FALSE(Load({{"SYNTHESIZER_VOCODER_PREFETCHING_TIME", "-0.1"}, {"SYNTHESIZER_NUM_THREADS", "2"}}));
    EXPECT_FALSE(Load({{"SYNTHESIZER_EXCITATION_PREFETCHING_TIME", "0.2"}}));
}

TEST_F(SynthesisConfigurationTest, RealtimeSpeedControlForbidsLateStagePrefetching) {
    EXPECT_FALSE(Load({{"SYNTHESIZER_REALTIME_SPEED_CONTROL", "true"},
                       {"SYNTHESIZER_NUM_THREADS", "2"},
                       {"SYNTHESIZER_VOCODER_PREFETCHING_TIME", "0.1"}}));
    EXPECT_FALSE(Load({{"SYNTHESIZER_REALTIME_SPEED_CONTROL", "true"},
                       {"SYNTHESIZER_NUM_THREADS", "2"},
                       {"SYNTHESIZER_EXCITATION_PREFETCHING_TIME", "0.1"}}));
    EXPECT_TRUE(Load({{"SYNTHESIZER_REALTIME_SPEED_CONTROL", "true"},
                      {"SYNTHESIZER_NUM_THREADS", "2"},
                      {"SYNTHESIZER_PARAMETER_PREFETCHING_TIME", "0.1"}}));
}

TEST_F(SynthesisConfigurationTest, LabelDelimitersNameOneFieldOfTheFormat) {
    const struct {
        const char* text;
        bool loads;
        std::int64_t field;
    } cases[] = {
        {"-,+", true, 2}, {" + , = ", true, 3}, {"-", false, -1}, {"-,+,=", false, -1}, {"<,>", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Load({{"SYNTHESIZER_LABEL_DELIMITERS_FOR_CURRENT_PHONEME", c.text}}), c.loads);
        if (c.loads) {
            EXPECT_EQ(config_.current_phoneme_field, c.field);
        }
    }
    ASSERT_TRUE(Load({{"SYNTHESIZER_LABEL_DELIMITERS_FOR_TONE", "=,/A:"}}));
    EXPECT_EQ(config_.tone_field, 4);
    EXPECT_EQ(config_.current_phoneme_field, -1);
}

TEST_F(SynthesisConfigurationTest, LongPhonemeSettingsOnlyWithSmoothingOn) {
    ASSERT_TRUE(Load({{"SYNTHESIZER_LONG_PHONEME_SMOOTHING_NUM_FRAMES", "5"},
                      {"SYNTHESIZER_LONG_PHONEME_SMOOTHING_PATTERNS_FOR_NOT_MSD", "a,b"}}));
    EXPECT_EQ(config_.long_phoneme_smoothing_num_frames, 20u);
    EXPECT_TRUE(config_.long_phoneme_smoothing_patterns_for_not_msd.empty());

    ASSERT_TRUE(Load({{"SYNTHESIZER_LONG_PHONEME_SMOOTHING", "on"},
                      {"SYNTHESIZER_LONG_PHONEME_SMOOTHING_NUM_FRAMES", "5"},
                      {"SYNTHESIZER_LONG_PHONEME_SMOOTHING_PATTERNS_FOR_NOT_MSD", "a,b"}}));
    EXPECT_EQ(config_.long_phoneme_smoothing_num_frames, 5u);
    EXPECT_EQ(config_.long_phoneme_smoothing_patterns_for_not_msd, "a,b");
}

TEST_F(SynthesisConfigurationTest, UnsignedSettingsReadTheirLeadingDigits) {
    // What does not start with a number reads as 0 and the load goes on; a
    // negative value does not wrap into a huge count.
    const struct {
        const char* text;
        std::uint64_t value;
    } cases[] = {
        {"abc", 0},
        {"-2", 0},
        {"12abc", 12},
        {"1.5", 1},
        {" 800 ", 800},
        {"+7", 7},
        {"99999999999999999999", 0},
        {"\t42\r\n", 42},
        {"18446744073709551615", UINT64_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(Load({{"SYNTHESIZER_MLPG_FIXED_BLOCK_SIZE_FOR_MSD", c.text},
                          {"SYNTHESIZER_NUM_THREADS", c.text},
                          {"SYNTHESIZER_FADE_OUT_FRAMES", c.text},
                          {"SYNTHESIZER_MLPG_SIDE_BUFFER_SIZE", c.text}}));
        // A block size that is not a number gives 0, not the default 1200.
        EXPECT_EQ(config_.mlpg_fixed_block_size_for_msd, c.value);
        EXPECT_EQ(config_.num_threads, c.value);
        EXPECT_EQ(config_.fade_out_frames, c.value);
        EXPECT_EQ(config_.mlpg_side_buffer_size, c.value);
    }
    ASSERT_TRUE(Load({{"SYNTHESIZER_MLPG_CROSSFADE_LENGTH_FOR_NOT_MSD", "7"}}));
    EXPECT_EQ(config_.mlpg_crossfade_length_for_not_msd, 7u);
    EXPECT_EQ(config_.mlpg_fixed_block_size_for_msd, 1200u);
}

TEST_F(SynthesisConfigurationTest, DoublesAndStringsAreTakenAsWritten) {
    ASSERT_TRUE(Load({{"SYNTHESIZER_MAX_DURATION_VARIANCE", " 2.5\t"},
                      {"SYNTHESIZER_MAX_DURATION_RATE", "junk"},
                      {"SYNTHESIZER_MLPG_MIN_PACKAGE_LENGTH", "3.25"},
                      {"SYNTHESIZER_SPECTRUM_CHANGER_AVERAGING_RATE", "0.75"},
                      {"SYNTHESIZER_MLPG_PATTERNS_TO_DIVIDE", " *-pau+* "},
                      {"SYNTHESIZER_GENERATION_SKIPPING_PATTERNS", "*-sil+*"}}));
    EXPECT_EQ(config_.max_duration_variance, 2.5);
    EXPECT_EQ(config_.max_duration_rate, 0.0);
    EXPECT_EQ(config_.mlpg_min_package_length, 3.25);
    EXPECT_EQ(config_.spectrum_changer_averaging_rate, 0.75);
    EXPECT_EQ(config_.mlpg_patterns_to_divide, " *-pau+* ");
    EXPECT_EQ(config_.generation_skipping_patterns, "*-sil+*");
}

TEST_F(SynthesisConfigurationTest, HostLocaleDoesNotChangeHowNumbersRead) {
    // A host whose global locale writes "0,5" and groups thousands must not
    // change what the engine's settings mean.
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const bool loaded = Load({{"SYNTHESIZER_NUM_THREADS", "2"},
                              {"SYNTHESIZER_PARAMETER_PREFETCHING_TIME", "0.5"},
                              {"SYNTHESIZER_MLPG_MIN_PACKAGE_LENGTH", "1234.75"},
                              {"SYNTHESIZER_MLPG_SIDE_BUFFER_SIZE", "1000"}});
    std::locale::global(previous);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(config_.parameter_prefetching_time, 0.5);
    EXPECT_EQ(config_.mlpg_min_package_length, 1234.75);
    EXPECT_EQ(config_.mlpg_side_buffer_size, 1000u);
}

}  // namespace
}  // namespace orvane2
