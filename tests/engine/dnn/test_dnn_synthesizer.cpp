#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/dnn/dnn_synthesizer.h"
#include "engine/dnn/dnn_synthesizer_creator.h"
#include "engine/dnn/dnn_voice.h"
#include "engine/facade/default_synthesis_configuration.h"
#include "engine/facade/resampler.h"
#include "engine/facade/synthesizer.h"
#include "engine/facade/voice_creator_registry.h"
#include "engine/foundation/configuration.h"
#include "engine/foundation/exceptions.h"
#include "engine/foundation/file_stream.h"
#include "engine/foundation/memory_stream.h"
#include "engine/foundation/stream_decryptor.h"
#include "engine/hmm/synthesis_configuration.h"
#include "engine/pipeline/parameters.h"
#include "support/dnn_test_voice.h"
#include "tools/voicegen/voice_package_writer.h"

namespace orvane2 {
namespace {

const std::vector<std::string> kSearch = {DNN_TEST_PLUGIN_DIR};

Configuration VocoderSettings(const std::map<std::string, std::string>& changes = {}) {
    std::map<std::string, std::string> values = {
        {"NEURAL_VOCODER_TYPE", "1"},
        {"ACOUSTIC_FEATURES", "LF0,MGC,BAP"},
        {"ACOUSTIC_FEATURE_DIMENSIONS", "2,5,22"},
        {"SAMPLE_FEATURE_DIMENSION", "1"},
        {"RECURRENT_FEATURE_DIMENSION", "4"},
        {"SAMPLING_FREQUENCY", "16000"},
        {"FRAME_PERIOD", "80"},
        {"SEGMENT_LENGTH", "20"},
        {"LEFT_MARGIN_LENGTH", "2"},
        {"RIGHT_MARGIN_LENGTH", "2"},
        {"LIBRARY_NAME", "vocoder_ok.so"},
        {"MIN_ALPHA", "0.5"},
        {"MAX_ALPHA", "0.6"},
    };
    for (const auto& [k, v] : changes) values[k] = v;
    Configuration c;
    for (const auto& [k, v] : values) {
        if (v != "<absent>") c.Set(k, v);
    }
    return c;
}

// The DNN voice followed by an empty HMM voice set.
void WriteVoiceData(IOutputStream& stream, const Configuration& settings,
                    const char* questions = dnn_test::kTestQuestions) {
    dnn_test::WriteDnnVoice(stream, settings, questions);
    const std::uint8_t no_hmm_voices = 0;
    stream.Write1(&no_hmm_voices);
}

class DnnSynthesisTest : public ::testing::Test {
protected:
    void SetUp() override { analyzer_.SetFormat(dnn_test::kTestFormat); }
    bool Load(const Configuration& vocoder, const Configuration& voice = dnn_test::TestVoiceSettings()) {
        MemoryStream data, vocoder_stream;
        WriteVoiceData(data, voice);
        data.Seek(0, FROM_BEGIN);
        Configuration(vocoder).ToStream(vocoder_stream);
        vocoder_stream.Seek(0, FROM_BEGIN);
        return creator_.Load(&analyzer_, data, vocoder_stream, kSearch);
    }
    AnalyzedLabel Labels() {
        AnalyzedLabel labels;
        for (const char* p : {"sil", "a", "k", "i", "sil"}) {
            labels.PushBack(dnn_test::Analyze(analyzer_, dnn_test::MakeLabel(p, "-2", "1", "4")),
                            LabelTime());
        }
        return labels;
    }
    // Reads every frame; returns the samples.
    std::vector<double> Render(ISynthesizer& synthesizer) {
        const AnalyzedLabel labels = Labels();
        EXPECT_TRUE(synthesizer.Open(labels));
        const std::uint64_t period = synthesizer.GetFramePeriod();
        std::vector<double> all, block(10 * period);
        while (true) {
            const std::uint64_t got = synthesizer.Read(10, block.data());
            all.insert(all.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got * period));
            if (got == 0) break;
        }
        synthesizer.Close();
        return all;
    }
    LabelAnalyzer analyzer_;
    DnnSynthesizerCreator creator_;
};

TEST_F(DnnSynthesisTest, MlsaBackEndSpeaksTheTestVoice) {
    ASSERT_TRUE(Load(VocoderSettings({{"NEURAL_VOCODER_TYPE", "<absent>"}})));
    EXPECT_EQ(creator_.GetOutputSamplingFrequency(), 16000u);
    std::unique_ptr<ISynthesizer> synthesizer(creator_.Create(Configuration()));
    ASSERT_NE(synthesizer, nullptr);
    EXPECT_EQ(synthesizer->GetFramePeriod(), 80u);
    EXPECT_EQ(synthesizer->GetSamplingFrequency(), 16000u);
    const std::vector<double> samples = Render(*synthesizer);
    // Five phonemes of about 12 frames of 80 samples.
    EXPECT_GE(samples.size(), 5u * 9 * 80);
    EXPECT_LE(samples.size(), 5u * 15 * 80);
    double energy = 0.0;
    for (double v : samples) {
        ASSERT_TRUE(std::isfinite(v));
        energy += v * v;
    }
    EXPECT_GT(energy, 0.0);
    // A second utterance on the same synthesizer gives the same length.
    EXPECT_EQ(Render(*synthesizer).size(), samples.size());
}

TEST_F(DnnSynthesisTest, NeuralBackEndRunsTheVocoderLibrary) {
    ASSERT_TRUE(Load(VocoderSettings()));
    std::unique_ptr<ISynthesizer> synthesizer(creator_.Create(Configuration()));
    ASSERT_NE(synthesizer, nullptr);
    auto* dnn = dynamic_cast<DnnSynthesizer*>(synthesizer.get());
    ASSERT_NE(dnn, nullptr);
    EXPECT_TRUE(dnn->HasNeuralVocoderBackEnd());
    EXPECT_NE(dnn->FindParameterStream("CONTINUOUS_LF0"), nullptr);
    const std::vector<double> samples = Render(*synthesizer);
    // As long as the utterance: the vocoder's segments cover every frame.
    ASSERT_GE(samples.size(), 5u * 9 * 80);
    EXPECT_LE(samples.size(), 5u * 15 * 80);
    // Samples carry the vocoder's first frame feature (continuous log F0
    // about 5) times 0.001, plus the ramp inside the frame.
    EXPECT_NEAR(samples[0], 0.005, 0.002);
    EXPECT_NEAR(samples[1] - samples[0], 0.0001, 1e-6);
    EXPECT_NEAR(samples[samples.size() - 80], 0.005, 0.002);
}

TEST_F(DnnSynthesisTest, VocodersThatDoNotFitTheVoiceAreRefused) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> changes;
        bool loads;
    } cases[] = {
        {"fits", {}, true},
        {"BAP of 21 bands", {{"ACOUSTIC_FEATURE_DIMENSIONS", "2,5,21"}}, false},
        {"unknown feature", {{"ACOUSTIC_FEATURES", "LF0,MCEP,BAP"}}, false},
        {"MGC of other width", {{"ACOUSTIC_FEATURE_DIMENSIONS", "2,6,22"}}, false},
        {"narrower minimum alpha", {{"MIN_ALPHA", "0.45"}}, false},
        {"wider maximum alpha", {{"MAX_ALPHA", "0.7"}}, false},
        {"other gamma", {{"GAMMA", "1"}}, false},
        {"frames of another length (80 samples at 24 kHz)", {{"SAMPLING_FREQUENCY", "24000"}}, false},
        {"half the rate, frames as long", {{"SAMPLING_FREQUENCY", "8000"}, {"FRAME_PERIOD", "40"}}, true},
        {"no library", {{"LIBRARY_NAME", "<absent>"}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(VocoderSettings(c.changes)), c.loads) << c.what;
        if (!c.loads) {
            EXPECT_THROW(creator_.GetOutputSamplingFrequency(), SynthesizerException) << c.what;
            EXPECT_EQ(creator_.GetLabelAnalyzer(), nullptr);
            EXPECT_EQ(creator_.Create(Configuration()), nullptr);
        }
    }
}

