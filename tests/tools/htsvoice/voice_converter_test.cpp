// The converted voice: the plug-in's tree walk over the label compiler's
// answers against the engine's own trees, the plug-in's refusal of damaged
// model files, and speech through the public C interface.
#include "tools/htsvoice/voice_converter.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/api/sorvel_api.h"
#include "engine/dnn/dnn_label_compiler.h"
#include "engine/dnn/model_library_abi.h"
#include "engine/foundation/memory_stream.h"
#include "engine/hmm/hmm_model.h"
#include "engine/hmm/hmm_stream.h"
#include "engine/hmm/hmm_tree.h"
#include "engine/hmm/hmm_voice.h"
#include "engine/label/label_analyzer.h"
#include "engine/label/label_formats.h"
#include "engine/label/label_pattern.h"
#include "tests/tools/htsvoice/support/small_hts_voice.h"
#include "tools/htsvoice/hts_model_format.h"

namespace htsvoice {
namespace {

namespace fs = std::filesystem;

// Deletes what an earlier run left under this name but does not create the folder, which is left
// to the code that writes into it. Each use needs its own name, or one test would remove the files
// of another.
std::string OutputDir(const std::string& name) {
    const std::string dir = std::string(SORVEL_TEST_OUTPUT_DIR) + "/" + name;
    fs::remove_all(dir);
    return dir;
}

// The plug-in of a voice folder, opened as the engine opens it.
class Plugin {
public:
    // Every failure on the way leaves instance_ null, which Ready reports. The tests of damaged
    // models rely on this: a refusal is a result to check, not an error raised here.
    explicit Plugin(const std::string& folder) {
        // RTLD_NOW makes an unresolved symbol fail here and not at a later call; RTLD_LOCAL keeps
        // the plug-in's symbols from serving other libraries loaded later into the test program.
        handle_ = dlopen((folder + "/" + kLibraryName).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) return;
        auto init = reinterpret_cast<OrvaneModelInitializeFunction>(dlsym(handle_, "Initialize"));
        ffnn_ = reinterpret_cast<OrvaneModelRunFunction>(dlsym(handle_, "RunFFNN"));
        finalize_ = reinterpret_cast<OrvaneFinalizeFunction>(dlsym(handle_, "Finalize"));
        char token[orvane2::kModelTokenBufferSize] = {};
        // Initialize runs only once all three functions are found, so there is never an instance
        // without a way to finalize it. It returns 1 on success and hands over the instance as
        // text in the token.
        if (init == nullptr || ffnn_ == nullptr || finalize_ == nullptr || init(1, token) != 1) return;
        if (!orvane2::ParseModelToken(token, instance_)) instance_ = nullptr;
    }
    ~Plugin() {
        // The instance goes first, because finalize_ is code inside the library that dlclose may
        // unload.
        if (instance_ != nullptr) finalize_(instance_);
        if (handle_ != nullptr) dlclose(handle_);
    }
    bool Ready() const { return instance_ != nullptr; }
    // Needs a ready plug-in and an input of kFfnnSegment full rows, since only bare pointers are
    // passed. The output starts at -1, which is no PDF index, so a cell the plug-in leaves
    // unwritten shows up as a mismatch.
    bool Ffnn(const std::vector<float>& in, std::vector<float>& out) {
        out.assign(static_cast<std::size_t>(kFfnnSegment) * kFfnnOut, -1.0f);
        return ffnn_(instance_, in.data(), out.data()) == 1;
    }

private:
    void* handle_ = nullptr;
    void* instance_ = nullptr;
    OrvaneModelRunFunction ffnn_ = nullptr;
    OrvaneFinalizeFunction finalize_ = nullptr;
};

std::size_t TreeOfState(const orvane2::HmmModel& model, std::uint32_t state) {
    // Trees are looked up by the state they declare, not by position. A missing state marks the
    // test as failed and returns 0, which lets the caller carry on to its other comparisons.
    for (std::size_t t = 0; t < model.GetTreeCount(); ++t) {
        if (model.GetTree(t).GetState() == state) return t;
    }
    ADD_FAILURE() << "no tree for state " << state;
    return 0;
}

// For every state of every label of the sentences, the MCP and LF0 PDFs the
// plug-in picks from the compiled answers are the ones the engine's trees
// pick from the label itself.
void ExpectPluginWalksTheEnginesTrees(const std::string& htsvoice, const std::string& name,
                                      std::size_t distinct_at_least) {
    // Both sides of the comparison come from this one conversion: the plug-in reads the model in
    // the written folder and gets answers compiled from voice.questions, while the engine's trees
    // are loaded from voice.hmm_block.
    const ConvertedVoice voice = ConvertVoice(htsvoice);
    const std::string folder = OutputDir(name);
    WriteVoiceFolder(voice, folder, HTSVOICE_PLUGIN_PATH);
    Plugin plugin(folder);
    ASSERT_TRUE(plugin.Ready());

    orvane2::LabelAnalyzer analyzer;
    analyzer.SetFormat(std::string(orvane2::kTalkerLabelFormat));
    orvane2::LabelPatternPool pool(&analyzer);
    orvane2::DnnLabelCompiler compiler(&analyzer, &pool);
    orvane2::MemoryStream questions;
    // The compiler expects a 64-bit byte count ahead of the question text. Writing leaves the
    // position at the end of the stream, hence the rewind before loading.
    const std::uint64_t size = voice.questions.size();
    questions.Write8(&size);
    questions.Write(voice.questions.data(), voice.questions.size());
    questions.Seek(0, orvane2::FROM_BEGIN);
    ASSERT_TRUE(compiler.LoadQuestions(questions).IsSuccess());
    // The one question beyond the phoneme questions is column 0, which the loop below fills with
    // the state.
    ASSERT_EQ(compiler.GetQuestionCount(), 1 + voice.phoneme_questions);

    orvane2::HmmVoice hmm(&analyzer);
    orvane2::MemoryStream block;
    block.Write(voice.hmm_block.data(), voice.hmm_block.size());
    block.Seek(0, orvane2::FROM_BEGIN);
    ASSERT_TRUE(hmm.Load(block));
    // The order matters: model m is compared with output column 1 + m.
    const orvane2::HmmModel* models[2] = {&hmm.FindStream("MCP")->GetModel(), &hmm.FindStream("LF0")->GetModel()};

    // Points into the labels, which therefore have to stay unchanged until the last batch is done.
    struct Query {
        const orvane2::AnalyzedContext* context;
        std::uint32_t state;
    };
    std::vector<Query> queries;
    const auto labels = htsvoice_test::LabelsOfSentences(folder + "/lang");
    for (const auto& label : labels) {
        for (std::uint64_t i = 0; i < label.GetSize(); ++i) {
            for (std::uint32_t s = 0; s < voice.states; ++s) queries.push_back({&label.GetContext(i), s});
        }
    }
    const std::size_t width = 1 + voice.phoneme_questions;
    std::size_t mismatches = 0;
    std::set<std::uint32_t> distinct[2];
    // The plug-in takes kFfnnSegment rows per call. The last batch may hold fewer queries; its
    // remaining rows stay zero and their outputs are not looked at.
    for (std::size_t first = 0; first < queries.size(); first += kFfnnSegment) {
        std::vector<float> rows(kFfnnSegment * width, 0.0f);
        const std::size_t n = std::min<std::size_t>(kFfnnSegment, queries.size() - first);
        for (std::size_t r = 0; r < n; ++r) {
            std::vector<double> row(width, 0.0);
            ASSERT_TRUE(compiler.Compile(*queries[first + r].context, row.data()).IsSuccess());
            // The state is given as its position from 0 to 1, so with five states, state 2 becomes
            // 2 / 4 = 0.5. This must follow Compile, which is handed the whole row.
            row[0] = static_cast<double>(queries[first + r].state) / (voice.states - 1);
            for (std::size_t k = 0; k < width; ++k) rows[r * width + k] = static_cast<float>(row[k]);
        }
        std::vector<float> out;
        ASSERT_TRUE(plugin.Ffnn(rows, out));
        for (std::size_t r = 0; r < n; ++r) {
            const Query& q = queries[first + r];
            for (int m = 0; m < 2; ++m) {
                const std::size_t tree = TreeOfState(*models[m], q.state);
                // The plug-in counts PDFs across the whole stream, whereas a tree gives an index
                // among its own. An offset of 10 and an index of 3 in the tree make 13.
                const std::uint32_t expected = models[m]->GetOffsets()[tree] + models[m]->GetPdfIndex(tree, *q.context);
                const float got = out[r * kFfnnOut + 1 + static_cast<std::size_t>(m)];
                distinct[m].insert(expected);
                // Indices of this size are exact as floats, so plain comparison is right. Every
                // mismatch is counted, but only the first five are printed, to keep a thoroughly
                // wrong walk readable.
                if (got != static_cast<float>(expected) && ++mismatches <= 5)
                    ADD_FAILURE() << "stream " << m << " state " << q.state << ": " << got << " != " << expected;
            }
        }
    }
    EXPECT_EQ(mismatches, 0u) << "of " << 2 * queries.size();
    // Agreement proves little if the sentences reach only a few leaves, so a minimum number of
    // different PDFs must have been selected in each stream.
    EXPECT_GE(distinct[0].size(), distinct_at_least);
    EXPECT_GE(distinct[1].size(), distinct_at_least);
}

TEST(VoiceConverterTest, PluginTreeWalkEqualsTheEnginesTreesOnTheSmallVoice) {
    // The small voice has 5 states x 5 leaves = 25 PDFs per stream, of which the sentences must
    // reach at least 15.
    ExpectPluginWalksTheEnginesTrees(htsvoice_test::SmallHtsVoice(), "walk_small", 15);
}

TEST(VoiceConverterTest, PluginTreeWalkEqualsTheEnginesTreesOnThePublicVoice) {
    const std::string path = htsvoice_test::RealVoicePath();
    if (path.empty()) GTEST_SKIP() << "the public SLT voice is not on this machine";
    ExpectPluginWalksTheEnginesTrees(htsvoice_test::ReadFile(path), "walk_slt", 100);
}

TEST(VoiceConverterTest, RefusesMalformedVoiceFilesWithAReason) {
    const std::string good = htsvoice_test::SmallHtsVoice();
    const std::size_t data = good.find("[DATA]\n");
    ASSERT_NE(data, std::string::npos);
    // Changes the first occurrence only. If the text to change is gone, say after an edit of the
    // fixture, the case is reported instead of quietly testing an undamaged voice.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string bytes = good;
        const std::size_t at = bytes.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) bytes.replace(at, from.size(), to);
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
    } kCases[] = {
        {"empty", ""},
        {"no data section", good.substr(0, data)},
        {"data cut short", good.substr(0, data + 100)},
        {"range past the data", replaced("GV_TREE[LF0]:", "GV_TREE[LF0]:99999999-99999999,")},
        {"reversed range", replaced("DURATION_PDF:", "DURATION_PDF:50-10,")},
        {"no states", replaced("NUM_STATES:5", "NUM_STATES:0")},
        {"states not a number", replaced("NUM_STATES:5", "NUM_STATES:5x")},
        {"log F0 not multi-space", replaced("IS_MSD[LF0]:1", "IS_MSD[LF0]:0")},
        {"no warping factor", replaced("ALPHA=0.45", "ALPHA=1.5")},
        {"a pattern of no field", replaced("\"*/A:0_*\"", "\"*/A:0_0_0_*\"")},
        {"a tree naming an unknown question", replaced(" -2 L-silences", " -2 No-Such-Question")},
    };
    // ConvertVoice must throw a std::runtime_error with a message. Returning normally is recorded
    // as a failure, and an exception of another type leaves the loop and fails the test.
    for (const auto& c : kCases) {
        try {
            ConvertVoice(c.bytes);
            ADD_FAILURE() << c.what << ": converted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()), "") << c.what;
        }
    }
    // The unaltered voice has to convert, or the refusals above would say nothing about the
    // damage.
    EXPECT_NO_THROW(ConvertVoice(good));
}

