#include "engine/frontend/mandarin/mandarin_text_analyzer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/foundation/exceptions.h"
#include "engine/foundation/memory_stream.h"
#include "engine/frontend/toolkit/string_id_tree.h"
#include "engine/frontend/toolkit/wfst_network.h"
#include "engine/label/language_analyzer_registry.h"
#include "tests/engine/frontend/mandarin/support/text_builder.h"
#include "tests/engine/frontend/mandarin/support/tiny_zh.h"
#include "tests/support/failing_sink.h"
#include "tools/zhgen/zh_directory_writer.h"

namespace orvane2 {
namespace {

namespace fs = std::filesystem;
using Level = StructuredText::PhraseLevel;

std::string Root(const std::string& name) {
    return (fs::path(SORVEL_TEST_OUTPUT_DIR) / "mandarin" / name).string();
}

// A fresh copy of the tiny directory under its own root.
std::string WriteTiny(const std::string& name, const std::string& extra = "") {
    const std::string root = Root(name);
    fs::remove_all(root);
    zhgen::WriteDirectory(zhgen::BuildDirectory(std::string(test::kTinyZhDescription) + extra), root);
    return root;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::vector<std::string> Phonemes(const StructuredText::Word& word) {
    std::vector<std::string> names;
    for (const auto& syllable : word.GetSyllables()) {
        for (const auto& phoneme : syllable.GetPhonemes()) {
            names.push_back(phoneme.GetName() + "/" + phoneme.GetClass());
        }
    }
    return names;
}

std::vector<std::string> Tones(const StructuredText::Word& word) {
    std::vector<std::string> tones;
    for (const auto& syllable : word.GetSyllables()) {
        tones.push_back(syllable.GetAttribute("_lang_dependent_flag"));
    }
    return tones;
}

bool AnalyzeText(MandarinTextAnalyzer& analyzer, StructuredText& text, const std::string& input) {
    text.Clear();
    text.GetDataManager().InsertWord(0, input, false, false);
    return analyzer.Analyze(text, nullptr);
}

TEST(MandarinTextAnalyzer, SentenceBecomesWordsSyllablesPhonemesAndPhrases) {
    MandarinTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(WriteTiny("sentence")));
    StructuredText text;
    ASSERT_TRUE(AnalyzeText(analyzer, text, "你好，中文吗？"));
    const auto& data = text.GetDataManager();

    EXPECT_EQ(test::WordTexts(data), (std::vector<std::string>{"你好", "，", "中文", "吗", "?"}));
    EXPECT_EQ(test::WordMarks(data), (std::vector<bool>{false, true, false, false, true}));
    EXPECT_EQ(data.GetWord(0)->GetAttribute("pronunciation"), "ni3hao3");
    EXPECT_EQ(Tones(*data.GetWord(0)), (std::vector<std::string>{"3", "3"}));
    EXPECT_EQ(Phonemes(*data.GetWord(0)), (std::vector<std::string>{"n/c", "i/v", "h/c", "ao/v"}));
    EXPECT_EQ(data.GetWord(0)->GetAttribute("phoneme"), "n,i|h,ao");
    EXPECT_EQ(data.GetWord(2)->GetAttribute("pronunciation"), "zhong1wen2");
    EXPECT_EQ(data.GetWord(3)->GetAttribute("pronunciation"), "ma5");
    EXPECT_EQ(Tones(*data.GetWord(3)), (std::vector<std::string>{"5"}));
    EXPECT_TRUE(data.GetWord(3)->IsFixed());  // cut off by the dictionary

    EXPECT_EQ(data.GetWord(0)->GetAttribute("_word_class"), "l");
    EXPECT_EQ(data.GetWord(2)->GetAttribute("_word_class"), "n");
    EXPECT_FALSE(data.GetWord(1)->HasAttribute("_word_class"));
    EXPECT_EQ(data.GetWord(1)->GetAttribute("pronunciation"), "");

    ASSERT_EQ(data.GetNumberOfAcousticPhrases(), 2u);
    EXPECT_EQ(test::AcousticEnds(data), (std::vector<bool>{false, true, false, false, true}));
    EXPECT_EQ(data.GetAcousticPhrase(0)->GetAttribute("_lang_dependent_attr1"), "0");
    EXPECT_EQ(data.GetAcousticPhrase(1)->GetAttribute("_lang_dependent_attr1"), "1");
}

TEST(MandarinTextAnalyzer, NumbersYearsAndPercentagesAreReadOut) {
    MandarinTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(WriteTiny("numbers")));
    struct Case {
        const char* input;
        std::vector<std::string> words;
        std::vector<std::string> pronunciations;
    };
    const Case cases[] = {
        {"12", {"十", "二"}, {"shi2", "er4"}},
        {"8%", {"百分之", "八"}, {"bai3fen1zhi1", "ba1"}},
        {"2010年", {"二", "〇", "一", "〇", "年"}, {"er4", "ling2", "yi1", "ling2", ""}},
        {"18号", {"一", "八", "号"}, {"yi1", "ba1", "hao4"}},
        {"你们好", {"你好"}, {"ni3hao3"}},
    };
    for (const Case& c : cases) {
        StructuredText text;
        ASSERT_TRUE(AnalyzeText(analyzer, text, c.input)) << c.input;
        const auto& data = text.GetDataManager();
        EXPECT_EQ(test::WordTexts(data), c.words) << c.input;
        std::vector<std::string> pronunciations;
        for (std::uint64_t i = 0; i < data.GetNumberOfWords(); ++i) {
            pronunciations.push_back(data.GetWord(i)->GetAttribute("pronunciation"));
        }
        EXPECT_EQ(pronunciations, c.pronunciations) << c.input;
    }
}

TEST(MandarinTextAnalyzer, SyllableMissingFromTableIsTaggedByTheModels) {
    MandarinTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(WriteTiny("crf")));
    StructuredText text;
    ASSERT_TRUE(AnalyzeText(analyzer, text, "八"));
    EXPECT_EQ(Phonemes(*text.GetDataManager().GetWord(0)), (std::vector<std::string>{"b/c", "a/v"}));
}

