#include "engine/hmm/hmm_voice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "engine/foundation/exceptions.h"
#include "engine/foundation/memory_stream.h"
#include "engine/hmm/hmm_tree.h"
#include "engine/hmm/hmm_voice_set.h"
#include "tests/engine/hmm/support/voice_fixtures.h"
#include "tests/support/error_of.h"

namespace orvane2 {
namespace {

using testing::StandardVoice;
using testing::StreamOf;

class HmmVoiceTest : public ::testing::Test {
protected:
    void SetUp() override { analyzer_.SetFormat(testing::kTestFormat); }

    bool LoadBlock(const std::string& block, HmmVoice& voice) {
        MemoryStream stream = StreamOf(block);
        return voice.Load(stream);
    }
    bool LoadBlock(const std::string& block) {
        HmmVoice voice(&analyzer_);
        return LoadBlock(block, voice);
    }
    AnalyzedContext Label(const std::string& phoneme) {
        AnalyzedContext context;
        EXPECT_TRUE(analyzer_.Analyze("x^x-" + phoneme + "+x=x", context));
        return context;
    }
    // Mean of the first slot of the PDF chosen for a label and state.
    float MeanOf(const HmmModel& model, const std::string& phoneme, uint32_t state = 0) {
        const AnalyzedContext label = Label(phoneme);
        const float* pdf = model.GetPdf(PdfInfo{&label, state});
        EXPECT_NE(pdf, nullptr);
        return pdf ? pdf[0] : -1.0f;
    }

