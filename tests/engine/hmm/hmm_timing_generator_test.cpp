#include "engine/hmm/hmm_timing_generator.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/foundation/exceptions.h"
#include "engine/hmm/hmm_voice.h"
#include "engine/hmm/synthesis_configuration.h"
#include "engine/hmm/timing_decider.h"
#include "engine/pipeline/interpolation_ratio.h"
#include "tests/engine/hmm/support/voice_fixtures.h"

namespace orvane2 {
namespace {

class HmmTimingGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override { analyzer_.SetFormat(testing::kTestFormat); }

    std::unique_ptr<HmmVoice> LoadVoice(const voicegen::VoiceWriter& writer) {
        auto voice = std::make_unique<HmmVoice>(&analyzer_);
        MemoryStream stream = testing::StreamOf(writer.Build(false));
        EXPECT_TRUE(voice->Load(stream));
        return voice;
    }

    // State durations of each phoneme from the generator.
    std::vector<uint64_t> Ends(HmmTimingGenerator& generator) {
        std::vector<uint64_t> ends;
        EXPECT_TRUE(generator.GetTimingParameters(ends));
        return ends;
    }

    LabelAnalyzer analyzer_;
    InterpolationRatio ratio_;
    SynthesisConfiguration configuration_;
};

TEST_F(HmmTimingGeneratorTest, DurationsFollowTheVoiceModels) {
    auto voice = LoadVoice(testing::StandardVoice());
    HmmTimingGenerator generator({voice.get()}, &analyzer_, &ratio_);
    ASSERT_EQ(generator.Build(configuration_).GetValue(), 0);
    // a -> means 1..5, o -> 2..10.
    const AnalyzedLabel labels = testing::MakeLabels(analyzer_, {"a", "o"});
    ASSERT_TRUE(generator.Open(labels));
    EXPECT_EQ(Ends(generator), (std::vector<uint64_t>{1, 3, 6, 10, 15, 17, 21, 27, 35, 45}));
    const auto& info = generator.GetTimingInfo(16);
    EXPECT_EQ(info.phoneme, 1u);
    EXPECT_EQ(info.state, 0u);
    EXPECT_EQ(info.frame_in_phoneme, 1u);
    EXPECT_EQ(generator.GetPdfDuration(1, 4), 10u);
    EXPECT_FALSE(generator.GetTimingInfo(45).IsValid());
    // The walk over the states opens and closes with the generator.
    EXPECT_EQ(generator.GetPdfSequence().GetRecordCount(), 10u);
    generator.Close();
    EXPECT_EQ(generator.GetPdfSequence().GetRecordCount(), 0u);
}

TEST_F(HmmTimingGeneratorTest, RealignmentMovesGivenTimesOnlyWhenOn) {
    // The realignment model says every boundary lies 4 frames earlier.
    voicegen::VoiceWriter writer = testing::StandardVoice();
    voicegen::ModelDesc realignment;
    realignment.tree_text = "{*}[2] ral_1\n";
    realignment.counts = {1};
    realignment.floats = {-4.0f, 1.0f};
    writer.AddDurationModel("REALIGNMENT_S", realignment);
    auto voice = LoadVoice(writer);
    // Label times arrive in frames: the second line starts at frame 20, the
    // utterance ends at frame 50.
    const AnalyzedLabel labels =
        testing::MakeLabels(analyzer_, {"a", "o", "a"}, {{0, -1}, {20, -1}, {-1, 50}});
    struct Case {
        const char* what;
        bool realign;
        std::vector<std::string> cores;
        uint64_t second_start;
    };
    const Case cases[] = {
        {"off: the given frame", false, {}, 20},
        {"on: moved by the model", true, {}, 16},
        {"on, the line is a core phoneme: moved", true, {"*-o+*"}, 16},
        // The whole utterance fitted to its 50 frames puts it at 14.
        {"on, not a core phoneme: the durations decide", true, {"*-a+*"}, 14},
    };
    for (const Case& c : cases) {
        configuration_.realign_timing = c.realign;
        HmmTimingGenerator generator({voice.get()}, &analyzer_, &ratio_);
        generator.SetCorePhonemes(c.cores);
        ASSERT_EQ(generator.Build(configuration_).GetValue(), 0) << c.what;
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(generator.Open(labels)) << c.what;
            const std::vector<uint64_t> ends = Ends(generator);
            EXPECT_EQ(ends[4], c.second_start) << c.what;
            EXPECT_EQ(ends.back(), 50u) << c.what;
            EXPECT_EQ(generator.GetTimingInfo(c.second_start).phoneme, 1u) << c.what;
            generator.Close();
            EXPECT_THROW(generator.GetTimingInfo(0), SynthesizerException) << c.what;
        }
    }
    // A core pattern the pool refuses builds nothing.
    configuration_.realign_timing = true;
    HmmTimingGenerator refused({voice.get()}, &analyzer_, &ratio_);
    refused.SetCorePhonemes({"no wildcard fields"});
    EXPECT_EQ(refused.Build(configuration_).GetValue(), 6);
}

TEST_F(HmmTimingGeneratorTest, ModificationRulesApplyOnlyWhenEnabled) {
    voicegen::VoiceWriter writer = testing::StandardVoice();
    writer.AddStreamLine("USE_VOICE_MODIFICATION[DUR]:[2-6][-][0-0][MEAN][ADD]:*-a+*,10");
    auto voice = LoadVoice(writer);
    const AnalyzedLabel labels = testing::MakeLabels(analyzer_, {"a"});
    for (const bool on : {true, false}) {
        configuration_.parameter_modification = on;
        HmmTimingGenerator generator({voice.get()}, &analyzer_, &ratio_);
        ASSERT_EQ(generator.Build(configuration_).GetValue(), 0);
        ASSERT_TRUE(generator.Open(labels));
        EXPECT_EQ(generator.GetPdfDuration(0, 0), on ? 11u : 1u);
    }
}