// A vocoder may sample at another rate than the voice when its frames last
// as long: the facade converts the vocoder's samples to the output rate, so
// a 48 kHz voice with a 24 kHz vocoder speaks at the voice's own speed.
TEST_F(DnnSynthesisTest, VocoderAtHalfTheVoicesRateSpeaksAtTheVoicesSpeed) {
    Configuration voice = dnn_test::TestVoiceSettings();
    voice.Set("SAMPLING_FREQUENCY", "48000");
    voice.Set("FRAME_PERIOD", "240");
    ASSERT_TRUE(Load(VocoderSettings({{"NEURAL_VOCODER_TYPE", "0"}}), voice));
    std::unique_ptr<ISynthesizer> mlsa(creator_.Create(Configuration()));
    ASSERT_NE(mlsa, nullptr);
    const std::size_t at_voice_rate = Render(*mlsa).size();
    ASSERT_GT(at_voice_rate, 5u * 9 * 240);

    ASSERT_TRUE(Load(VocoderSettings({{"SAMPLING_FREQUENCY", "24000"}, {"FRAME_PERIOD", "120"}}), voice));
    EXPECT_EQ(creator_.GetOutputSamplingFrequency(), 48000u);
    SynthesizerResampler resampler;
    resampler.SetSynthesizer(creator_.Create(Configuration()));
    ASSERT_TRUE(resampler.HasSynthesizer());
    EXPECT_EQ(resampler.GetSynthesizer().GetSamplingFrequency(), 24000u);
    ASSERT_TRUE(resampler.InitializeResampler(24000, 48000));
    const AnalyzedLabel labels = Labels();
    ASSERT_TRUE(resampler.Open(labels));
    std::vector<double> block(1000);
    std::size_t converted = 0;
    while (const std::uint64_t got = resampler.Read(block.size(), block.data())) converted += got;
    resampler.Close();
    // The same length as the voice's own rendering, to within a frame.
    EXPECT_NEAR(static_cast<double>(converted), static_cast<double>(at_voice_rate), 240.0);

    // Frames of another length would be played at another speed.
    EXPECT_FALSE(Load(VocoderSettings({{"SAMPLING_FREQUENCY", "24000"}, {"FRAME_PERIOD", "240"}}), voice));
}

TEST_F(DnnSynthesisTest, BuildFailuresGiveNoSynthesizer) {
    DnnSynthesizerCreator unloaded;
    EXPECT_THROW(unloaded.GetOutputSamplingFrequency(), SynthesizerException);
    EXPECT_EQ(unloaded.Create(Configuration()), nullptr);

    Configuration no_bap = dnn_test::TestVoiceSettings();
    no_bap.Set("ACOUSTIC_FEATURES", "LF0,MGC,BAQ");
    ASSERT_TRUE(Load(VocoderSettings({{"NEURAL_VOCODER_TYPE", "0"}}), no_bap));
    EXPECT_EQ(creator_.Create(Configuration()), nullptr);

    Configuration gamma = dnn_test::TestVoiceSettings();
    gamma.Set("GAMMA", "1");
    ASSERT_TRUE(Load(VocoderSettings({{"NEURAL_VOCODER_TYPE", "0"}}), gamma));
    EXPECT_EQ(creator_.Create(Configuration()), nullptr);

    ASSERT_TRUE(Load(VocoderSettings({{"NEURAL_VOCODER_TYPE", "0"}})));
    Configuration bad_patterns;
    bad_patterns.Set("SYNTHESIZER_GENERATION_SKIPPING_PATTERNS", "*^nothing^*");
    EXPECT_EQ(creator_.Create(bad_patterns), nullptr);
}

TEST_F(DnnSynthesisTest, SynthesizerReportsItsStateAndStreams) {
    ASSERT_TRUE(Load(VocoderSettings({{"NEURAL_VOCODER_TYPE", "0"}})));
    DnnSynthesizer unbuilt(nullptr, nullptr, nullptr, &analyzer_);
    AnalyzedLabel labels = Labels();
    EXPECT_THROW(unbuilt.Open(labels), SynthesizerException);
    EXPECT_THROW(unbuilt.GetFramePeriod(), SynthesizerException);
    EXPECT_THROW(unbuilt.GetPosition(), SynthesizerException);

    std::unique_ptr<ISynthesizer> synthesizer(creator_.Create(Configuration()));
    ASSERT_NE(synthesizer, nullptr);
    auto* dnn = dynamic_cast<DnnSynthesizer*>(synthesizer.get());
    EXPECT_FALSE(dnn->Open(AnalyzedLabel()));
    // A stream by name has no frames before Open and after Close.
    std::vector<double> unopened;
    EXPECT_FALSE(dnn->GetFrameParameters("LF0", 0, 3, 1, unopened));
    ASSERT_TRUE(dnn->Open(labels));
    dnn->Close();
    EXPECT_FALSE(dnn->GetFrameParameters("LF0", 0, 3, 1, unopened));
    ASSERT_TRUE(dnn->Open(labels));
    EXPECT_FALSE(dnn->RegisterParameterStream("ORIGINAL_ALPHA", nullptr));
    // Reading a stream by name leaves it where it was.
    IRandomAccessParameter<double>* lf0 = dnn->FindParameterStream("LF0");
    ASSERT_NE(lf0, nullptr);
    ASSERT_EQ(lf0->Seek(3, FROM_BEGIN), 3u);
    std::vector<double> values;
    ASSERT_TRUE(dnn->GetFrameParameters("LF0", 5, 10, 1, values));
    EXPECT_EQ(lf0->GetPosition(), 3u);
    ASSERT_EQ(values.size(), 10u);
    EXPECT_NEAR(values[0], 5.0, 0.5);  // log F0 of the test network
    EXPECT_FALSE(dnn->GetFrameParameters("NO_SUCH_STREAM", 0, 1, 1, values));
    EXPECT_THROW(dnn->GetFrameParameters("LF0", 0, 1, 0, values), std::invalid_argument);
    // State durations: three per phoneme, multiples of 5 ms.
    ASSERT_TRUE(dnn->GetStateParameters(2, values));
    ASSERT_EQ(values.size(), 15u);
    for (double v : values) EXPECT_NEAR(std::fmod(v + 1e-9, 0.005), 0.0, 1e-6);
    dnn->SetSpeed(0.001);
    EXPECT_DOUBLE_EQ(dnn->GetSpeed(), 0.01);
}