    LabelAnalyzer analyzer_;
};

TEST_F(HmmVoiceTest, PlainAndEncipheredVoicesLoadTheSameModels) {
    for (const bool enciphered : {false, true}) {
        HmmVoice voice(&analyzer_);
        ASSERT_TRUE(LoadBlock(StandardVoice().Build(enciphered), voice)) << enciphered;
        EXPECT_EQ(voice.IsEnciphered(), enciphered);
        EXPECT_EQ(voice.GetGlobalOptions().sampling_frequency, 48000u);
        EXPECT_EQ(voice.GetGlobalOptions().frame_period, 240u);
        EXPECT_EQ(voice.GetGlobalOptions().fullcontext_format, "HTS_TTS_JPN");
        EXPECT_EQ(voice.GetNumStates(), 5u);
        ASSERT_EQ(voice.GetStreamCount(), 2u);
        const HmmStream& mgc = voice.GetStream(0);
        const HmmStream& lf0 = voice.GetStream(1);
        EXPECT_EQ(mgc.GetName(), "mgc");
        EXPECT_EQ(mgc.GetVectorLength(), 2u);
        EXPECT_EQ(mgc.GetWindow().GetWindowCount(), 3u);
        EXPECT_EQ(mgc.GetWindow().GetCoefficient(2, -1), 1.0);
        EXPECT_EQ(mgc.GetModel().GetFloatsPerPdf(), 12u);
        EXPECT_TRUE(lf0.IsMsd());
        EXPECT_EQ(lf0.GetModel().GetFloatsPerPdf(), 7u);
        EXPECT_EQ(lf0.GetModel().GetPdfData().size(), 21u);
        // Tree: a -> PDF 0; i or e -> PDF 2; anything else -> PDF 1.
        EXPECT_EQ(MeanOf(mgc.GetModel(), "a"), 10.0f);
        EXPECT_EQ(MeanOf(mgc.GetModel(), "o"), 11.0f);
        EXPECT_EQ(MeanOf(mgc.GetModel(), "e"), 12.0f);
        EXPECT_EQ(MeanOf(lf0.GetModel(), "i"), 22.0f);
        const HmmModel& duration = voice.GetDuration().GetDurationModel();
        EXPECT_EQ(duration.GetFloatsPerPdf(), 10u);
        EXPECT_EQ(MeanOf(duration, "i"), 3.0f);
        EXPECT_TRUE(voice.GetDuration().GetPhonemeDurationModel().IsEmpty());
    }
}

TEST_F(HmmVoiceTest, QueryForAStateWithoutATreeUsesTheFirstTree) {
    HmmVoice voice(&analyzer_);
    ASSERT_TRUE(LoadBlock(StandardVoice().Build(false), voice));
    EXPECT_EQ(MeanOf(voice.GetStream(0).GetModel(), "a", 3), 10.0f);
}

TEST_F(HmmVoiceTest, AcceptedHeaderVariations) {
    struct Case {
        const char* what;
        std::function<void(voicegen::VoiceWriter&)> change;
    };
    const Case cases[] = {
        {"ignored global keys",
         [](auto& v) {
             v.AddGlobalLine("GV_OFF_CONTEXT:\"*-sil+*\"");
             v.AddGlobalLine("FORCED_SHIFT:3");
         }},
        {"unknown stream name", [](auto& v) { v.AddStreamLine("VECTOR_LENGTH[xyz]:1"); }},
        {"empty value ignored", [](auto& v) { v.AddStreamLine("VECTOR_LENGTH[mgc]:"); }},
        {"unused position key", [](auto& v) { v.AddPositionLine("GV_PDF[mgc]: 0-1"); }},
        {"blank position line", [](auto& v) { v.AddPositionLine("   "); }},
        {"slur patterns and smoothing",
         [](auto& v) {
             v.AddStreamLine("SLUR_SMOOTHING_PATTERNS:*-a+*,*-i+*");
             v.AddStreamLine("SMOOTHING_TYPE:258");
         }},
    };
    for (const Case& c : cases) {
        voicegen::VoiceWriter writer = StandardVoice();
        c.change(writer);
        HmmVoice voice(&analyzer_);
        EXPECT_TRUE(LoadBlock(writer.Build(false), voice)) << c.what;
        if (std::string(c.what) == "slur patterns and smoothing") {
            EXPECT_EQ(voice.GetSlurSmoothingPatterns().GetIds().size(), 2u);
            EXPECT_EQ(voice.GetSmoothingType(), 2u);
            EXPECT_EQ(voice.GetStream(0).GetVectorLength(), 2u);
        }
    }
}

TEST_F(HmmVoiceTest, StreamOptionsAndModifiersAreParsed) {
    voicegen::VoiceWriter writer = StandardVoice();
    writer.AddStreamLine("OPTION[mgc]:a=1, b = 2");
    writer.AddStreamLine("USE_VOICE_MODIFICATION[DUR]:[2-6][-][0-0][MEAN][ADD]:*-a+*,0.5");
    writer.AddStreamLine("USE_VOICE_MODIFICATION[mgc]:[-][-][-][VARIANCE][MULTIPLY]:*-a+*,2");
    writer.AddStreamLine("USE_VOICE_MODIFICATION[none]:[-][-][-][MEAN][ADD]:*-a+*,2");
    // The rule may also follow the target without a colon.
    writer.AddStreamLine("USE_VOICE_MODIFICATION[PDR][-][-][0][MEAN][MULTIPLY]:*-i+*,2");
    HmmVoice voice(&analyzer_);
    ASSERT_TRUE(LoadBlock(writer.Build(false), voice));
    ASSERT_EQ(voice.GetDuration().GetPhonemeDurationModifiers().size(), 1u);
    EXPECT_EQ(voice.GetDuration().GetPhonemeDurationModifiers()[0]->GetDimensionLast(), 0u);
    const auto& options = voice.GetStream(0).GetOptions();
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options.at("a"), "1");
    EXPECT_EQ(options.at("b"), "2");
    ASSERT_EQ(voice.GetDuration().GetDurationModifiers().size(), 1u);
    EXPECT_EQ(voice.GetDuration().GetDurationModifiers()[0]->GetStateLast(), 4u);
    ASSERT_EQ(voice.GetStream(0).GetModifiers().size(), 1u);
    EXPECT_EQ(voice.GetStream(0).GetModifiers()[0]->GetDimensionFirst(), 6u);
    EXPECT_EQ(voice.GetStream(0).GetModifiers()[0]->GetDimensionLast(), 11u);
}

TEST_F(HmmVoiceTest, StreamWithoutTreeKeyLoadsWithoutTrees) {
    voicegen::VoiceWriter writer;
    writer.SetBasics(16000, 80, 5, {"mgc"});
    voicegen::StreamDesc mgc;
    mgc.name = "mgc";
    mgc.model.counts = {1};
    mgc.model.floats = {4.0f, 1.0f};
    writer.AddStream(mgc);
    HmmVoice voice(&analyzer_);
    ASSERT_TRUE(LoadBlock(writer.Build(false), voice));
    EXPECT_EQ(voice.GetStream(0).GetModel().GetTreeCount(), 0u);
    EXPECT_EQ(MeanOf(voice.GetStream(0).GetModel(), "a"), 4.0f);
    EXPECT_TRUE(voice.GetDuration().GetDurationModel().IsEmpty());
}

// Every one of these is a damaged voice: it must fail to load, never crash,
// read out of bounds or allocate without bound.
TEST_F(HmmVoiceTest, MalformedVoicesFailToLoad) {
    auto with_mgc_model = [](const std::string& tree, std::vector<uint32_t> counts, int pdfs) {
        return [tree, counts, pdfs](voicegen::VoiceWriter& v) {
            v = voicegen::VoiceWriter();
            v.SetBasics(48000, 240, 5, {"mgc"});
            voicegen::StreamDesc mgc;
            mgc.name = "mgc";
            mgc.model.tree_text = tree;
            mgc.model.counts = counts;
            mgc.model.floats = testing::NumberedPdfs(pdfs, 1, 1, false, 0.0f);
            v.AddStream(mgc);
        };
    };
    const std::string qs = "QS C-a {*-a+*}\nQS C-i {*-i+*}\n";
    struct Case {
        const char* what;
        std::function<void(voicegen::VoiceWriter&)> change;
    };
    const Case cases[] = {
        {"unknown global key", [](auto& v) { v.SetGlobal("COLOR", "red"); }},
        {"global line without colon", [](auto& v) { v.AddGlobalLine("NUM_STATES5"); }},
        {"missing stream count", [](auto& v) { v.EraseGlobal("NUM_STREAMS"); }},
        {"zero states", [](auto& v) { v.SetGlobal("NUM_STATES", "0"); }},
        {"stream count unlike names", [](auto& v) { v.SetGlobal("NUM_STREAMS", "3"); }},
        {"huge stream count", [](auto& v) { v.SetGlobal("NUM_STREAMS", "4000000000"); }},
        {"unknown stream key", [](auto& v) { v.AddStreamLine("COLOR[mgc]:1"); }},
        {"stream line without colon", [](auto& v) { v.AddStreamLine("VECTOR_LENGTH[mgc]"); }},
        {"bad option", [](auto& v) { v.AddStreamLine("OPTION[mgc]:a=1,a=2"); }},
        {"option without value", [](auto& v) { v.AddStreamLine("OPTION[mgc]:a"); }},
        {"odd modification list",
         [](auto& v) { v.AddStreamLine("USE_VOICE_MODIFICATION[DUR]:[2][-][0][MEAN][ADD]:*-a+*"); }},
        {"duplicate position", [](auto& v) { v.AddPositionLine("STREAM_PDF[mgc]:0-3"); }},
        {"reversed range", [](auto& v) { v.AddPositionLine("EXTRA:20-10"); }},
        {"range without end", [](auto& v) { v.AddPositionLine("EXTRA:20"); }},
        {"two colons", [](auto& v) { v.AddPositionLine("EXTRA:1-2:3"); }},
        {"window count unlike ranges", [](auto& v) { v.AddStreamLine("NUM_WINDOWS[mgc]:2"); }},
        {"zero vector length", [](auto& v) { v.AddStreamLine("VECTOR_LENGTH[mgc]:0"); }},
        {"duration pdf without tree",
         [](auto& v) {
             v = voicegen::VoiceWriter();
             v.SetBasics(48000, 240, 5, {"mgc"});
             voicegen::StreamDesc mgc;
             mgc.name = "mgc";
             mgc.model.counts = {1};
             mgc.model.floats = {1.0f, 1.0f};
             v.AddStream(mgc);
             voicegen::ModelDesc duration = testing::DurationModel();
             duration.tree_text.clear();
             v.AddDurationModel("DURATION", duration);
         }},
        {"duration tree without pdf", [](auto& v) { v.AddPart("PDURATION_TREE", "{*}[2] x_1\n"); }},
        {"range past the data",
         [](auto& v) {
             v.AddPositionLine("AVAILABLE_RANGE_PDF[mgc]:0-99999999");
             v.AddStreamLine("USE_AVAILABLE_RANGE[mgc]:1");
         }},
        {"range past 2 GB",
         [](auto& v) {
             v.AddPositionLine("AVAILABLE_RANGE_PDF[mgc]:0-3000000000");
             v.AddStreamLine("USE_AVAILABLE_RANGE[mgc]:1");
         }},
        {"pdf index past its tree", with_mgc_model(qs + "{*}[2]\n{\n0 C-a m_1 m_3\n}\n", {2}, 2)},
        {"leaf without digits", with_mgc_model(qs + "{*}[2]\n{\n0 C-a leaf m_1\n}\n", {1}, 1)},
        {"single leaf without digits", with_mgc_model("{*}[2] leaf\n", {1}, 1)},
        {"node token of gigabytes", with_mgc_model(qs + "{*}[2]\n{\n-1000000000 C-a m_1 m_1\n}\n", {1}, 1)},
        {"positive node number", with_mgc_model(qs + "{*}[2]\n{\n5 C-a m_1 m_1\n}\n", {1}, 1)},
        {"cycle of node references",
         with_mgc_model(qs + "{*}[2]\n{\n0 C-a -1 m_1\n-1 C-i -2 m_1\n-2 C-a -1 m_1\n}\n", {1}, 1)},
        {"reference to a missing node", with_mgc_model(qs + "{*}[2]\n{\n0 C-a -4 m_1\n}\n", {1}, 1)},
        {"unknown question", with_mgc_model(qs + "{*}[2]\n{\n0 C-o m_1 m_1\n}\n", {1}, 1)},
        {"node line cut short", with_mgc_model(qs + "{*}[2]\n{\n0 C-a m_1\n", {1}, 1)},
        {"duplicate question name", with_mgc_model(qs + "QS C-a {*-o+*}\n{*}[2] m_1\n", {1}, 1)},
        {"counts overflow 32 bits", with_mgc_model("{*}[2] m_1\n{*}[3] m_1\n", {0xFFFFFFFFu, 2u}, 2)},
        {"counts past the pdf data", with_mgc_model("{*}[2] m_1\n", {5}, 2)},
        {"no pdf at all", with_mgc_model("{*}[2] m_1\n", {0}, 0)},
    };
    // The same builders with sound data load, so each case fails for its own
    // damage.
    for (const auto& sound : {with_mgc_model(qs + "{*}[2]\n{\n0 C-a -1 m_1\n-1 C-i m_2 m_3\n}\n", {3}, 3),
                              with_mgc_model("{*}[2] m_1\n{*}[3] m_2\n", {1, 2}, 3)}) {
        voicegen::VoiceWriter writer;
        sound(writer);
        EXPECT_TRUE(LoadBlock(writer.Build(false)));
    }
    for (const Case& c : cases) {
        voicegen::VoiceWriter writer = StandardVoice();
        c.change(writer);
        for (const bool enciphered : {false, true}) {
            EXPECT_FALSE(LoadBlock(writer.Build(enciphered)))
                << c.what << (enciphered ? " (enciphered)" : "");
        }
    }
}

TEST_F(HmmVoiceTest, CarriageReturnsInTheHeaderFailTheVoice) {
    std::string block = StandardVoice().Build(false);
    const size_t first_line_end = block.find('\n');
    block.insert(first_line_end, "\r");
    EXPECT_FALSE(LoadBlock(block));
}

TEST_F(HmmVoiceTest, TruncatedOrForeignBlocksFail) {
    const std::string block = StandardVoice().Build(false);
    EXPECT_FALSE(LoadBlock(block.substr(0, block.size() - 5)));
    EXPECT_FALSE(LoadBlock(block.substr(0, block.find("[DATA]"))));
    // An enciphered header length beyond the block.
    std::string sealed = StandardVoice().Build(true);
    sealed[3] = 0x7F;
    EXPECT_FALSE(LoadBlock(sealed));
    EXPECT_FALSE(LoadBlock("[GLOBAL] but nothing else"));
    EXPECT_THROW(LoadBlock("[GLO"), StreamException);
}

TEST_F(HmmVoiceTest, StoredVoiceReadsBackWithTheSameModels) {
    voicegen::VoiceWriter writer = StandardVoice();
    writer.AddStreamLine("OPTION[lf0]:k=v");
    writer.AddStreamLine("USE_VOICE_MODIFICATION[DUR]:[2-6][-][0-0][MEAN][ADD]:*-a+*,0.5");
    writer.AddStreamLine("SLUR_SMOOTHING_PATTERNS:*-o+*");
    HmmVoice voice(&analyzer_);
    ASSERT_TRUE(LoadBlock(writer.Build(false), voice));
    MemoryStream stored;
    voice.ToStream(stored);
    stored.Seek(0, FROM_BEGIN);
    HmmVoice copy(&analyzer_);
    copy.FromStream(stored);
    EXPECT_EQ(copy.GetNumStates(), 5u);
    ASSERT_EQ(copy.GetStreamCount(), 2u);
    EXPECT_EQ(copy.GetStream(1).GetOptions().at("k"), "v");
    EXPECT_EQ(copy.GetPatternPool().GetSize(), voice.GetPatternPool().GetSize());
    EXPECT_EQ(copy.GetDuration().GetDurationModifiers().size(), 1u);
    EXPECT_EQ(copy.GetSlurSmoothingPatterns().GetIds(), voice.GetSlurSmoothingPatterns().GetIds());
    // Every stream keeps its MLPG windows: counts, widths and coefficients.
    for (std::uint64_t s = 0; s < copy.GetStreamCount(); ++s) {
        const MlpgWindow& original = voice.GetStream(s).GetWindow();
        const MlpgWindow& reread = copy.GetStream(s).GetWindow();
        ASSERT_GT(original.GetWindowCount(), 0u) << s;
        ASSERT_EQ(reread.GetWindowCount(), original.GetWindowCount()) << s;
        EXPECT_EQ(reread.GetBandWidth(), original.GetBandWidth()) << s;
        for (std::uint32_t j = 0; j < original.GetWindowCount(); ++j) {
            ASSERT_EQ(reread.GetLeft(j), original.GetLeft(j)) << s << " " << j;
            ASSERT_EQ(reread.GetRight(j), original.GetRight(j)) << s << " " << j;
            for (std::int32_t k = original.GetLeft(j); k <= original.GetRight(j); ++k) {
                EXPECT_EQ(reread.GetCoefficient(j, k), original.GetCoefficient(j, k))
                    << s << " " << j << " " << k;
            }
        }
    }
    for (const char* phoneme : {"a", "i", "e", "u"}) {
        EXPECT_EQ(MeanOf(copy.GetStream(0).GetModel(), phoneme),
                  MeanOf(voice.GetStream(0).GetModel(), phoneme));
        EXPECT_EQ(MeanOf(copy.GetDuration().GetDurationModel(), phoneme),
                  MeanOf(voice.GetDuration().GetDurationModel(), phoneme));
    }
    // A single-leaf tree survives the stored form.
    voicegen::VoiceWriter leaf;
    leaf.SetBasics(16000, 80, 5, {"mgc"});
    voicegen::StreamDesc mgc;
    mgc.name = "mgc";
    mgc.model.tree_text = "{*}[2] mgc_s2_2\n";
    mgc.model.counts = {2};
    mgc.model.floats = {1.0f, 1.0f, 2.0f, 1.0f};
    leaf.AddStream(mgc);
    HmmVoice leaf_voice(&analyzer_);
    ASSERT_TRUE(LoadBlock(leaf.Build(false), leaf_voice));
    MemoryStream leaf_stored;
    leaf_voice.ToStream(leaf_stored);
    leaf_stored.Seek(0, FROM_BEGIN);
    HmmVoice leaf_copy(&analyzer_);
    leaf_copy.FromStream(leaf_stored);
    EXPECT_EQ(MeanOf(leaf_copy.GetStream(0).GetModel(), "a"), 2.0f);
}

TEST_F(HmmVoiceTest, StoredFormOfVersionOneReadsWithOrWithoutWindows) {
    HmmVoice voice(&analyzer_);
    ASSERT_TRUE(LoadBlock(StandardVoice().Build(false), voice));
    MemoryStream stored;
    voice.ToStream(stored);
    std::vector<uint8_t> bytes = stored.GetBuffer();
    // Header: its length (8), then the version of the form.
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24, 2);