TEST(MandarinTextAnalyzer, GivenPronunciationIsKeptAndNotLookedUp) {
    MandarinTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(WriteTiny("given")));
    StructuredText text;
    auto& data = text.GetDataManager();
    data.InsertWord(0, "中文", false, true);
    data.GetWord(0)->SetAttribute("pronunciation", "ni3 ma5");
    ASSERT_TRUE(analyzer.Analyze(text, nullptr));
    EXPECT_EQ(test::WordTexts(data), (std::vector<std::string>{"中文"}));
    EXPECT_EQ(Phonemes(*data.GetWord(0)), (std::vector<std::string>{"n/c", "i/v", "m/c", "a/v"}));

    // An unconvertible pronunciation is dropped and the dictionary decides.
    text.Clear();
    data.InsertWord(0, "中文", false, true);
    data.GetWord(0)->SetAttribute("pronunciation", "qqq1");
    ASSERT_TRUE(analyzer.Analyze(text, nullptr));
    EXPECT_EQ(data.GetWord(0)->GetAttribute("pronunciation"), "zhong1wen2");
}

TEST(MandarinTextAnalyzer, ExplicitWordIsNotCutByTheDictionary) {
    MandarinTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(WriteTiny("explicit")));
    StructuredText text;
    auto& data = text.GetDataManager();
    data.InsertWord(0, "中文吗", false, true);
    ASSERT_TRUE(analyzer.Analyze(text, nullptr));
    EXPECT_EQ(test::WordTexts(data), (std::vector<std::string>{"中文吗"}));
    EXPECT_EQ(data.GetWord(0)->GetAttribute("pronunciation"), "zhong1wen2ma5");
    EXPECT_EQ(data.GetWord(0)->GetSyllables().size(), 3u);
}

TEST(MandarinTextAnalyzer, EmptyTextOrUnreadableNumberFails) {
    MandarinTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(WriteTiny("empty")));
    StructuredText text;
    auto& data = text.GetDataManager();
    data.InsertWord(0, "", false, false);
    data.InsertWord(1, "", false, false);
    EXPECT_FALSE(analyzer.Analyze(text, nullptr));
    EXPECT_EQ(data.GetNumberOfWords(), 2u);

    // The number network has no reading for a lone zero.
    EXPECT_FALSE(AnalyzeText(analyzer, text, "0"));
}