TEST(VoiceConverterTest, PluginRefusesADamagedModelFile) {
    const ConvertedVoice voice = ConvertVoice(htsvoice_test::SmallHtsVoice());
    const std::string good = voice.model;
    // Overwrites four bytes in place, lowest byte first, so the length stays the same: 100000 is
    // 0x186A0 and becomes A0 86 01 00. The offsets used in the cases follow the layout of the
    // model header and must move with it.
    auto with_u32 = [&](std::size_t at, std::uint32_t v) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
    } kCases[] = {
        {"empty", ""},
        {"wrong magic", "SVHTSMD0" + good.substr(8)},
        {"cut short", good.substr(0, good.size() / 2)},
        {"one byte too many", good + "x"},
        {"no states", with_u32(8, 0)},
        {"question count past the trees", with_u32(12, 1)},
        {"GV-off question out of range", with_u32(16, 100000)},
        {"warping outside (-1, 1)", with_u32(20, 0x3F800000)},  // 1.0f
        {"huge PDF count", with_u32(36, 0x7FFFFFFF)},
    };
    int index = 0;
    for (const auto& c : kCases) {
        const std::string folder = OutputDir("damaged_" + std::to_string(index++));
        // Writes a complete working folder first and then replaces the model alone, so a refusal
        // can only come from the model's bytes.
        WriteVoiceFolder(voice, folder, HTSVOICE_PLUGIN_PATH);
        // The temporary stream is closed at the end of this statement, so the damaged bytes are on
        // disk before the plug-in opens the file.
        std::ofstream(folder + "/" + kModelFileName, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_FALSE(Plugin(folder).Ready()) << c.what;
    }
    // The same steps without damage must give a ready plug-in, which shows that the folder itself
    // is not what gets refused.
    const std::string folder = OutputDir("undamaged");
    WriteVoiceFolder(voice, folder, HTSVOICE_PLUGIN_PATH);
    EXPECT_TRUE(Plugin(folder).Ready());
}