    // The first form: the same bytes without each stream's windows.
    std::vector<uint8_t> first = bytes;
    first[4] = 1;
    size_t from = 12;
    for (std::uint64_t s = 0; s < voice.GetStreamCount(); ++s) {
        MlpgWindow window = voice.GetStream(s).GetWindow();
        MemoryStream window_bytes;
        window.ToStream(window_bytes);
        const std::vector<uint8_t>& w = window_bytes.GetBuffer();
        const auto at =
            std::search(first.begin() + static_cast<std::ptrdiff_t>(from), first.end(), w.begin(), w.end());
        ASSERT_NE(at, first.end()) << s;
        from = static_cast<size_t>(at - first.begin());
        first.erase(at, at + static_cast<std::ptrdiff_t>(w.size()));
    }
    auto read = [&](const std::vector<uint8_t>& form) {
        MemoryStream stream;
        stream.Write(form.data(), form.size());
        stream.Seek(0, FROM_BEGIN);
        auto copy = std::make_unique<HmmVoice>(&analyzer_);
        copy->FromStream(stream);
        return copy;
    };
    const auto old = read(first);
    ASSERT_EQ(old->GetStreamCount(), 2u);
    EXPECT_EQ(old->GetNumStates(), 5u);
    EXPECT_EQ(old->GetStream(0).GetWindowCount(), 3u);
    EXPECT_EQ(old->GetStream(0).GetWindow().GetWindowCount(), 0u);  // the first form had none
    EXPECT_EQ(MeanOf(old->GetStream(1).GetModel(), "a"), MeanOf(voice.GetStream(1).GetModel(), "a"));
    EXPECT_EQ(read(bytes)->GetStream(0).GetWindow().GetWindowCount(), 3u);