// A voice file on disk, with its model libraries beside it.
TEST_F(DnnSynthesisTest, VoiceFileLoadsThroughTheRegisteredCreator) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(SORVEL_TEST_OUTPUT_DIR) / "dnn" / "test_voice_16k";
    fs::create_directories(dir);
    for (const char* lib : {"acoustic_ok.so", "vocoder_ok.so"}) {
        fs::copy_file(fs::path(DNN_TEST_PLUGIN_DIR) / lib, dir / lib, fs::copy_options::overwrite_existing);
    }
    MemoryStream data, vocoder;
    WriteVoiceData(data, dnn_test::TestVoiceSettings(), dnn_test::kTalkerQuestions);
    VocoderSettings({{"NEURAL_VOCODER_TYPE", "<absent>"}}).ToStream(vocoder);
    {
        OutputFile file((dir / "voice.dat").string());
        ASSERT_TRUE(file.IsOpen());
        const std::uint32_t unused = 0;
        const std::uint8_t kind = 1;  // TALKER
        file.Write4(&unused);
        file.Write4(&unused);
        file.Write1(&kind);
        WriteEncipheredBlock(file, data.GetData(), data.GetSize(), GetCipherKey());
        WriteEncipheredBlock(file, vocoder.GetData(), vocoder.GetSize(), GetCipherKey());
    }
    std::vector<std::string> names;
    std::unique_ptr<DnnSynthesizerCreator> creator = LoadDnnVoiceFile((dir / "voice.dat").string(), names);
    ASSERT_NE(creator, nullptr);
    EXPECT_EQ(names, (std::vector<std::string>{"test_voice_16k"}));
    EXPECT_NE(creator->GetLabelAnalyzer(), nullptr);

    RegisterDnnVoiceCreator();
    bool found = false;
    for (const auto& [name, factory] : VoiceCreatorRegistry::Default().Factories())
        found = found || name == "DNN";
    EXPECT_TRUE(found);

    // Not a voice file: a kind byte out of range.
    {
        std::ofstream junk(dir / "junk.dat", std::ios::binary);
        junk << "0123456789";
    }
    EXPECT_EQ(LoadDnnVoiceFile((dir / "junk.dat").string(), names), nullptr);
    // A header without a loadable voice.
    {
        OutputFile file((dir / "broken.dat").string());
        const std::uint32_t unused = 0;
        const std::uint8_t kind = 1;
        file.Write4(&unused);
        file.Write4(&unused);
        file.Write1(&kind);
        WriteEncipheredBlock(file, data.GetData(), data.GetSize() / 2, GetCipherKey());
    }
    EXPECT_EQ(LoadDnnVoiceFile((dir / "broken.dat").string(), names), nullptr);
}

}  // namespace
}  // namespace orvane2