TEST_F(HmmTimingGeneratorTest, TwoVoicesAreMixedByTheirRatios) {
    auto first = LoadVoice(testing::StandardVoice());
    voicegen::VoiceWriter other = testing::StandardVoice();
    other.AddStreamLine("USE_VOICE_MODIFICATION[DUR]:[2-6][-][0-4][MEAN][MULTIPLY]:*,3");
    auto second = LoadVoice(other);
    ratio_.SetRatios({0.5, 0.5});
    HmmTimingGenerator generator({first.get(), second.get()}, &analyzer_, &ratio_);
    ASSERT_EQ(generator.Build(configuration_).GetValue(), 0);
    const AnalyzedLabel labels = testing::MakeLabels(analyzer_, {"a"});
    ASSERT_TRUE(generator.Open(labels));
    // Means (1..5 + 3..15) / 2 = 2, 4, 6, 8, 10.
    EXPECT_EQ(Ends(generator), (std::vector<uint64_t>{2, 6, 12, 20, 30}));
}

TEST_F(HmmTimingGeneratorTest, BuildRefusesWhatItCannotUse) {
    auto voice = LoadVoice(testing::StandardVoice());
    struct Case {
        const char* what;
        std::function<void(SynthesisConfiguration&)> change;
        QzResult status;
    };
    const Case cases[] = {
        {"defaults", [](auto&) {}, 0},
        {"negative duration rate", [](auto& c) { c.max_duration_rate = -1; }, 6},
        {"zero variance limit", [](auto& c) { c.max_duration_variance = 0; }, 6},
        {"positive variance limit", [](auto& c) { c.max_duration_variance = 2; }, 0},
        {"threads", [](auto& c) { c.num_threads = 4; }, 0},
    };
    for (const Case& c : cases) {
        SynthesisConfiguration configuration;
        c.change(configuration);
        HmmTimingGenerator generator({voice.get()}, &analyzer_, &ratio_);
        EXPECT_EQ(generator.Build(configuration).GetValue(), c.status) << c.what;
    }
    HmmTimingGenerator nothing({}, &analyzer_, &ratio_);
    EXPECT_EQ(nothing.Build(configuration_).GetValue(), 5);
    voicegen::VoiceWriter writer;
    writer.SetBasics(16000, 80, 5, {"mgc"});
    voicegen::StreamDesc mgc;
    mgc.name = "mgc";
    mgc.model.counts = {1};
    mgc.model.floats = {1.0f, 1.0f};
    writer.AddStream(mgc);
    auto without_durations = LoadVoice(writer);
    HmmTimingGenerator no_model({without_durations.get()}, &analyzer_, &ratio_);
    EXPECT_EQ(no_model.Build(configuration_).GetValue(), 5);
    EXPECT_THROW(no_model.GetTimingInfo(0), SynthesizerException);
}

TEST_F(HmmTimingGeneratorTest, SpeedIsClampedAndNeedsABuild) {
    auto voice = LoadVoice(testing::StandardVoice());
    HmmTimingGenerator generator({voice.get()}, &analyzer_, &ratio_);
    try {
        generator.SetSpeed(2);
        FAIL();
    } catch (const SynthesizerException& e) {
        EXPECT_STREQ(e.what(), "HmmTimingGenerator::GetSpeed() Not constructed.");
    }
    EXPECT_FALSE(generator.SetSpeedRatios({1.0}));
    ASSERT_EQ(generator.Build(configuration_).GetValue(), 0);
    EXPECT_TRUE(generator.SetSpeedRatios({1.0}));
    EXPECT_FALSE(generator.SetSpeedRatios({1.0, 2.0}));
    for (const auto& [given, stored] : {std::pair{0.0, 0.01}, {0.001, 0.01}, {500.0, 100.0}, {2.0, 2.0}}) {
        generator.SetSpeed(given);
        EXPECT_DOUBLE_EQ(generator.GetSpeed(), stored);
    }
}

TEST_F(HmmTimingGeneratorTest, OverwritingMovesTheStatesAndCanBeCleared) {
    auto voice = LoadVoice(testing::StandardVoice());
    HmmTimingGenerator generator({voice.get()}, &analyzer_, &ratio_);
    ASSERT_EQ(generator.Build(configuration_).GetValue(), 0);
    const AnalyzedLabel labels = testing::MakeLabels(analyzer_, {"a", "a"});
    ASSERT_TRUE(generator.Open(labels));
    const std::vector<uint64_t> free = Ends(generator);
    EXPECT_EQ(free.back(), 30u);
    const std::vector<uint64_t> given{kUnknownPosition, kUnknownPosition, kUnknownPosition, kUnknownPosition,
                                      20};
    EXPECT_TRUE(generator.IsOverwritingChanged(given));
    ASSERT_TRUE(generator.SetOverwriting(given));
    EXPECT_FALSE(generator.IsOverwritingChanged(given));
    EXPECT_EQ(Ends(generator)[4], 20u);
    EXPECT_EQ(generator.GetTimingInfo(20).phoneme, 1u);
    ASSERT_TRUE(generator.SetOverwriting({}));
    EXPECT_EQ(Ends(generator), free);
    HmmTimingGenerator unbuilt({voice.get()}, &analyzer_, &ratio_);
    std::vector<uint64_t> out;
    EXPECT_THROW(unbuilt.GetTimingParameters(out), SynthesizerException);
}

}  // namespace
}  // namespace orvane2