    // Version 1 as the release that kept the windows wrote it: the same
    // number, the windows there. Read with them, not taken for the first form.
    std::vector<uint8_t> kept = bytes;
    kept[4] = 1;
    const auto release = read(kept);
    ASSERT_EQ(release->GetStreamCount(), 2u);
    EXPECT_EQ(release->GetStream(0).GetWindow().GetWindowCount(), 3u);
    EXPECT_EQ(MeanOf(release->GetStream(1).GetModel(), "a"), MeanOf(voice.GetStream(1).GetModel(), "a"));
    // Which of the two it is can be told only by reading twice.
    struct OneWayStream : IInputStream {
        const std::vector<uint8_t>& bytes;
        size_t at = 0;
        explicit OneWayStream(const std::vector<uint8_t>& b) : bytes(b) {}
        std::uint64_t Read(void* buffer, std::uint64_t size) override {
            const size_t n = std::min<size_t>(static_cast<size_t>(size), bytes.size() - at);
            if (n != 0) std::memcpy(buffer, bytes.data() + at, n);
            at += n;
            return n;
        }
    };
    for (const std::vector<uint8_t>* form : {&first, &kept}) {
        OneWayStream one_way(*form);
        HmmVoice copy(&analyzer_);
        EXPECT_EQ(testing::ErrorOf<StreamException>([&] { copy.FromStream(one_way); }),
                  "HmmVoice::FromStream() Version 1 of the stored form is read only from a stream that can "
                  "seek back: it may hold windows or not.");
    }
    OneWayStream current(bytes);
    HmmVoice from_one_way(&analyzer_);
    from_one_way.FromStream(current);
    EXPECT_EQ(from_one_way.GetStreamCount(), 2u);