// Atomic because the callback may run on another thread than the loop in Speak that polls it.
// There is one flag for all jobs, so only one job may run at a time.
std::atomic<int> g_finished{0};
void OnWaveform(int32_t code, int64_t, uint64_t, int64_t) {
    if (code == SORVEL_WAVE_END) g_finished = 1;
}

// One job of the loaded voice and language "en", drained to its end.
std::vector<int16_t> Speak(const std::string& text) {
    std::vector<int16_t> samples;
    uint32_t size = 0;
    // The first call, without a block, only asks for the size. The second fills a buffer of that
    // size, so setting the callback and writing the block back keeps the other parameters as they
    // were.
    SorvelAPI_GetParam(nullptr, &size);
    std::vector<unsigned char> storage(size);
    auto* block = reinterpret_cast<ParameterBlock*>(storage.data());
    block->size = size;
    if (SorvelAPI_GetParam(block, &size) != SORVEL_OK) return samples;
    block->waveformCallback = OnWaveform;
    if (SorvelAPI_SetParam(block) != SORVEL_OK) return samples;
    JobParam mode = {11};
    int64_t job = 0;
    // Cleared before the job starts: a flag left over from the previous job would end the loop too
    // early, and clearing it later could wipe out the end of a very short job.
    g_finished = 0;
    if (SorvelAPI_TextToSpeech(&job, "en", &mode, text.c_str(), nullptr, 0, nullptr, 0, nullptr, 0) != SORVEL_OK) {
        ADD_FAILURE() << "SorvelAPI_TextToSpeech refuses the text";
        return samples;
    }
    // Limits the wait, so a job that never reports its end cannot hang the test run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        int16_t chunk[4096];
        uint32_t got = 0;
        // Read before asking for data. Were it read afterwards, the last samples and the end
        // signal could both arrive just after an empty answer, and the loop would stop with those
        // samples still waiting.
        const bool was_finished = g_finished != 0;
        const int rc = SorvelAPI_GetData(static_cast<int32_t>(job), chunk, 4096, &got);
        if (rc == SORVEL_OK) {
            samples.insert(samples.end(), chunk, chunk + got);
        } else if (rc == SORVEL_NO_DATA) {
            // No data means the end only if the job had already finished before the question;
            // otherwise synthesis is still catching up, and the loop waits briefly.
            if (was_finished) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } else {
            ADD_FAILURE() << "SorvelAPI_GetData: " << rc;
            break;
        }
    }
    EXPECT_EQ(SorvelAPI_CloseSpeech(static_cast<int32_t>(job)), SORVEL_OK);
    return samples;
}