namespace orvane2 {
namespace {

class DnnBuildTest : public DnnSynthesisTest {
protected:
    // A synthesizer of the test voice with some voice settings and
    // synthesis settings changed; null when the creator refuses it.
    std::unique_ptr<DnnSynthesizer> Make(const std::map<std::string, std::string>& voice_changes,
                                         const std::map<std::string, std::string>& job = {},
                                         bool neural = false) {
        Configuration voice = dnn_test::TestVoiceSettings();
        for (const auto& [k, v] : voice_changes) voice.Set(k, v);
        if (!Load(neural ? VocoderSettings() : VocoderSettings({{"NEURAL_VOCODER_TYPE", "0"}}), voice))
            return nullptr;
        Configuration settings;
        for (const auto& [k, v] : job) settings.Set(k, v);
        return std::unique_ptr<DnnSynthesizer>(dynamic_cast<DnnSynthesizer*>(creator_.Create(settings)));
    }
};

TEST_F(DnnBuildTest, PadeOrderSettingIsClampedForTheFilter) {
    const std::pair<const char*, std::uint64_t> cases[] = {{"0", 5}, {"2", 4}, {"6", 6}, {"9", 7}};
    for (const auto& [setting, order] : cases) {
        auto synthesizer = Make({{"PADE_ORDER", setting}});
        ASSERT_NE(synthesizer, nullptr) << setting;
        EXPECT_EQ(synthesizer->GetMlsaPadeOrder(), order) << setting;
    }
}

TEST_F(DnnBuildTest, StreamsAndOverwritersFollowTheSettings) {
    auto plain = Make({});
    ASSERT_NE(plain, nullptr);
    for (const char* name : {"ORIGINAL_C0", "C0", "ORIGINAL_LF0_WITH_VUV", "ORIGINAL_LF0", "LF0",
                             "ORIGINAL_ALPHA", "ALPHA", "SHIFTED_ALPHA", "MGC", "BAP"}) {
        EXPECT_NE(plain->FindParameterStream(name), nullptr) << name;
    }
    for (const char* name : {"CONTINUOUS_LF0", "VIB", "TUNE", "LF0_WITH_VIBRATO"}) {
        EXPECT_EQ(plain->FindParameterStream(name), nullptr) << name;
    }
    EXPECT_EQ(plain->FindOverwriter("ALPHA"), nullptr);
    EXPECT_NE(plain->FindOverwriter("LF0"), nullptr);
    EXPECT_NE(plain->FindChanger("C0"), nullptr);
    auto forced = Make({}, {{"SYNTHESIZER_FORCED_FRAME_PARAMETERS", "1"}});
    ASSERT_NE(forced, nullptr);
    EXPECT_NE(forced->FindOverwriter("ALPHA"), nullptr);
}

TEST_F(DnnBuildTest, VoicesThePipelineCannotServeAreRefused) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> voice;
        bool neural;
    } cases[] = {
        {"C0 not last in CNN1",
         {{"ACOUSTIC_FEATURES", "MGC,LF0,BAP"},
          {"ACOUSTIC_FEATURE_DIMENSIONS", "5,2,22"},
          {"CNN1_NUM_OUTPUT_DIMENSIONS", "3"}},
         false},
        {"no LF0", {{"ACOUSTIC_FEATURES", "F0,MGC,BAP"}}, false},
        {"LF0 context of two",
         {{"LF0_CONTEXT_DIMENSIONS", "2"},
          {"CNN1_NUM_INPUT_DIMENSIONS", "11"},
          {"CNN2_NUM_INPUT_DIMENSIONS", "14"}},
         false},
        {"two BAP0 bands",
         {{"ACOUSTIC_FEATURES", "LF0,MGC,BAP0,BAP"}, {"ACOUSTIC_FEATURE_DIMENSIONS", "2,5,2,20"}},
         false},
        {"segment too short for the crossfade", {{"CNN2_SEGMENT_LENGTH", "200"}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Make(c.voice, {}, c.neural), nullptr) << c.what;
    // A one-dimensional log F0 has no continuous log F0 for a neural vocoder.
    Configuration voice = dnn_test::TestVoiceSettings();
    voice.Set("ACOUSTIC_FEATURES", "LF0,MGC,BAP");
    // (Built only: the test library's CNN1 gives three values per frame.)
    voice.Set("ACOUSTIC_FEATURE_DIMENSIONS", "1,5,22");
    voice.Set("CNN1_NUM_OUTPUT_DIMENSIONS", "2");
    voice.Set("CNN2_NUM_INPUT_DIMENSIONS", "11");
    ASSERT_TRUE(Load(VocoderSettings({{"ACOUSTIC_FEATURE_DIMENSIONS", "1,5,22"}}), voice));
    EXPECT_EQ(creator_.Create(Configuration()), nullptr);
    ASSERT_TRUE(Load(VocoderSettings({{"NEURAL_VOCODER_TYPE", "0"}}), voice));
    std::unique_ptr<ISynthesizer> classic(creator_.Create(Configuration()));
    EXPECT_NE(classic, nullptr);
}

TEST_F(DnnBuildTest, BuildingTwiceGivesTheSamePipeline) {
    auto synthesizer = Make({});
    ASSERT_NE(synthesizer, nullptr);
    const std::size_t first = Render(*synthesizer).size();
    SynthesisConfiguration config;
    ASSERT_EQ(synthesizer->Build(config), 0);
    EXPECT_EQ(Render(*synthesizer).size(), first);
    synthesizer->Clear();
    EXPECT_FALSE(synthesizer->IsBuilt());
    EXPECT_THROW(synthesizer->Read(1, nullptr), SynthesizerException);
}

TEST_F(DnnBuildTest, PrefetchingAndFadeOutKeepTheSamples) {
    auto plain = Make({});
    ASSERT_NE(plain, nullptr);
    const std::vector<double> reference = Render(*plain);
    auto ahead = Make({}, {{"SYNTHESIZER_NUM_THREADS", "2"},
                           {"SYNTHESIZER_VOCODER_PREFETCHING_TIME", "0.05"},
                           {"SYNTHESIZER_EXCITATION_PREFETCHING_TIME", "0.05"},
                           {"SYNTHESIZER_RANDOM_ALGORITHM", "m-sequence"}});
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(Render(*ahead).size(), reference.size());
    auto faded = Make({}, {{"SYNTHESIZER_FADE_OUT_FRAMES", "5"}});
    ASSERT_NE(faded, nullptr);
    const std::vector<double> fade = Render(*faded);
    ASSERT_EQ(fade.size(), reference.size());
}

TEST_F(DnnBuildTest, HuskyAmountShiftsTheMiddleBands) {
    auto synthesizer = Make({{"BAP_SHIFT_BEGIN_INDEX", "2"}, {"BAP_SHIFT_END_INDEX", "11"}});
    ASSERT_NE(synthesizer, nullptr);
    EXPECT_NE(synthesizer->FindParameterStream("ORIGINAL_HUSKY"), nullptr);
    ASSERT_NE(synthesizer->FindChanger("HUSKY"), nullptr);
    const AnalyzedLabel labels = Labels();
    ASSERT_TRUE(synthesizer->Open(labels));
    std::vector<double> before, after;
    ASSERT_TRUE(synthesizer->GetFrameParameters("BAP", 3, 1, 22, before));
    synthesizer->FindChanger("HUSKY")->SetChange(0, 0.5);
    synthesizer->ReleaseCache();
    ASSERT_TRUE(synthesizer->GetFrameParameters("BAP", 3, 1, 22, after));
    EXPECT_DOUBLE_EQ(after[0], before[0]);
    EXPECT_DOUBLE_EQ(after[21], before[21]);
    bool changed = false;
    for (int band = 2; band < 11; ++band) changed = changed || after[band] != before[band];
    EXPECT_TRUE(changed);
    EXPECT_EQ(Make({{"BAP_SHIFT_BEGIN_INDEX", "11"}, {"BAP_SHIFT_END_INDEX", "11"}}), nullptr);
}

TEST_F(DnnBuildTest, ToneDelimitersAddTheTuneStages) {
    auto tuned =
        Make({{"PITCH_REPRODUCIBILITY", "0.5"}}, {{"SYNTHESIZER_LABEL_DELIMITERS_FOR_TONE", "/D:,!"}});
    ASSERT_NE(tuned, nullptr);
    EXPECT_NE(tuned->FindParameterStream("TUNE"), nullptr);
    EXPECT_NE(tuned->FindParameterStream("ORIGINAL_TUNE"), nullptr);
    const std::vector<double> samples = Render(*tuned);
    EXPECT_GE(samples.size(), 5u * 9 * 80);
    for (double v : samples) ASSERT_TRUE(std::isfinite(v));
}

TEST_F(DnnBuildTest, OpenTurnsLabelTimesIntoFrames) {
    auto synthesizer = Make({});
    ASSERT_NE(synthesizer, nullptr);
    AnalyzedLabel labels = Labels();
    AnalyzedLabel timed;
    // 100 ns units: 0.5 s and 1.0 s at 200 frames per second.
    timed.PushBack(labels.GetContext(0), LabelTime(-1.0, 5000000.0));
    timed.PushBack(labels.GetContext(1), LabelTime(5000000.0, 10000000.0));
    timed.PushBack(labels.GetContext(2), LabelTime(10000000.0, -1.0));
    ASSERT_TRUE(synthesizer->Open(timed));
    const ILabelWithTime& copy = synthesizer->GetLabels();
    ASSERT_EQ(copy.GetSize(), 3u);
    EXPECT_DOUBLE_EQ(copy.GetStartTime(0), -1.0);
    EXPECT_DOUBLE_EQ(copy.GetEndTime(0), 100.0);
    EXPECT_DOUBLE_EQ(copy.GetEndTime(1), 200.0);
    EXPECT_DOUBLE_EQ(copy.GetEndTime(2), -1.0);
    // The aligned timing ends the second phoneme at frame 200.
    std::vector<double> durations;
    ASSERT_TRUE(synthesizer->GetStateParameters(2, durations));
    ASSERT_EQ(durations.size(), 9u);
    double end_of_second = 0.0;
    for (int i = 0; i < 6; ++i) end_of_second += durations[i];
    EXPECT_NEAR(end_of_second, 1.0, 1e-9);
    // A second Open replaces the first label set.
    ASSERT_TRUE(synthesizer->Open(labels));
    EXPECT_EQ(synthesizer->GetLabels().GetSize(), 5u);
    std::vector<double> ratios;
    ASSERT_TRUE(synthesizer->GetUtteranceParameters(1, ratios));
    EXPECT_EQ(ratios, std::vector<double>(5, 1.0));
    EXPECT_FALSE(synthesizer->GetUtteranceParameters(7, ratios));
}

TEST_F(DnnBuildTest, VoiceWithoutDurationNetworkNeedsHmmVoices) {
    Configuration voice = dnn_test::TestVoiceSettings();
    voice.Set("LIBRARY_NAME", "acoustic_no_durnn.so");
    Configuration without;
    for (const auto& [k, v] : voice.GetEntries()) {
        if (k.rfind("DURNN_", 0) != 0) without.Set(k, v);
    }
    ASSERT_TRUE(Load(VocoderSettings({{"NEURAL_VOCODER_TYPE", "0"}}), without));
    EXPECT_EQ(creator_.Create(Configuration()), nullptr);  // no HMM voice to time it
}

// Without a duration network the voice's HMM voices time it; label times
// become frames once, so the aligned phonemes end where the labels say.
TEST_F(DnnBuildTest, HmmTimingOfAVoiceWithoutDurationNetworkKeepsGivenTimes) {
    Configuration voice = dnn_test::TestVoiceSettings();
    voice.Set("LIBRARY_NAME", "acoustic_no_durnn.so");
    Configuration settings;
    for (const auto& [k, v] : voice.GetEntries()) {
        if (k.rfind("DURNN_", 0) != 0) settings.Set(k, v);
    }
    // One HMM voice of three states, each 2 frames long by its model.
    voicegen::VoiceWriter hmm;
    hmm.SetBasics(16000, 80, 3, {"mgc"});
    voicegen::StreamDesc mgc;
    mgc.name = "mgc";
    mgc.model.tree_text = "{*}[2] mgc_1\n";
    mgc.model.counts = {1};
    mgc.model.floats = {1.0f, 1.0f};
    hmm.AddStream(mgc);
    voicegen::ModelDesc duration;
    duration.tree_text = "{*}[2] dur_1\n";
    duration.counts = {1};
    duration.floats = {2.0f, 2.0f, 2.0f, 1.0f, 1.0f, 1.0f};
    hmm.AddDurationModel("DURATION", duration);
    MemoryStream data, vocoder;
    dnn_test::WriteDnnVoice(data, settings);
    const std::string package = voicegen::BuildPackage({hmm.Build(false)});
    data.Write(package.data(), package.size());
    data.Seek(0, FROM_BEGIN);
    Configuration(VocoderSettings({{"NEURAL_VOCODER_TYPE", "0"}})).ToStream(vocoder);
    vocoder.Seek(0, FROM_BEGIN);
    ASSERT_TRUE(creator_.Load(&analyzer_, data, vocoder, kSearch));
    std::unique_ptr<ISynthesizer> made(creator_.Create(Configuration()));
    ASSERT_NE(made, nullptr);

    // 100 ns units: phonemes ending at 0.5 s, 1.0 s and 1.5 s (frames 100,
    // 200 and 300 at 200 frames per second).
    const AnalyzedLabel plain = Labels();
    AnalyzedLabel timed;
    timed.PushBack(plain.GetContext(0), LabelTime(-1.0, 5000000.0));
    timed.PushBack(plain.GetContext(1), LabelTime(5000000.0, 10000000.0));
    timed.PushBack(plain.GetContext(2), LabelTime(10000000.0, 15000000.0));
    ASSERT_TRUE(made->Open(timed));
    std::vector<double> durations;
    ASSERT_TRUE(made->GetStateParameters(2, durations));
    ASSERT_EQ(durations.size(), 9u);
    double end = 0.0;
    for (int phoneme = 0; phoneme < 3; ++phoneme) {
        for (int state = 0; state < 3; ++state) end += durations[phoneme * 3 + state];
        EXPECT_NEAR(end, 0.5 * (phoneme + 1), 1e-9) << phoneme;
    }
    // Without times the HMM model's 2 frames per state stand.
    ASSERT_TRUE(made->Open(plain));
    ASSERT_TRUE(made->GetStateParameters(2, durations));
    ASSERT_EQ(durations.size(), 15u);
    for (double d : durations) EXPECT_NEAR(d, 2 * 80.0 / 16000.0, 1e-9);
}

TEST_F(DnnBuildTest, GlobalShiftsMoveC0AndLogF0) {
    auto synthesizer = Make({});
    ASSERT_NE(synthesizer, nullptr);
    const AnalyzedLabel labels = Labels();
    ASSERT_TRUE(synthesizer->Open(labels));
    std::vector<double> lf0, c0, shifted_lf0, shifted_c0;
    ASSERT_TRUE(synthesizer->GetFrameParameters("LF0", 2, 3, 1, lf0));
    ASSERT_TRUE(synthesizer->GetFrameParameters("C0", 2, 3, 1, c0));
    EXPECT_TRUE(synthesizer->SetGlobalParameter(5, 0.25));
    EXPECT_TRUE(synthesizer->SetGlobalParameter(4, -1.0));
    EXPECT_FALSE(synthesizer->SetGlobalParameter(99, 1.0));
    EXPECT_FALSE(synthesizer->SetGlobalParameter(4, std::nan("")));
    ASSERT_TRUE(synthesizer->GetFrameParameters("LF0", 2, 3, 1, shifted_lf0));
    ASSERT_TRUE(synthesizer->GetFrameParameters("C0", 2, 3, 1, shifted_c0));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(shifted_lf0[i], lf0[i] + 0.25, 1e-9) << i;
        EXPECT_NEAR(shifted_c0[i], c0[i] - 1.0, 1e-9) << i;
    }
}

TEST_F(DnnBuildTest, FrameParametersOfTheUtteranceAreReadAndForced) {
    auto synthesizer = Make({});
    ASSERT_NE(synthesizer, nullptr);
    std::vector<double> lf0;
    EXPECT_FALSE(synthesizer->GetFrameParameters(5, lf0, -1.0, -2.0));  // not opened
    const AnalyzedLabel labels = Labels();
    ASSERT_TRUE(synthesizer->Open(labels));
    ASSERT_TRUE(synthesizer->GetFrameParameters(5, lf0, -1.0, -2.0));
    std::vector<double> ends;
    ASSERT_TRUE(synthesizer->GetStateParameters(2, ends));
    double seconds = 0.0;
    for (double d : ends) seconds += d;
    EXPECT_EQ(lf0.size(), static_cast<std::size_t>(std::llround(seconds * 200)));
    EXPECT_NEAR(lf0[0], 5.0, 0.5);
    EXPECT_FALSE(synthesizer->GetFrameParameters(6, lf0, -1.0, -2.0));

    std::vector<double> forced(lf0.size(), kParameterKeepSource);
    forced[3] = 6.0;
    forced[4] = 100.0;  // above the log F0 limit
    ASSERT_TRUE(synthesizer->SetFrameParameters(5, forced));
    std::vector<double> after;
    ASSERT_TRUE(synthesizer->GetFrameParameters(5, after, -1.0, -2.0));
    EXPECT_DOUBLE_EQ(after[3], 6.0);
    EXPECT_NEAR(after[4], std::log(20000.0), 1e-9);
    EXPECT_DOUBLE_EQ(after[5], lf0[5]);
    ASSERT_TRUE(synthesizer->SetFrameParameters(5, {}));
    ASSERT_TRUE(synthesizer->GetFrameParameters(5, after, -1.0, -2.0));
    EXPECT_DOUBLE_EQ(after[3], lf0[3]);
}

// Part reads render the vocoder stage: whole-frame parts are the frames of
// Read, and a frame read in pieces keeps its length and stays in bounds.
TEST_F(DnnBuildTest, PartOfFrameReadsRenderTheVocoderStage) {
    auto synthesizer = Make({});
    ASSERT_NE(synthesizer, nullptr);
    EXPECT_TRUE(synthesizer->CanReadPartOfFrame());
    const std::vector<double> whole = Render(*synthesizer);
    const std::uint64_t period = synthesizer->GetFramePeriod();
    ASSERT_GT(whole.size(), 10 * period);
    const AnalyzedLabel labels = Labels();

    ASSERT_TRUE(synthesizer->Open(labels));
    std::vector<double> frame(period), parts;
    for (std::uint64_t f = 0;; ++f) {
        const std::uint64_t got = synthesizer->ReadPartOfFrame(f, period, frame.data());
        if (got == 0) break;
        ASSERT_EQ(got, period) << f;
        parts.insert(parts.end(), frame.begin(), frame.end());
    }
    EXPECT_EQ(parts, whole);

    ASSERT_TRUE(synthesizer->Open(labels));
    std::vector<double> pieces;
    for (std::uint64_t f = 0;; ++f) {
        std::uint64_t in_frame = 0;
        while (true) {
            const std::uint64_t got = synthesizer->ReadPartOfFrame(f, 30, frame.data());
            if (got == 0) break;
            EXPECT_EQ(got, std::min<std::uint64_t>(30, period - in_frame));
            in_frame += got;
            pieces.insert(pieces.end(), frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(got));
        }
        if (in_frame == 0) break;
        ASSERT_EQ(in_frame, period) << f;
    }
    ASSERT_EQ(pieces.size(), whole.size());
    double whole_energy = 0.0, piece_energy = 0.0;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        ASSERT_TRUE(std::isfinite(pieces[i])) << i;
        whole_energy += whole[i] * whole[i];
        piece_energy += pieces[i] * pieces[i];
    }
    EXPECT_NEAR(piece_energy / whole_energy, 1.0, 0.2);
    synthesizer->Close();
    EXPECT_THROW(synthesizer->ReadPartOfFrame(0, 10, frame.data()), SynthesizerException);