    // A version this code does not know is refused.
    std::vector<uint8_t> later = bytes;
    later[4] = 3;
    EXPECT_EQ(testing::ErrorOf<StreamException>([&] { read(later); }),
              "HmmVoice::FromStream() Unknown version of the stored form.");
}

TEST_F(HmmVoiceTest, DamagedStoredVoiceIsRefused) {
    HmmVoice voice(&analyzer_);
    ASSERT_TRUE(LoadBlock(StandardVoice().Build(false), voice));
    MemoryStream stored;
    voice.ToStream(stored);
    const std::vector<uint8_t> bytes = stored.GetBuffer();
    // Every truncation fails with a stream error; none may crash.
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        MemoryStream shorter;
        if (cut) shorter.Write(bytes.data(), cut);
        shorter.Seek(0, FROM_BEGIN);
        HmmVoice copy(&analyzer_);
        EXPECT_ANY_THROW(copy.FromStream(shorter)) << cut;
    }
    // Flipping bytes must never crash: each read either fails or succeeds.
    for (size_t at = 0; at < bytes.size(); at += 3) {
        std::vector<uint8_t> damaged = bytes;
        damaged[at] ^= 0xA5;
        MemoryStream stream;
        stream.Write(damaged.data(), damaged.size());
        stream.Seek(0, FROM_BEGIN);
        HmmVoice copy(&analyzer_);
        try {
            copy.FromStream(stream);
        } catch (const std::exception&) {
        }
    }
}