// Conversion, loading and synthesis of the small voice through the public
// interface: the state durations are the duration model's means, silences
// are unvoiced and as quiet as their C0, voiced frames carry the voice's
// log F0, and the samples last as long as the frames.
TEST(VoiceConverterTest, ConvertedSmallVoiceSpeaksThroughThePublicInterface) {
    const std::string root = OutputDir("speech");
    WriteVoiceFolder(ConvertVoice(htsvoice_test::SmallHtsVoice()), root + "/voices/small", HTSVOICE_PLUGIN_PATH);
    htsvoice_test::LabelsOfSentences(root + "/lang");  // writes the language

    InitConfig config = {0, nullptr};
    const std::string voices = root + "/voices";
    config.voiceDirectory = voices.c_str();
    ASSERT_EQ(SorvelAPI_Init(&config), SORVEL_OK);
    ASSERT_EQ(SorvelAPI_LangLoad((root + "/lang/en_US").c_str(), "en"), SORVEL_OK);
    ASSERT_EQ(SorvelAPI_VoiceLoadFromFullPath((voices + "/small/voice.bin").c_str()), SORVEL_OK);

    char tagged[65536];
    // Each successful SorvelAPI_GetPhonemeData call hands over three new arrays, which the test
    // releases with std::free before reusing the pointers.
    double *elapsed = nullptr, *c0 = nullptr, *lf0 = nullptr;
    int32_t n_elapsed = 0, n_c0 = 0, n_lf0 = 0;
    ASSERT_EQ(SorvelAPI_GetPhonemeData("en", "Hello world, how are you today?", tagged, &elapsed, &n_elapsed, &c0,
                                       &n_c0, &lf0, &n_lf0),
              SORVEL_OK);
    const double frame = 160.0 / 32000.0;
    // A copy of the duration means in SmallHtsVoice, in leaf order: 0 is silence, 1 a consonant
    // and 2 a vowel.
    const std::vector<std::vector<double>> kDurations = {{12, 12, 12, 12, 12}, {2, 3, 4, 3, 2}, {3, 5, 8, 5, 3}};
    ASSERT_GT(n_elapsed, 0);
    ASSERT_EQ(n_elapsed % 5, 0);
    double total = 0.0;
    int vowels = 0;
    for (int32_t p = 0; p < n_elapsed / 5; ++p) {
        int kind = -1;
        for (int k = 0; k < 3; ++k) {
            bool same = true;
            // All five states have to match for a kind to count. For a vowel that means 0.015,
            // 0.025, 0.04, 0.025 and 0.015 seconds.
            for (int s = 0; s < 5; ++s) same = same && std::fabs(elapsed[p * 5 + s] - kDurations[k][s] * frame) < 1e-9;
            if (same) kind = k;
        }
        EXPECT_GE(kind, 0) << "phoneme " << p << " lasts " << elapsed[p * 5] << "...";
        if (p == 0) {
            EXPECT_EQ(kind, 0) << "the first label is a silence";
        }
        vowels += kind == 2 ? 1 : 0;
        for (int s = 0; s < 5; ++s) total += elapsed[p * 5 + s];
    }
    // The sentence has eight syllables: two each in "Hello" and "today", and one in each of the
    // other four words.
    EXPECT_GE(vowels, 8);
    // The total is a sum of rounded fractions and may fall just short of a whole frame, so it is
    // rounded, not cut off.
    const int32_t frames = static_cast<int32_t>(std::lround(total / frame));
    ASSERT_EQ(n_c0, frames);
    ASSERT_EQ(n_lf0, frames);
    // The leading silence: 60 frames of C0 -1 without voice.
    for (int f = 5; f < 55; ++f) {
        EXPECT_NEAR(c0[f], -1.0, 1e-3) << f;
        EXPECT_LT(lf0[f], std::log(20.0)) << f;
    }
    int voiced = 0;
    for (int32_t f = 0; f < frames; ++f) {
        // A value below log(20) marks a frame without voice, far under the lowest pitch of the
        // fixture.
        if (lf0[f] < std::log(20.0)) continue;
        ++voiced;
        // The margin of 0.1 in the logarithm is about ten percent, which puts the limits near 109
        // and 243 Hz.
        EXPECT_GT(lf0[f], std::log(120.0) - 0.1) << f;
        EXPECT_LT(lf0[f], std::log(220.0) + 0.1) << f;
    }
    // Keeps the range check above from passing merely because hardly any frame was voiced.
    EXPECT_GT(voiced, frames / 4);
    std::free(elapsed);
    std::free(c0);
    std::free(lf0);

    // The host's rate reaches the voice's durations (through the phoneme
    // model the converter derives from the state model).
    {
        uint32_t size = 0;
        SorvelAPI_GetParam(nullptr, &size);
        std::vector<unsigned char> storage(size);
        auto* block = reinterpret_cast<ParameterBlock*>(storage.data());
        block->size = size;
        ASSERT_EQ(SorvelAPI_GetParam(block, &size), SORVEL_OK);
        // Makes sure there is a speaker entry before the first one is changed.
        ASSERT_GT(block->speakerCount, 0u);
        block->speakers[0].speed = 2.0f;
        ASSERT_EQ(SorvelAPI_SetParam(block), SORVEL_OK);
        ASSERT_EQ(SorvelAPI_GetPhonemeData("en", "Hello world, how are you today?", tagged, &elapsed, &n_elapsed,
                                           &c0, &n_c0, &lf0, &n_lf0),
                  SORVEL_OK);
        double fast = 0.0;
        for (int32_t i = 0; i < n_elapsed; ++i) fast += elapsed[i];
        // Twice the speed should halve the total. The tolerance leaves room for states that do not
        // halve evenly, such as one of 3 frames.
        EXPECT_NEAR(fast / total, 0.5, 0.05);
        std::free(elapsed);
        std::free(c0);
        std::free(lf0);
        // Back to normal speed, because the synthesis below is compared with the frame count
        // measured at that speed.
        block->speakers[0].speed = 1.0f;
        ASSERT_EQ(SorvelAPI_SetParam(block), SORVEL_OK);
    }

    // Speaks the sentence whose frames were counted above. A frame of 160 samples becomes 160 x
    // 48000 / 32000 = 240, and the length may be off by two frames.
    const std::vector<int16_t> samples = Speak("Hello world, how are you today?");
    // 48 kHz out of 32 kHz frames of 160 samples.
    EXPECT_NEAR(static_cast<double>(samples.size()), frames * 240.0, 240.0 * 2);
    double energy = 0.0;
    for (int16_t s : samples) energy += static_cast<double>(s) * s;
    // The lower bound of 1 avoids dividing by zero when no samples came back. A mean square above
    // 100 is an RMS above 10, enough to tell speech from an empty signal.
    EXPECT_GT(energy / static_cast<double>(std::max<std::size_t>(samples.size(), 1)), 100.0);
    // The engine is global to the process, so it is shut down here for the next test to start it
    // afresh.
    EXPECT_EQ(SorvelAPI_End(), SORVEL_OK);
}