TEST(MandarinTextAnalyzer, VersionsOfTheCompiledDictionary) {
    const std::string root = WriteTiny("versions");
    const std::string path = root + "/zh_CN/dict.bin";
    const std::string good = ReadFile(path);
    struct Case {
        std::string bytes;
        bool loads;
        const char* message;
    };
    const Case cases[] = {
        {std::string("\x02\x00", 2) + good.substr(2), false,
         "MandarinTextAnalyzer::LoadCompiledDictFromStream() Major version is different."},
        {good.substr(0, 2) + std::string("\x01\x00", 2) + good.substr(4), true, nullptr},
        {good.substr(0, 3), false, "cannot read from IInputStream"},
    };
    for (const Case& c : cases) {
        MemoryStream stream;
        stream.Write(c.bytes.data(), c.bytes.size());
        stream.Seek(0, FROM_BEGIN);
        MandarinTextAnalyzer analyzer;
        if (c.message != nullptr) {
            try {
                analyzer.LoadCompiledDictFromStream(stream);
                ADD_FAILURE() << "no exception for " << c.message;
            } catch (const StreamException& e) {
                EXPECT_STREQ(e.what(), c.message);
            }
        } else {
            EXPECT_NO_THROW(analyzer.LoadCompiledDictFromStream(stream));
        }
        WriteFile(path, c.bytes);
        MandarinTextAnalyzer loader;
        EXPECT_EQ(loader.Load(root), c.loads);
        if (!c.loads) {
            EXPECT_TRUE(loader.GetCharacterSymbols().IsEmpty());
            EXPECT_EQ(loader.GetDictionaryNetwork().GetStateCount(), 0u);
        }
    }
}

TEST(MandarinTextAnalyzer, EveryTruncationOfTheDictionaryFailsCleanly) {
    const std::string root = WriteTiny("truncated");
    const std::string path = root + "/zh_CN/dict.bin";
    const std::string good = ReadFile(path);
    for (std::size_t size = 0; size < good.size(); size += 1 + size / 16) {
        WriteFile(path, good.substr(0, size));
        MandarinTextAnalyzer analyzer;
        EXPECT_FALSE(analyzer.Load(root)) << size;
    }
}

TEST(MandarinTextAnalyzer, DamagedDictionaryBytesNeverCrashLoadOrAnalysis) {
    const std::string root = WriteTiny("damaged");
    const std::string path = root + "/zh_CN/dict.bin";
    const std::string good = ReadFile(path);
    for (std::size_t at = 4; at < good.size(); at += 5) {
        for (unsigned char value : {0x00, 0xFF, 0x7F}) {
            std::string bytes = good;
            bytes[at] = static_cast<char>(value);
            WriteFile(path, bytes);
            MandarinTextAnalyzer analyzer;
            if (!analyzer.Load(root)) continue;
            StructuredText text;
            text.GetDataManager().InsertWord(0, "你好，中文12吗？", false, false);
            try {
                analyzer.Analyze(text, nullptr);
            } catch (const std::exception&) {
                // A refusal is fine; a crash is not.
            }
        }
    }
}

TEST(MandarinTextAnalyzer, MissingFinalModelFailsButKeepsTheDictionary) {
    const std::string root = WriteTiny("nofinal");
    fs::remove(root + "/zh_CN/final.bin");
    MandarinTextAnalyzer analyzer;
    EXPECT_FALSE(analyzer.Load(root));
    EXPECT_FALSE(analyzer.GetCharacterSymbols().IsEmpty());
    EXPECT_GT(analyzer.GetDictionaryNetwork().GetStateCount(), 0u);
}