TEST_F(HmmVoiceTest, RandomDamageToABlockNeverCrashes) {
    // Each damaged block either loads, fails or throws a stream error; under
    // the sanitizers this also proves that no read leaves the block.
    for (const bool enciphered : {false, true}) {
        const std::string block = StandardVoice().Build(enciphered);
        std::mt19937 random(enciphered ? 2 : 1);
        for (int round = 0; round < 1500; ++round) {
            std::string damaged = block;
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int c = 0; c < changes && !damaged.empty(); ++c) {
                const size_t at = random() % damaged.size();
                switch (random() % 4) {
                    case 0:
                        damaged[at] = static_cast<char>(random());
                        break;
                    case 1:
                        damaged[at] = "0123456789-:[],{}\n"[random() % 18];
                        break;
                    case 2:
                        damaged.erase(at, 1 + random() % 8);
                        break;
                    default:
                        damaged.resize(at + 1);
                        break;
                }
            }
            HmmVoice voice(&analyzer_);
            try {
                LoadBlock(damaged, voice);
            } catch (const StreamException&) {
            }
        }
    }
}

TEST(HmmTreeTest, TrailingNumberRule) {
    EXPECT_EQ(TrailingNumber("mgc_s2_12"), 12u);
    EXPECT_EQ(TrailingNumber("12"), 0u);
    EXPECT_EQ(TrailingNumber("leaf"), 0u);
    EXPECT_EQ(TrailingNumber(""), 0u);
    EXPECT_EQ(TrailingNumber("x99999999999999999999"), 0u);
}