// Converts `htsvoice` into ROOT/voices/NAME beside the sample language and
// starts the engine with it.
void StartConverted(const std::string& htsvoice, const std::string& root, const std::string& name) {
    // The assertions below leave only this function, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE. After a successful start, the caller has to call SorvelAPI_End.
    const std::string voices = root + "/voices";
    WriteVoiceFolder(ConvertVoice(htsvoice), voices + "/" + name, HTSVOICE_PLUGIN_PATH);
    htsvoice_test::LabelsOfSentences(root + "/lang");
    InitConfig config = {0, nullptr};
    config.voiceDirectory = voices.c_str();
    ASSERT_EQ(SorvelAPI_Init(&config), SORVEL_OK);
    ASSERT_EQ(SorvelAPI_LangLoad((root + "/lang/en_US").c_str(), "en"), SORVEL_OK);
    ASSERT_EQ(SorvelAPI_VoiceLoadFromFullPath((voices + "/" + name + "/voice.bin").c_str()), SORVEL_OK);
}

// The plug-in's generation and spectrum limits are tuned for speed; they
// must keep giving the very samples they gave before. An intended change of
// the converted voice's sound updates the pinned checksum.
TEST(VoiceConverterTest, ConvertedSmallVoiceKeepsItsSamples) {
    ASSERT_NO_FATAL_FAILURE(StartConverted(htsvoice_test::SmallHtsVoice(), OutputDir("pinned"), "small"));
    const std::vector<int16_t> samples = Speak("Hello world, how are you today?");
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the samples' bytes
    for (int16_t v : samples) {
        // Taken as unsigned and hashed low byte first, so the result does not depend on the
        // machine's byte order: a sample of -2 is 0xFFFE and contributes FE, then FF.
        const auto u = static_cast<std::uint16_t>(v);
        for (int shift : {0, 8}) hash = (hash ^ ((u >> shift) & 0xffu)) * 1099511628211ull;
    }
    // 122880 samples are 512 frames of 240. Checking the length on its own separates a change of
    // timing from a change of the sample values.
    EXPECT_EQ(samples.size(), 122880u);
    EXPECT_EQ(hash, 12147832632487812143ull) << std::hex << hash;
    EXPECT_EQ(SorvelAPI_End(), SORVEL_OK);
}