TEST(MandarinTextAnalyzer, SaveThenLoadGivesTheSameDictionary) {
    const std::string root = WriteTiny("save");
    MandarinTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(root));
    const std::string before = ReadFile(root + "/zh_CN/dict.bin");
    ASSERT_TRUE(analyzer.SaveCompiledDict(root));
    EXPECT_EQ(ReadFile(root + "/zh_CN/dict.bin"), before);
    EXPECT_FALSE(fs::exists(root + "/zh_CN/dict.bin.tmp"));
    MandarinTextAnalyzer again;
    ASSERT_TRUE(again.Load(root));
    EXPECT_EQ(again.GetConfiguration().GetEntries(), analyzer.GetConfiguration().GetEntries());
    EXPECT_EQ(again.GetPhraseTypes().size(), 2u);
    EXPECT_EQ(again.GetPauseMarkList().size(), 2u);

    EXPECT_FALSE(analyzer.SaveCompiledDict(Root("no-such-folder")));
}

TEST(MandarinTextAnalyzer, ASaveFailingPartWayLeavesTheEarlierDictionary) {
    const std::string root = WriteTiny("failed-save");
    MandarinTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(root));
    const std::string before = ReadFile(root + "/zh_CN/dict.bin");
    const std::vector<std::string> names = [&] {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(root + "/zh_CN"))
            n.push_back(e.path().filename().string());
        std::sort(n.begin(), n.end());
        return n;
    }();
    for (const std::size_t budget : {std::size_t{0}, before.size() / 2, before.size() - 1}) {
        sorvel_test::FailingSink full(budget);
        EXPECT_FALSE(analyzer.SaveCompiledDict(root)) << budget;
        EXPECT_EQ(ReadFile(root + "/zh_CN/dict.bin"), before) << budget;
        std::vector<std::string> now;
        for (const auto& e : fs::directory_iterator(root + "/zh_CN"))
            now.push_back(e.path().filename().string());
        std::sort(now.begin(), now.end());
        EXPECT_EQ(now, names) << budget;
    }
}

TEST(MandarinTextAnalyzer, UserDictionaryWordsWinAndAreSaved) {
    const std::string root = WriteTiny("user", "config TABLE_FROM_PRIORITY_TO_COST 5:-1000\n");
    const std::string user = root + "/user.txt";
    WriteFile(user, "中文吗 [zhong4wen4ma1] PRIORITY=5,POS=u\n");
    MandarinTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(root, user));
    StructuredText text;
    ASSERT_TRUE(AnalyzeText(analyzer, text, "中文吗"));
    const auto& data = text.GetDataManager();
    EXPECT_EQ(test::WordTexts(data), (std::vector<std::string>{"中文吗"}));
    EXPECT_EQ(data.GetWord(0)->GetAttribute("pronunciation"), "zhong4wen4ma1");
    EXPECT_EQ(data.GetWord(0)->GetAttribute("_word_class"), "u");

    // The enlarged network is what gets saved, and it reads back.
    ASSERT_TRUE(analyzer.SaveCompiledDict(root));
    MandarinTextAnalyzer reloaded;
    ASSERT_TRUE(reloaded.Load(root));
    ASSERT_TRUE(AnalyzeText(reloaded, text, "中文吗"));
    EXPECT_EQ(text.GetDataManager().GetWord(0)->GetAttribute("pronunciation"), "zhong4wen4ma1");
    WriteTiny("user", "config TABLE_FROM_PRIORITY_TO_COST 5:-1000\n");

    // A bad user dictionary fails the load but leaves the network usable.
    WriteFile(user, "中文吗 [zhongwen]\n");
    MandarinTextAnalyzer refused;
    EXPECT_FALSE(refused.Load(root, user));
    EXPECT_TRUE(AnalyzeText(refused, text, "中文吗"));
    EXPECT_EQ(text.GetDataManager().GetWord(0)->GetAttribute("pronunciation"), "zhong1wen2");
}