    // Stages after the vocoder work on whole frames: no part reads.
    auto faded = Make({}, {{"SYNTHESIZER_FADE_OUT_FRAMES", "5"}});
    ASSERT_NE(faded, nullptr);
    EXPECT_FALSE(faded->CanReadPartOfFrame());
    auto neural = Make({}, {}, true);
    ASSERT_NE(neural, nullptr);
    EXPECT_FALSE(neural->CanReadPartOfFrame());
    ASSERT_TRUE(neural->Open(labels));
    EXPECT_EQ(neural->ReadPartOfFrame(0, 10, frame.data()), 0u);
    synthesizer->Clear();
    try {
        synthesizer->ReadPartOfFrame(0, 10, frame.data());
        ADD_FAILURE() << "no exception";
    } catch (const SynthesizerException& e) {
        EXPECT_STREQ(e.what(), "DnnSynthesizer::Read() Not opened.");
    }
}

// The facade's sample reader uses the part reads: frame-sized reads give
// the frames of Read, reads of other sizes the whole utterance.
TEST_F(DnnBuildTest, FacadeReaderRendersThroughPartReads) {
    auto reference = Make({});
    ASSERT_NE(reference, nullptr);
    const std::vector<double> whole = Render(*reference);
    const AnalyzedLabel labels = Labels();
    for (const std::uint64_t chunk : {std::uint64_t{80}, std::uint64_t{50}}) {
        SCOPED_TRACE(chunk);
        Synthesizer reader;
        reader.Reset(Make({}).release());
        ASSERT_TRUE(reader.Open(labels));
        std::vector<double> all, block(chunk);
        while (true) {
            const std::uint64_t got = reader.Read(chunk, block.data());
            all.insert(all.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
            if (got < chunk) break;
        }
        ASSERT_EQ(all.size(), whole.size());
        if (chunk == 80) {
            EXPECT_EQ(all, whole);
        }
        reader.Close();
    }
}

// Jobs get the engine's default configuration, whose equaliser follows the
// vocoder: the facade still renders them through part reads, and frame-sized
// reads give exactly the frames of whole reads.
TEST_F(DnnBuildTest, DefaultJobsRenderThroughPartReadsWithTheEqualizer) {
    ASSERT_TRUE(Load(VocoderSettings({{"NEURAL_VOCODER_TYPE", "0"}})));
    const Configuration defaults = MakeDefaultSynthesisConfiguration();
    std::unique_ptr<ISynthesizer> reference(creator_.Create(defaults));
    ASSERT_NE(reference, nullptr);
    EXPECT_TRUE(reference->CanReadPartOfFrame());
    const std::vector<double> whole = Render(*reference);
    const AnalyzedLabel labels = Labels();
    for (const std::uint64_t chunk : {std::uint64_t{80}, std::uint64_t{30}}) {
        SCOPED_TRACE(chunk);
        Synthesizer reader;
        reader.Reset(creator_.Create(defaults));
        ASSERT_TRUE(reader.Open(labels));
        std::vector<double> all, block(chunk);
        while (true) {
            const std::uint64_t got = reader.Read(chunk, block.data());
            all.insert(all.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
            if (got < chunk) break;
        }
        ASSERT_EQ(all.size(), whole.size());
        if (chunk == 80) {
            EXPECT_EQ(all, whole);
        }
        reader.Close();
    }
}

// A voice's SYNTHESIZER_ settings win over the job's defaults key by key;
// keys the voice leaves out keep the job's values.
TEST_F(DnnBuildTest, VoiceSynthesisSettingsOverrideTheJobDefaults) {
    const Configuration defaults = MakeDefaultSynthesisConfiguration();
    Configuration unequalized = defaults;
    unequalized.Set("SYNTHESIZER_EQUALIZATION", "false");
    ASSERT_TRUE(Load(VocoderSettings({{"NEURAL_VOCODER_TYPE", "0"}})));
    std::unique_ptr<ISynthesizer> equalized_job(creator_.Create(defaults));
    std::unique_ptr<ISynthesizer> plain_job(creator_.Create(unequalized));
    ASSERT_NE(equalized_job, nullptr);
    ASSERT_NE(plain_job, nullptr);
    const std::vector<double> equalized = Render(*equalized_job);
    const std::vector<double> plain = Render(*plain_job);
    ASSERT_NE(equalized, plain);

    Configuration voice = dnn_test::TestVoiceSettings();
    voice.Set("SYNTHESIZER_EQUALIZATION", "false");
    ASSERT_TRUE(Load(VocoderSettings({{"NEURAL_VOCODER_TYPE", "0"}}), voice));
    std::unique_ptr<ISynthesizer> voiced(creator_.Create(defaults));
    ASSERT_NE(voiced, nullptr);
    EXPECT_EQ(Render(*voiced), plain);
    // The job's own fade-out stays: the voice does not set it.
    Configuration faded = defaults;
    faded.Set("SYNTHESIZER_FADE_OUT_FRAMES", "5");
    std::unique_ptr<ISynthesizer> both(creator_.Create(faded));
    ASSERT_NE(both, nullptr);
    EXPECT_FALSE(both->CanReadPartOfFrame());
    const std::vector<double> faded_samples = Render(*both);
    ASSERT_EQ(faded_samples.size(), plain.size());
    EXPECT_NE(faded_samples, plain);
    EXPECT_EQ(std::vector<double>(faded_samples.begin(), faded_samples.begin() + 80),
              std::vector<double>(plain.begin(), plain.begin() + 80));

    // A setting of the voice that cannot be used gives no synthesizer.
    voice.Set("SYNTHESIZER_EXCITATION_TYPE", "bogus");
    ASSERT_TRUE(Load(VocoderSettings({{"NEURAL_VOCODER_TYPE", "0"}}), voice));
    EXPECT_EQ(creator_.Create(defaults), nullptr);
}

// A part read after a change of the parameters takes the new parameters,
// not the ones kept from before the change.
TEST_F(DnnBuildTest, PartReadsAfterAParameterChangeUseTheNewParameters) {
    auto synthesizer = Make({}, {{"SYNTHESIZER_USE_GIVEN_EXCITATION", "1"}});
    ASSERT_NE(synthesizer, nullptr);
    ASSERT_TRUE(synthesizer->CanReadPartOfFrame());
    const AnalyzedLabel labels = Labels();
    ASSERT_TRUE(synthesizer->Open(labels));
    std::vector<double> before(80, 0.0), after(80, 0.0);
    before[0] = after[0] = 1000.0;
    ASSERT_EQ(synthesizer->ReadPartOfFrame(4, 80, before.data()), 80u);
    // C0 one lower: the same filter at a gain of exp(-1).
    ASSERT_TRUE(synthesizer->SetGlobalParameter(4, -1.0));
    ASSERT_TRUE(synthesizer->Seek(4, FROM_BEGIN) == 4u);
    ASSERT_EQ(synthesizer->ReadPartOfFrame(4, 80, after.data()), 80u);
    for (std::size_t i = 0; i < 80; ++i)
        EXPECT_NEAR(after[i], before[i] * std::exp(-1.0), 1e-9 * 1000.0) << i;
}

// With a given excitation the part reads filter the caller's samples.
TEST_F(DnnBuildTest, GivenExcitationPartReadsFilterTheCallersSamples) {
    auto synthesizer = Make({}, {{"SYNTHESIZER_USE_GIVEN_EXCITATION", "1"}});
    ASSERT_NE(synthesizer, nullptr);
    ASSERT_TRUE(synthesizer->CanReadPartOfFrame());
    const AnalyzedLabel labels = Labels();
    ASSERT_TRUE(synthesizer->Open(labels));
    std::vector<double> silence(80, 0.0), pulse(80, 0.0);
    ASSERT_EQ(synthesizer->ReadPartOfFrame(3, 80, silence.data()), 80u);
    for (double v : silence) EXPECT_EQ(v, 0.0);
    pulse[0] = 1000.0;
    ASSERT_EQ(synthesizer->ReadPartOfFrame(4, 40, pulse.data()), 40u);
    ASSERT_EQ(synthesizer->ReadPartOfFrame(4, 40, pulse.data() + 40), 40u);
    EXPECT_EQ(synthesizer->ReadPartOfFrame(4, 40, pulse.data()), 0u);  // the frame is done
    double energy = 0.0;
    for (std::size_t i = 1; i < 80; ++i) energy += pulse[i] * pulse[i];
    EXPECT_GT(energy, 0.0);  // the filter's response to the pulse
}

TEST_F(DnnBuildTest, ReadSamplesDeliversTheFramesInAnyCount) {
    auto synthesizer = Make({});
    ASSERT_NE(synthesizer, nullptr);
    const std::vector<double> whole = Render(*synthesizer);
    const AnalyzedLabel labels = Labels();
    ASSERT_TRUE(synthesizer->Open(labels));
    std::vector<double> all, block(37);
    while (true) {
        const std::uint64_t got = synthesizer->ReadSamples(37, block.data());
        all.insert(all.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < 37) break;
    }
    EXPECT_EQ(all, whole);
    // A seek restarts the cursor at the frame reached: the next samples
    // come from a fresh render of that frame.
    ASSERT_EQ(synthesizer->Seek(2, FROM_BEGIN), 2u);
    ASSERT_EQ(synthesizer->ReadSamples(37, block.data()), 37u);
    EXPECT_EQ(synthesizer->GetPosition(), 3u);
    const std::uint64_t period = synthesizer->GetFramePeriod();
    std::vector<double> rest(period);
    ASSERT_EQ(synthesizer->ReadSamples(period, rest.data()), period);
    EXPECT_EQ(synthesizer->GetPosition(), 4u);
}

// Emotion mixing: the ratios reach the emotion codes and the style changers.
TEST_F(DnnBuildTest, InterpolationRatiosReachTheMixing) {
    auto synthesizer = Make({{"EMOTION_CONTEXT_DIMENSIONS", "2"},
                             {"SPEAKER_CONTEXT_DIMENSIONS", "0"},
                             {"EMOTION_CODE", "1,0;0,1"},
                             {"LF0_SHIFT", "0,0.5"}});
    ASSERT_NE(synthesizer, nullptr);
    EXPECT_EQ(synthesizer->GetInterpolationRatios(), (std::vector<double>{1.0, 0.0}));
    const AnalyzedLabel labels = Labels();
    ASSERT_TRUE(synthesizer->Open(labels));
    std::vector<double> first, second, mixed;
    ASSERT_TRUE(synthesizer->GetFrameParameters("LF0", 3, 1, 1, first));
    ASSERT_TRUE(synthesizer->SetInterpolationRatios({0.0, 1.0}));
    ASSERT_TRUE(synthesizer->GetFrameParameters("LF0", 3, 1, 1, second));
    ASSERT_TRUE(synthesizer->SetInterpolationRatios({1.0, 1.0}));
    ASSERT_TRUE(synthesizer->GetFrameParameters("LF0", 3, 1, 1, mixed));
    // The second emotion's code and log F0 shift of 0.5 move the pitch.
    EXPECT_GT(second[0], first[0] + 0.4);
    EXPECT_GT(mixed[0], first[0] + 0.2);
    EXPECT_LT(mixed[0], second[0] - 0.2);
    std::vector<double> per_label;
    ASSERT_TRUE(synthesizer->GetUtteranceParameters(1, per_label));
    ASSERT_EQ(per_label.size(), 10u);
    EXPECT_DOUBLE_EQ(per_label[0], 0.5);
    EXPECT_DOUBLE_EQ(per_label[9], 0.5);

    const struct {
        std::vector<double> given;
        bool accepted;
        std::vector<double> kept;
    } cases[] = {
        {{3.0}, true, {1.0, 0.0}},       // missing ratios count as 0
        {{0.0, 0.0}, true, {0.5, 0.5}},  // all zero: an even mix
        {{}, true, {1.0, 0.0}},          // empty: the first emotion alone
        {{1.0, 0.0, 0.0}, false, {1.0, 0.0}},
        {{-1.0, 2.0}, false, {1.0, 0.0}},
        {{std::nan(""), 1.0}, false, {1.0, 0.0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(synthesizer->SetInterpolationRatios(c.given), c.accepted) << c.given.size();
        EXPECT_EQ(synthesizer->GetInterpolationRatios(), c.kept) << c.given.size();
    }
    // Per-label ratios: one row of two per label; the second label only.
    std::vector<double> rows(10, kParameterNotSet);
    rows[2] = 0.0;
    rows[3] = 1.0;
    ASSERT_TRUE(synthesizer->SetUtteranceParameters(1, rows));
    ASSERT_TRUE(synthesizer->GetUtteranceParameters(1, per_label));
    EXPECT_EQ(per_label, (std::vector<double>{1, 0, 0, 1, 1, 0, 1, 0, 1, 0}));
    EXPECT_FALSE(synthesizer->SetUtteranceParameters(1, std::vector<double>(9, 0.5)));
    EXPECT_FALSE(synthesizer->SetUtteranceParameters(2, rows));
}

// The state durations follow the voice's state count; their sums per label
// are the label boundaries of the timing.
TEST_F(DnnBuildTest, StateTimesFollowTheVoiceStateCount) {
    const struct {
        const char* states;
        const char* library;
    } voices[] = {{"3", "acoustic_ok.so"}, {"5", "acoustic_states5.so"}, {"7", "acoustic_states7.so"}};
    for (const auto& v : voices) {
        SCOPED_TRACE(v.states);
        const std::uint64_t states = std::stoull(v.states);
        auto synthesizer = Make({{"NUM_STATES", v.states},
                                 {"LIBRARY_NAME", v.library},
                                 {"DURNN_NUM_OUTPUT_DIMENSIONS", std::to_string(2 * states + 2)}});
        ASSERT_NE(synthesizer, nullptr);
        const AnalyzedLabel labels = Labels();
        ASSERT_TRUE(synthesizer->Open(labels));
        std::vector<double> durations, c0_states, lf0_states, c0;
        ASSERT_TRUE(synthesizer->GetStateParameters(2, durations));
        ASSERT_EQ(durations.size(), labels.GetSize() * states);
        ASSERT_TRUE(synthesizer->GetFrameParameters(4, c0, -1.0, -2.0));
        double seconds = 0.0;
        for (double d : durations) seconds += d;
        EXPECT_EQ(c0.size(), static_cast<std::size_t>(std::llround(seconds * 200)));
        // State-level C0 and log F0: one value per state.
        ASSERT_TRUE(synthesizer->GetStateParameters(4, c0_states));
        ASSERT_TRUE(synthesizer->GetStateParameters(5, lf0_states));
        EXPECT_EQ(c0_states.size(), durations.size());
        EXPECT_EQ(lf0_states.size(), durations.size());
        // Durations given back unchanged keep the timing; doubled ones
        // double it.
        ASSERT_TRUE(synthesizer->SetStateParameters(2, durations));
        std::vector<double> again;
        ASSERT_TRUE(synthesizer->GetStateParameters(2, again));
        EXPECT_EQ(again, durations);
        std::vector<double> doubled = durations;
        for (double& d : doubled) d *= 2.0;
        ASSERT_TRUE(synthesizer->SetStateParameters(2, doubled));
        ASSERT_TRUE(synthesizer->GetFrameParameters(4, again, -1.0, -2.0));
        EXPECT_EQ(again.size(), 2 * c0.size());
        EXPECT_FALSE(synthesizer->SetStateParameters(2, std::vector<double>(durations.size() - 1, 0.01)));
        EXPECT_FALSE(synthesizer->SetStateParameters(4, std::vector<double>(durations.size() + 1, 0.0)));
        ASSERT_TRUE(synthesizer->SetStateParameters(2, {}));
        ASSERT_TRUE(synthesizer->GetStateParameters(2, again));
        EXPECT_EQ(again, durations);
    }
}

TEST_F(DnnBuildTest, StateLevelParametersForceEveryFrameOfTheState) {
    auto synthesizer = Make({});
    ASSERT_NE(synthesizer, nullptr);
    const AnalyzedLabel labels = Labels();
    ASSERT_TRUE(synthesizer->Open(labels));
    std::vector<double> durations, c0_states, lf0_states;
    ASSERT_TRUE(synthesizer->GetStateParameters(2, durations));
    ASSERT_TRUE(synthesizer->GetStateParameters(4, c0_states));
    std::vector<double> given(c0_states.size(), kParameterKeepSource);
    given[1] = 2.5;
    ASSERT_TRUE(synthesizer->SetStateParameters(4, given));
    std::vector<double> c0_after, frames;
    ASSERT_TRUE(synthesizer->GetStateParameters(4, c0_after));
    EXPECT_DOUBLE_EQ(c0_after[1], 2.5);
    EXPECT_DOUBLE_EQ(c0_after[0], c0_states[0]);
    EXPECT_DOUBLE_EQ(c0_after[2], c0_states[2]);
    // Every frame of state 1 carries the value.
    ASSERT_TRUE(synthesizer->GetFrameParameters(4, frames, -1.0, -2.0));
    const std::size_t begin = static_cast<std::size_t>(std::llround(durations[0] * 200));
    const std::size_t end = begin + static_cast<std::size_t>(std::llround(durations[1] * 200));
    ASSERT_LT(begin, end);
    for (std::size_t f = begin; f < end; ++f) EXPECT_DOUBLE_EQ(frames[f], 2.5) << f;
    EXPECT_NE(frames[end], 2.5);
    // Log F0 per state, clamped like the frames.
    std::vector<double> lf0(c0_states.size(), kParameterKeepSource);
    lf0[0] = 100.0;
    ASSERT_TRUE(synthesizer->SetStateParameters(5, lf0));
    ASSERT_TRUE(synthesizer->GetStateParameters(5, lf0_states));
    EXPECT_NEAR(lf0_states[0], std::log(20000.0), 1e-9);
    EXPECT_FALSE(synthesizer->SetStateParameters(3, lf0));
    EXPECT_FALSE(synthesizer->GetStateParameters(3, lf0));
}

TEST_F(DnnBuildTest, FrameContainerTakesColumnsAndGuardsItsLimit) {
    auto synthesizer = Make({});
    ASSERT_NE(synthesizer, nullptr);
    const AnalyzedLabel labels = Labels();
    ASSERT_TRUE(synthesizer->Open(labels));
    IRandomAccessParameter<double>* bap = synthesizer->FindParameterStream("BAP");
    ASSERT_NE(bap, nullptr);
    ASSERT_EQ(bap->Seek(4, FROM_BEGIN), 4u);
    std::vector<double> bands;
    ASSERT_TRUE(synthesizer->GetFrameParameters("BAP", 5, 10, 22, bands));
    // Bands 3 and 4 of ten frames into rows of three doubles.
    std::vector<double> block(30, -7.0);
    ParameterContainer two(block.data(), 10, 3, 2, 3);
    ASSERT_TRUE(synthesizer->GetFrameParameters("BAP", 5, 10, 22, two));
    EXPECT_EQ(bap->GetPosition(), 4u);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(block[3 * i], bands[22 * i + 3]) << i;
        EXPECT_EQ(block[3 * i + 1], bands[22 * i + 4]) << i;
        EXPECT_EQ(block[3 * i + 2], -7.0) << i;
    }
    // A limit of 8 frames: frame index 8 is out of range.
    std::vector<double> small(8, 0.0);
    ParameterContainer eight(small.data(), 8, 1, 1);
    try {
        synthesizer->GetFrameParameters("LF0", 0, 10, 1, eight);
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "ParameterContainer::SetParameters() Frame index is out of range.");
    }
    std::vector<double> lf0;
    ASSERT_TRUE(synthesizer->GetFrameParameters("LF0", 0, 8, 1, lf0));
    EXPECT_EQ(small, lf0);
    // No block: nothing to copy; columns beyond the frame: refused.
    ParameterContainer none(nullptr, 10, 1, 1);
    EXPECT_TRUE(synthesizer->GetFrameParameters("NO_SUCH_STREAM", 0, 10, 1, none));
    ParameterContainer wide(block.data(), 10, 3, 2);
    EXPECT_FALSE(synthesizer->GetFrameParameters("LF0", 0, 10, 1, wide));
}

// Every stream with an overwriter is read and forced by name and by the
// facade's frame index.
TEST_F(DnnBuildTest, EveryForcedStreamIsReadAndSetByName) {
    auto synthesizer = Make(
        {{"LIBRARY_NAME", "acoustic_vib.so"},
         {"ACOUSTIC_FEATURES", "LF0,VIB,MGC,BAP"},
         {"ACOUSTIC_FEATURE_DIMENSIONS", "2,2,5,22"},
         {"CNN1_NUM_OUTPUT_DIMENSIONS", "5"},
         {"CNN2_NUM_INPUT_DIMENSIONS", "14"},
         {"BAP_SHIFT_BEGIN_INDEX", "2"},
         {"BAP_SHIFT_END_INDEX", "11"}},
        {{"SYNTHESIZER_FORCED_FRAME_PARAMETERS", "1"}, {"SYNTHESIZER_LABEL_DELIMITERS_FOR_TONE", "/D:,!"}});
    ASSERT_NE(synthesizer, nullptr);
    const AnalyzedLabel labels = Labels();
    ASSERT_TRUE(synthesizer->Open(labels));
    const struct {
        const char* name;
        std::uint64_t index;
        std::uint64_t width;
        double forced;
        double limited;  // what a value of 1e6 becomes
    } streams[] = {
        {"C0", 4, 1, 1.5, 10.0},
        {"LF0", 5, 1, 5.5, std::log(20000.0)},
        {"ALPHA", 3, 1, 0.25, 1.0},
        {"HUSKY", 9, 1, -2.0, 10.0},
        {"TUNE", 10, 1, 0.5, 1.0},
        {"VIB", 12, 2, 30.0, 400.0},
        {"LF0_WITH_VIBRATO", 13, 1, 5.25, std::log(20000.0)},
    };
    for (const auto& s : streams) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(synthesizer->GetStreamWidth(s.name), s.width);
        std::vector<double> before, by_index, after;
        ASSERT_TRUE(synthesizer->GetStreamFrames(s.name, before, -1.0, -2.0));
        ASSERT_TRUE(synthesizer->GetFrameParameters(s.index, by_index, -1.0, -2.0));
        EXPECT_EQ(by_index, before);
        ASSERT_GT(before.size(), 4 * s.width);
        ASSERT_EQ(before.size() % s.width, 0u);
        std::vector<double> forced(before.size(), kParameterKeepSource);
        forced[s.width] = s.forced;  // frame 1, first value
        forced[2 * s.width] = 1e6;   // frame 2, above the limit
        ASSERT_TRUE(synthesizer->SetFrameParameters(s.index, forced));
        ASSERT_TRUE(synthesizer->GetStreamFrames(s.name, after, -1.0, -2.0));
        EXPECT_DOUBLE_EQ(after[s.width], s.forced);
        EXPECT_DOUBLE_EQ(after[2 * s.width], s.limited);
        EXPECT_DOUBLE_EQ(after[3 * s.width], before[3 * s.width]);
        ASSERT_TRUE(synthesizer->SetStreamFrames(s.name, {}));
        ASSERT_TRUE(synthesizer->GetStreamFrames(s.name, after, -1.0, -2.0));
        EXPECT_EQ(after, before);
    }
    // Streams without an overwriter are read by name with their width.
    std::vector<double> c0, mgc, bap;
    ASSERT_TRUE(synthesizer->GetStreamFrames("C0", c0, -1.0, -2.0));
    ASSERT_TRUE(synthesizer->GetStreamFrames("MGC", mgc, -1.0, -2.0));
    ASSERT_TRUE(synthesizer->GetStreamFrames("BAP", bap, -1.0, -2.0));
    EXPECT_EQ(mgc.size(), 5 * c0.size());
    EXPECT_EQ(bap.size(), 22 * c0.size());
    EXPECT_EQ(mgc[5], c0[1]);  // MGC starts with C0
    EXPECT_FALSE(synthesizer->GetStreamFrames("NO_SUCH_STREAM", mgc, -1.0, -2.0));
    std::vector<double> odd(3, 1.0);
    EXPECT_FALSE(synthesizer->SetStreamFrames("VIB", odd));  // not whole frames
    EXPECT_FALSE(synthesizer->SetStreamFrames("MGC", {}));   // no overwriter
    EXPECT_FALSE(synthesizer->SetFrameParameters(7, odd));   // no such index
}

}  // namespace
}  // namespace orvane2