TEST(HmmVoiceSetTest, PackagesLoadInOrderAndStopAtABadVoice) {
    LabelAnalyzer analyzer;
    analyzer.SetFormat(testing::kTestFormat);
    HmmVoiceSet set;
    MemoryStream empty = StreamOf(voicegen::BuildPackage({}));
    EXPECT_TRUE(set.Load(&analyzer, empty));
    EXPECT_EQ(set.GetCount(), 0u);
    try {
        set.GetVoice(0);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "SymthVoiceSet::GetVoice() Voice index is out of range.");
    }
    voicegen::VoiceWriter second = StandardVoice();
    second.SetGlobal("SAMPLING_FREQUENCY", "22050");
    MemoryStream two = StreamOf(voicegen::BuildPackage({StandardVoice().Build(false), second.Build(true)}));
    ASSERT_TRUE(set.Load(&analyzer, two));
    ASSERT_EQ(set.GetCount(), 2u);
    EXPECT_EQ(set.GetVoice(1).GetGlobalOptions().sampling_frequency, 22050u);
    voicegen::VoiceWriter bad = StandardVoice();
    bad.SetGlobal("COLOR", "red");
    MemoryStream with_bad =
        StreamOf(voicegen::BuildPackage({StandardVoice().Build(false), bad.Build(false)}));
    EXPECT_FALSE(set.Load(&analyzer, with_bad));
    EXPECT_EQ(set.GetCount(), 1u);
    // A block size beyond the package.
    std::string cut = voicegen::BuildPackage({StandardVoice().Build(false)});
    cut.resize(cut.size() - 10);
    MemoryStream truncated = StreamOf(cut);
    EXPECT_FALSE(set.Load(&analyzer, truncated));
    MemoryStream nothing = StreamOf("");
    EXPECT_THROW(set.Load(&analyzer, nothing), StreamException);
}

TEST(VoiceKindHeaderTest, KindSelectsTheLabelFormat) {
    struct Case {
        uint8_t kind;
        QzResult status;
        const char* name;
    };
    for (const Case c :
         {Case{0, 0, "SINGER"}, Case{1, 0, "TALKER"}, Case{2, 0, "TALKER_ja_JP"}, Case{3, 2, ""}}) {
        LabelAnalyzer analyzer;
        std::string name;
        MemoryStream stream = StreamOf(voicegen::VoiceKindHeader(c.kind));
        EXPECT_EQ(ReadVoiceKindHeader(stream, name, analyzer).GetValue(), c.status);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(analyzer.GetFieldCount() > 0, c.status == 0);
    }
    LabelAnalyzer analyzer;
    std::string name;
    MemoryStream shortened = StreamOf(voicegen::VoiceKindHeader(1).substr(0, 6));
    EXPECT_EQ(ReadVoiceKindHeader(shortened, name, analyzer).GetValue(), 2);
}

}  // namespace
}  // namespace orvane2