TEST(MandarinTextAnalyzer, DictionarySearchStartsAtTheLoadedNetworksLastState) {
    const std::string root = WriteTiny("search-start", "config TABLE_FROM_PRIORITY_TO_COST 5:-1000\n");
    MandarinTextAnalyzer plain;
    ASSERT_TRUE(plain.Load(root));
    const WfstNetwork& network = plain.GetDictionaryNetwork();
    const std::uint64_t states = network.GetStateCount();
    ASSERT_GT(states, 2u);
    // The search starts at the last state, which reads the begin symbol;
    // state 0 is not a start (the final state, without arcs).
    const WfstArcList start = network.GetArcs(states - 1);
    bool reads_begin = false;
    for (std::uint64_t i = 0; i < start.GetSize(); ++i)
        reads_begin = reads_begin || start[i].GetInput() == plain.GetCharacterSymbols().GetId("<s>");
    EXPECT_TRUE(reads_begin);
    EXPECT_TRUE(network.GetArcs(0).IsEmpty());
    StructuredText text;
    ASSERT_TRUE(AnalyzeText(plain, text, "中文"));
    EXPECT_EQ(text.GetDataManager().GetWord(0)->GetAttribute("pronunciation"), "zhong1wen2");

    // User words add states after the word start, and begin there as well.
    const std::string user = root + "/user.txt";
    WriteFile(user, "吗中 [ma1zhong1] PRIORITY=5\n");
    MandarinTextAnalyzer merged;
    ASSERT_TRUE(merged.Load(root, user));
    EXPECT_GT(merged.GetDictionaryNetwork().GetStateCount(), states);
    for (const auto& [input, pronunciation] :
         {std::pair<std::string, std::string>{"中文", "zhong1wen2"}, {"吗中", "ma1zhong1"}}) {
        ASSERT_TRUE(AnalyzeText(merged, text, input)) << input;
        EXPECT_EQ(text.GetDataManager().GetWord(0)->GetAttribute("pronunciation"), pronunciation) << input;
    }
}

TEST(MandarinTextAnalyzer, GivenPhonemesDecidePausesInsteadOfMarks) {
    MandarinTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(WriteTiny("given-phonemes")));
    StructuredText text;
    auto& data = text.GetDataManager();
    data.InsertWord(0, "你好中文，吗", false, false);
    // A pause after 你好 and none at the comma.
    const std::vector<std::string> given = {"sil", "n", "i",  "h", "ao", "pau", "zh",
                                            "ong", "w", "en", "m", "a",  "sil"};
    ASSERT_TRUE(analyzer.Analyze(text, &given));
    EXPECT_EQ(test::WordTexts(data), (std::vector<std::string>{"你好", "中文", "，", "吗"}));
    EXPECT_EQ(test::AcousticEnds(data), (std::vector<bool>{true, false, false, true}));

    // Phonemes that cannot be aligned fail the analysis.
    text.Clear();
    data.InsertWord(0, "你好", false, false);
    const std::vector<std::string> broken = {"n", "pau", "i"};
    EXPECT_FALSE(analyzer.Analyze(text, &broken));

    // A text without syllables has nothing to align: it goes on with an
    // empty result, whatever the phonemes.
    for (const std::vector<std::string>& phonemes :
         {std::vector<std::string>{"sil"}, std::vector<std::string>{"n", "pau", "i"}}) {
        text.Clear();
        data.InsertWord(0, "，", false, false);
        EXPECT_TRUE(analyzer.Analyze(text, &phonemes)) << phonemes.size();
        EXPECT_EQ(test::WordTexts(data), (std::vector<std::string>{"，"}));
    }
}

TEST(MandarinTextAnalyzer, CostTableIsReadOnlyForAUserDictionary) {
    const std::string root = WriteTiny("costs", "config TABLE_FROM_PRIORITY_TO_COST 1:2:3\n");
    MandarinTextAnalyzer analyzer;
    EXPECT_TRUE(analyzer.Load(root, ""));
    const std::string user = root + "/user.txt";
    WriteFile(user, "中文吗 [zhong4wen4ma1]\n");
    EXPECT_FALSE(analyzer.Load(root, user));
    EXPECT_FALSE(analyzer.Load(root, root + "/missing.txt"));
}

TEST(MandarinTextAnalyzer, RegistersForItsLocale) {
    LanguageAnalyzerRegistry registry;
    RegisterMandarinTextAnalyzer(registry);
    auto binding = registry.Find("zh_CN");
    ASSERT_TRUE(binding.has_value());
    auto analyzer = binding->create();
    ASSERT_NE(dynamic_cast<MandarinTextAnalyzer*>(analyzer.get()), nullptr);
    EXPECT_TRUE(binding->load(*analyzer, WriteTiny("registry"), ""));
    EXPECT_FALSE(binding->configure);
}

}  // namespace
}  // namespace orvane2
