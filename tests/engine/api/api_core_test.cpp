// The C layer's internals: paths, per-voice settings, the host notifier, the
// job and resource lists, and the voice-loader seam.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/api/api_paths.h"
#include "engine/api/api_state.h"
#include "engine/api/callback_scope.h"
#include "engine/api/job_limits.h"
#include "engine/api/parameter_block.h"
#include "engine/api/sorvel_notifier.h"
#include "engine/api/synthesize_set.h"
#include "engine/api/text_to_kana_set.h"
#include "engine/api/voice_params_list.h"
#include "engine/api/voice_tweaks.h"
#include "engine/facade/orvane.h"
#include "engine/facade/voice_creator_registry.h"
#include "tests/engine/api/support/test_backends.h"
#include "tests/support/eventually.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_files.h"

namespace orvane2 {
namespace {

namespace fs = std::filesystem;

// An empty folder of this test process.
fs::path TempDir(const std::string& name) {
    const fs::path dir = testing::TestOutputDir("api_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string MakeVoice(const fs::path& root, const std::string& voice_name) {
    fs::create_directories(root / voice_name);
    const std::string path = (root / voice_name / "voice.bin").string();
    EXPECT_TRUE(testing::WriteTestVoiceFile(path));
    return path;
}

TEST(ApiPaths, SplitsTheLastComponentOnEitherSeparator) {
    struct Case {
        const char* path;
        const char* parent;
        const char* last;
    } cases[] = {
        {"/data/lang/zh_CN", "/data/lang", "zh_CN"},
        {"C:\\data\\lang\\zh_CN", "C:\\data\\lang", "zh_CN"},
        {"/data/lang/zh_CN/", "/data/lang", "zh_CN"},
        {"a\\b/zh_CN\\\\", "a\\b", "zh_CN"},
        {"/zh_CN", "/", "zh_CN"},
        {"zh_CN", "", "zh_CN"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const PathTail tail = SplitLastComponent(c.path);
        EXPECT_EQ(tail.parent, c.parent) << c.path;
        EXPECT_EQ(tail.last, c.last) << c.path;
    }
}

TEST(JobLimits, LabelsPastTheUtteranceLimitAreRefusedWithTheLimitNamed) {
    EXPECT_EQ(SORVEL_OK, CheckLabelCount("X()", 0));
    EXPECT_EQ(SORVEL_OK, CheckLabelCount("X()", 65536));
    sorvel_test::CaptureLog();
    EXPECT_EQ(SORVEL_ERROR_INVALID_ARGUMENT, CheckLabelCount("X()", 65537));
    const std::string log = sorvel_test::TakeCapturedLog();
    EXPECT_NE(log.find("X(), the text makes 65537 labels; one utterance holds at most 65536 labels"),
              std::string::npos)
        << log;
}

TEST(JobLimits, LongTextIsLoggedAsItsLengthAndFirstHundredCharacters) {
    struct Case {
        std::string text;
        std::string line;
    };
    const std::string hundred_a(100, 'a');
    std::string hundred_kana;
    for (int i = 0; i < 100; ++i) hundred_kana += "\xE3\x81\x82";
    const Case cases[] = {
        {"short", "Text (5 bytes): short\n"},
        {hundred_a, "Text (100 bytes): " + hundred_a + "\n"},
        {std::string(1 << 20, 'a'), "Text (1048576 bytes): " + hundred_a + "...\n"},
        {hundred_kana + "\xE3\x81\x84", "Text (303 bytes): " + hundred_kana + "...\n"},
    };
    for (const Case& c : cases) {
        sorvel_test::CaptureLog();
        LogText(kLogError, "Text", c.text);
        EXPECT_EQ(sorvel_test::TakeCapturedLog(), c.line);
    }
}

TEST(ApiState, JobIdsCountFromOneAndWrapToOne) {
    ApiState state;
    EXPECT_EQ(state.NextJobId(), 1);
    EXPECT_EQ(state.NextJobId(), 2);
    state.job_counter = 2147483646;
    EXPECT_EQ(state.NextJobId(), 2147483647);
    EXPECT_EQ(state.NextJobId(), 1);
    ASSERT_NE(state.block, nullptr);
    EXPECT_EQ(state.block->size, 512u);
    state.Fini();
    EXPECT_EQ(state.block, nullptr);
    state.EnsureParameterBlock();
    EXPECT_FLOAT_EQ(state.block->masterVolume, 1.0f);
}

ParameterBlock DefaultBlock() {
    ParameterBlock block;
    FillDefaultParameterBlock(block);
    return block;
}

TEST(SpeakerSettings, PlainVoiceUsesLogarithmsOfVolumePitchAndMasterVolume) {
    ParameterBlock block = DefaultBlock();
    block.masterVolume = 0.5f;
    TSpeakerParam speaker = DefaultSpeakerParam("plain");
    speaker.volume = 2.0f;
    speaker.pitch = 1.5f;
    speaker.speed = 0.8f;
    const SpeakerSettings s = ComputeSpeakerSettings(block, speaker);
    EXPECT_FLOAT_EQ(s.c0_shift, std::log(2.0f));
    EXPECT_FLOAT_EQ(s.log_f0_shift, std::log(1.5f));
    EXPECT_FLOAT_EQ(s.speed, 0.8f);
    EXPECT_EQ(s.parameter_3, 0.0);
    EXPECT_EQ(s.parameter_13, 0.0);
    EXPECT_FLOAT_EQ(s.master_volume_db, 20.0f * std::log10(0.5f));
}

TEST(SpeakerSettings, NamedVoicesTakeTheirTweaks) {
    struct Case {
        const char* name;
        double parameter_3;
        double parameter_13;
    } cases[] = {{"velin_zh-cn_48", -0.1, 0.0}, {"tiv_zh-cn_48", -0.3, 0.3}};
    for (const Case& c : cases) {
        TSpeakerParam speaker = DefaultSpeakerParam(c.name);
        speaker.pitch = 1.2f;
        const SpeakerSettings s = ComputeSpeakerSettings(DefaultBlock(), speaker);
        EXPECT_DOUBLE_EQ(s.log_f0_shift, std::log(static_cast<double>(1.2f) * 1.1)) << c.name;
        EXPECT_DOUBLE_EQ(s.parameter_3, c.parameter_3) << c.name;
        EXPECT_DOUBLE_EQ(s.parameter_13, c.parameter_13) << c.name;
    }
    EXPECT_EQ(FindVoiceTweak("velin_zh-cn_4"), nullptr);
    EXPECT_EQ(FindVoiceTweak(""), nullptr);
}

TEST(SpeakerSettings, ZeroVolumeIsSilenceWithoutInfinities) {
    TSpeakerParam speaker = DefaultSpeakerParam("plain");
    speaker.volume = 0.0f;
    const SpeakerSettings s = ComputeSpeakerSettings(DefaultBlock(), speaker);
    EXPECT_TRUE(std::isfinite(s.c0_shift));
    EXPECT_TRUE(std::isfinite(s.master_volume_db));
    // The condition's gain floor: 10^(-1000/20) leaves nothing of a 16-bit sample.
    EXPECT_LE(s.master_volume_db, -1000.0);
}

TEST(HostSamples, ClampAndTruncateTowardZero) {
    const std::pair<double, std::int16_t> cases[] = {
        {40000.0, 32767},   {32767.0, 32767},   {32767.9, 32767},  {-32768.0, -32768},
        {-32768.5, -32768}, {-40000.0, -32768}, {-1.9, -1},        {1.9, 1},
        {0.0, 0},           {std::nan(""), 0},  {INFINITY, 32767}, {-INFINITY, -32768}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(ToHostSample(value), expected) << value;
}

struct Recorded {
    int code;
    std::int64_t job;
    std::int64_t ms;
    std::string text;
};
std::mutex g_record_lock;
std::vector<Recorded> g_recorded;
bool g_inside_scope = false;

void RecordEvent(std::int32_t code, std::int64_t job, std::int64_t ms, const char* text, std::int64_t last) {
    std::lock_guard<std::mutex> lock(g_record_lock);
    EXPECT_EQ(last, 0);
    g_inside_scope = CallbackScope::Active();
    g_recorded.push_back({code, job, ms, text});
}
void RecordWave(std::int32_t code, std::int64_t job, std::uint64_t ms, std::int64_t last) {
    std::lock_guard<std::mutex> lock(g_record_lock);
    EXPECT_EQ(last, 0);
    g_recorded.push_back({code, job, static_cast<std::int64_t>(ms), ""});
}

TEST(HostNotifier, MillisecondConversions) {
    EXPECT_EQ(SorvelOrvane2Notifier::LabelMilliseconds(0.5), 544);
    EXPECT_EQ(SorvelOrvane2Notifier::LabelMilliseconds(60.0), 65306);
    EXPECT_EQ(SorvelOrvane2Notifier::LabelMilliseconds(0.0), 0);
    EXPECT_EQ(SorvelOrvane2Notifier::LabelMilliseconds(std::nan("")), 0);
    EXPECT_GT(SorvelOrvane2Notifier::LabelMilliseconds(1e300), 0);
    EXPECT_EQ(SorvelOrvane2Notifier::ChunkMilliseconds(160), 3u);
    EXPECT_EQ(SorvelOrvane2Notifier::ChunkMilliseconds(480), 10u);
}

TEST(HostNotifier, SendsBeginLabelsChunksAndEndInOrder) {
    g_recorded.clear();
    SorvelOrvane2Notifier notifier;
    notifier.SetJobId(7);
    notifier.SetCallbacks(&RecordWave, &RecordEvent);
    // Three labels but state times for two: the third gets no 301. Label b
    // starts when the five states of a (0.1 s each) have elapsed.
    notifier.SetLabels({"a", "b", "c"}, std::vector<double>{0.1, 0.1, 0.1, 0.1, 0.1, 0.5, 0, 0, 0, 0}, 12);
    notifier.OnSynthesisBegin();
    EXPECT_TRUE(notifier.IsBusy());
    EXPECT_TRUE(g_inside_scope);
    EXPECT_FALSE(CallbackScope::Active());
    notifier.OnWaveform(std::vector<double>(160));
    notifier.OnWaveform(std::vector<double>(160));
    notifier.OnSynthesisEnd(QZ_RESULT_SUCCESS);
    EXPECT_FALSE(notifier.IsBusy());
    const std::vector<std::pair<int, std::int64_t>> expected = {{303, 0}, {301, 0}, {301, 544},
                                                                {202, 3}, {202, 6}, {203, 6}};
    ASSERT_EQ(g_recorded.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(g_recorded[i].code, expected[i].first) << i;
        EXPECT_EQ(g_recorded[i].ms, expected[i].second) << i;
        EXPECT_EQ(g_recorded[i].job, 7) << i;
    }
    EXPECT_EQ(g_recorded[0].text, "12");
    EXPECT_EQ(g_recorded[2].text, "b");
}

// Label starts follow the voice: its states per label and the output rate.
// 5 states at 48 kHz is the classic case (a label at 0.5 s is 544 ms).
TEST(HostNotifier, LabelTimesFollowTheStatesAndTheOutputRate) {
    const struct {
        std::uint64_t states;
        std::uint64_t rate;
    } cases[] = {{3, 48000}, {5, 48000}, {7, 48000}, {3, 22050}, {5, 16000}, {7, 44100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.states << " states at " << c.rate);
        g_recorded.clear();
        SorvelOrvane2Notifier notifier;
        notifier.SetCallbacks(&RecordWave, &RecordEvent);
        notifier.SetTiming(c.states, c.rate);
        // Four labels of 0.125 s states; the fourth has no times.
        notifier.SetLabels({"a", "b", "c", "d"}, std::vector<double>(3 * c.states, 0.125), 4);
        notifier.OnSynthesisBegin();
        notifier.OnWaveform(std::vector<double>(c.rate / 10));
        ASSERT_EQ(g_recorded.size(), 5u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(g_recorded[1 + i].code, 301);
            const std::int64_t ms = static_cast<std::int64_t>(125 * c.states * i);
            EXPECT_EQ(g_recorded[1 + i].ms, ms * static_cast<std::int64_t>(c.rate) / 44100) << i;
        }
        EXPECT_EQ(g_recorded[4].code, 202);
        EXPECT_EQ(g_recorded[4].ms, 100);
    }
    EXPECT_EQ(SorvelOrvane2Notifier::LabelMilliseconds(0.5, 48000), 544);
    EXPECT_EQ(SorvelOrvane2Notifier::LabelMilliseconds(0.5, 44100), 500);
    EXPECT_EQ(SorvelOrvane2Notifier::ChunkMilliseconds(2205, 22050), 100u);
}

TEST(HostNotifier, FailedRunSendsNoEndAndMissingTimesSendNoBegin) {
    g_recorded.clear();
    SorvelOrvane2Notifier notifier;
    notifier.SetCallbacks(&RecordWave, &RecordEvent);
    notifier.OnSynthesisBegin();  // no labels given
    notifier.OnWaveform(std::vector<double>(480));
    notifier.OnSynthesisEnd(QZ_RESULT_FAILURE);
    ASSERT_EQ(g_recorded.size(), 1u);
    EXPECT_EQ(g_recorded[0].code, 202);
}

TEST(VoiceLoaderSeam, LoadsThroughRegisteredLoadersOnly) {
    const fs::path dir = TempDir("seam");
    const std::string voice = MakeVoice(dir, "v");
    const std::string other = (dir / "other.bin").string();
    { std::ofstream(other) << "not a voice"; }
    std::vector<std::string> names;
    // Before any loader: the file opens but nothing can make a voice of it.
    VoiceCreatorRegistry::Default().Unregister("test-sine");
    EXPECT_EQ(QzNeuralVoice().Load(voice, names), QZ_RESULT_FAILURE);
    testing::RegisterTestBackends();
    QzNeuralVoice loaded;
    EXPECT_EQ(loaded.Load(voice, names), QZ_RESULT_SUCCESS);
    EXPECT_TRUE(loaded.GetImpl().IsLoaded());
    EXPECT_EQ(QzNeuralVoice().Load(other, names), QZ_RESULT_FAILURE);
    EXPECT_EQ(QzNeuralVoice().Load((dir / "missing.bin").string(), names), QZ_RESULT_STREAM_FAILURE);
    fs::remove_all(dir);
}

TEST(VoiceParamsList, NamesVoicesAfterTheirDirectoryAndRefusesDuplicates) {
    testing::RegisterTestBackends();
    const fs::path dir = TempDir("voices");
    VoiceParamsList voices;
    EXPECT_EQ(voices.Create(MakeVoice(dir, "velin_zh-cn_48")), 0);
    EXPECT_EQ(voices.Create(MakeVoice(dir / "again", "velin_zh-cn_48")), SORVEL_ALREADY_LOADED);
    EXPECT_EQ(voices.Create((dir / "nowhere" / "voice.bin").string()), SORVEL_ERROR_NOT_FOUND);
    fs::create_directories(dir / "junk");
    { std::ofstream((dir / "junk" / "voice.bin").string()) << "junk"; }
    EXPECT_EQ(voices.Create((dir / "junk" / "voice.bin").string()), SORVEL_ERROR_LOAD_FAILED);
    ASSERT_EQ(voices.Size(), 1u);
    const auto voice = voices.Get("velin_zh-cn_48");
    ASSERT_NE(voice, nullptr);
    EXPECT_STREQ(voice->speaker.voiceName, "velin_zh-cn_48");
    EXPECT_EQ(voice->speaker.pause2, 370u);
    EXPECT_EQ(voices.Get(""), voice);  // empty name: the first voice
    EXPECT_EQ(voices.Get("VELIN_zh-cn_48"), nullptr);
    EXPECT_EQ(voices.Create("voice.bin"), SORVEL_ERROR_INVALID_ARGUMENT);  // no directory to name it
    // A directory name longer than the name fields: the voice answers to what
    // the host reads back.
    const std::string long_name(120, 'n');
    ASSERT_EQ(voices.Create(MakeVoice(dir, long_name)), 0);
    const auto cut = voices.Get(long_name.substr(0, 79));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(std::string(cut->speaker.voiceName), long_name.substr(0, 79));
    fs::remove_all(dir);
}

TEST(SynthesizeSet, JobKeepsItsVoiceAliveAfterTheListIsCleared) {
    testing::RegisterTestBackends();
    const fs::path dir = TempDir("alive");
    VoiceParamsList voices;
    ASSERT_EQ(voices.Create(MakeVoice(dir, "v1")), 0);
    std::weak_ptr<VoiceParams> watched = voices.Get("v1");
    SynthesizeSetList jobs;
    ParameterBlock block = DefaultBlock();
    SynthesizeSet* job = jobs.Create(1, block, voices);
    ASSERT_NE(job, nullptr);
    EXPECT_STREQ(block.voiceName, "v1");  // the job's copy names the voice it took
    voices.RemoveAll();
    EXPECT_FALSE(watched.expired());
    EXPECT_TRUE(jobs.Remove(1));
    EXPECT_TRUE(watched.expired());
    EXPECT_FALSE(jobs.Remove(1));
    fs::remove_all(dir);
}

TEST(SynthesizeSet, CreateFailsWithoutTheNamedVoice) {
    testing::RegisterTestBackends();
    VoiceParamsList voices;
    SynthesizeSetList jobs;
    ParameterBlock block = DefaultBlock();
    EXPECT_EQ(jobs.Create(1, block, voices), nullptr);
    CopyFixedText(block.voiceName, sizeof block.voiceName, "absent");
    EXPECT_EQ(jobs.Create(2, block, voices), nullptr);
    EXPECT_EQ(jobs.Size(), 0u);
}

// A host that drains its job from the waveform callback, as a host calling
// SorvelAPI_GetData there does.
struct DrainingHost {
    static void OnWaveform(std::int32_t code, std::int64_t, std::uint64_t, std::int64_t) {
        std::int16_t part[1000];
        std::uint32_t got = 0;
        while (job->Read(part, 1000, &got) == SORVEL_OK) drained += got;
        if (code == SORVEL_WAVE_END) ended = true;
    }
    static inline SynthesizeSet* job = nullptr;
    static inline std::uint64_t drained = 0;
    static inline std::atomic<bool> ended{false};
};

TEST(SynthesizeSet, DrainedJobOfALongTextHoldsTheSameFewSampleBlocks) {
    testing::RegisterTestBackends();
    const fs::path dir = TempDir("long_text");
    VoiceParamsList voices;
    ASSERT_EQ(voices.Create(MakeVoice(dir, "v1")), 0);
    QzAnalyzer analyzer;
    ASSERT_EQ(analyzer.Load("zh_CN", dir.string(), "", ""), QZ_RESULT_SUCCESS);
    std::size_t peaks[2] = {};
    std::uint64_t samples[2] = {};
    const int words[2] = {10, 300};
    for (int i = 0; i < 2; ++i) {
        std::string text;
        for (int w = 0; w < words[i]; ++w) text += "ba ";
        ParameterBlock block = DefaultBlock();
        block.waveformCallback = &DrainingHost::OnWaveform;
        SynthesizeSetList jobs;
        SynthesizeSet* job = jobs.Create(1, block, voices);
        ASSERT_NE(job, nullptr);
        ASSERT_EQ(analyzer.Analyze(text, job->GetAnalyzedText()), QZ_RESULT_SUCCESS);
        DrainingHost::job = job;
        DrainingHost::drained = 0;
        DrainingHost::ended = false;
        ASSERT_TRUE(job->GetOrvane().SetText(job->GetAnalyzedText().GetLabels()).IsSuccess());
        ASSERT_TRUE(job->GetOrvane().Synthesize(job->GetCondition()).IsSuccess());
        ASSERT_TRUE(testing::Eventually([] { return DrainingHost::ended.load(); }, std::chrono::seconds(60)));
        peaks[i] = job->PeakHeldSampleBytes();
        samples[i] = DrainingHost::drained;
        EXPECT_LE(job->HeldSampleBytes(), SampleStore::kBlockBytes);  // at most the block last written to
    }
    EXPECT_GT(samples[1], 20 * samples[0]);
    EXPECT_EQ(peaks[0], peaks[1]);
    EXPECT_LE(peaks[1], 2 * SampleStore::kBlockBytes);
    fs::remove_all(dir);
}

TEST(TextToKanaSet, ReadsPiecewiseWithoutNul) {
    TextToKanaSetList list;
    TextToKanaSet& job = list.Create(5, "source");
    job.tagged_text = "abcde";
    char buffer[4] = {'x', 'x', 'x', 'x'};
    std::uint32_t got = 0;
    std::uint32_t position = 0;
    std::vector<std::uint32_t> sizes;
    while (job.Read(buffer, 2, &got, &position) == SORVEL_OK) sizes.push_back(got);
    EXPECT_EQ(sizes, (std::vector<std::uint32_t>{2, 2, 1}));
    EXPECT_EQ(position, 5u);
    EXPECT_EQ(buffer[0], 'e');
    EXPECT_EQ(buffer[1], 'd');  // no NUL written after the last byte
    EXPECT_EQ(job.Read(buffer, 2, &got, nullptr), SORVEL_NO_DATA);
}

std::atomic<int> g_text_calls{0};
std::vector<std::pair<int, std::int64_t>> g_text_codes;
void SlowTextCallback(std::int32_t code, std::int64_t job, std::int64_t last) {
    EXPECT_EQ(last, 0);
    EXPECT_TRUE(CallbackScope::Active());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        std::lock_guard<std::mutex> lock(g_record_lock);
        g_text_codes.emplace_back(code, job);
    }
    ++g_text_calls;
}

TEST(TextToKanaSet, RemoveAllJoinsEveryNotificationThread) {
    g_text_calls = 0;
    g_text_codes.clear();
    TextToKanaSetList list;
    for (int id = 1; id <= 3; ++id) {
        list.Create(id, "t");
        ASSERT_TRUE(list.Notify(id, &SlowTextCallback));
    }
    list.RemoveAll();
    EXPECT_EQ(g_text_calls.load(), 6);
    EXPECT_EQ(list.RunningNotifications(), 0u);
    EXPECT_EQ(list.Size(), 0u);
    // Per job: 102 before 103.
    for (int id = 1; id <= 3; ++id) {
        int begin = -1, end = -1;
        for (std::size_t i = 0; i < g_text_codes.size(); ++i) {
            if (g_text_codes[i].second != id) continue;
            (g_text_codes[i].first == 102 ? begin : end) = static_cast<int>(i);
        }
        EXPECT_GE(begin, 0);
        EXPECT_LT(begin, end);
    }
}

}  // namespace
}  // namespace orvane2