// Global variance sharpens some frames of the public voice beyond what the
// filter or the samples can hold; none of a long text may reach full scale.
TEST(VoiceConverterTest, PublicVoiceSpeaksALongTextWithoutClipping) {
    const std::string path = htsvoice_test::RealVoicePath();
    if (path.empty()) GTEST_SKIP() << "the public SLT voice is not on this machine";
    ASSERT_NO_FATAL_FAILURE(StartConverted(htsvoice_test::ReadFile(path), OutputDir("long_slt"), "slt"));
    const std::string text = htsvoice_test::ReadFile(std::string(SORVEL_SOURCE_DIR) + "/tests/tools/demovoice/long_text.txt");
    std::size_t pieces = 0, clipped = 0, samples = 0;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find_first_of(".!?", from);
        // A piece includes its closing mark, and text after the last mark forms a final piece:
        // "One. Two" gives "One." and " Two".
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string piece = text.substr(from, end - from);
        // Moved on before the blank check, since the continue there would otherwise repeat the
        // same piece forever.
        from = end;
        if (piece.find_first_not_of(" \n") == std::string::npos) continue;
        const std::vector<int16_t> speech = Speak(piece);
        ++pieces;
        samples += speech.size();
        // The limit lies slightly inside the 16-bit range, so samples close to full scale count as
        // well, on both sides of zero.
        for (int16_t v : speech) clipped += (v >= 32700 || v <= -32700) ? 1 : 0;
    }
    EXPECT_GE(pieces, 20u);
    // At 48000 samples per second this asks for more than 150 seconds of speech, so the absence of
    // clipping is not just the result of jobs that returned little or nothing.
    EXPECT_GT(samples, 48000u * 150);
    EXPECT_EQ(clipped, 0u);
    EXPECT_EQ(SorvelAPI_End(), SORVEL_OK);
}

}  // namespace
}  // namespace htsvoice
