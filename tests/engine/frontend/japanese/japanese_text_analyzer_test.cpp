#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/api/built_in_front_ends.h"
#include "engine/frontend/japanese/japanese_text_analyzer.h"
#include "engine/label/japanese_talker_label_data.h"
#include "engine/label/label_writer.h"
#include "engine/label/language_analyzer_registry.h"
#include "engine/label/structured_text.h"
#include "tests/engine/label/support/written_labels.h"
#include "tests/engine/frontend/japanese/japanese_words_text.h"
#include "tests/support/log_capture.h"
#include "tools/hlgen/default_hl_model.h"
#include "tools/jagen/ja_language_writer.h"

namespace orvane2 {
namespace {

namespace fs = std::filesystem;

std::string Root(const std::string& name) {
    return (fs::path(SORVEL_TEST_OUTPUT_DIR) / "japanese" / name).string();
}

std::string Written(const std::string& name, const jagen::JaFixture& fixture = jagen::JaFixture()) {
    const std::string root = Root(name);
    EXPECT_TRUE(jagen::WriteJaLanguage(root, fixture));
    return root;
}

void Put(StructuredText& text, std::initializer_list<const char*> words) {
    for (const char* w : words) {
        text.GetDataManager().InsertWord(text.GetDataManager().GetNumberOfWords(), w, false, false);
    }
}

using testing_ja::Words;

// The text and pronunciation of every spoken word.
std::string SpokenWords(const StructuredText& text) {
    const auto& dm = text.GetDataManager();
    std::string out;
    for (std::uint64_t w = 0; w < dm.GetNumberOfWords(); ++w) {
        const auto& word = *dm.GetWord(w);
        if (!word.IsMark()) out += word.GetText() + "/" + word.GetAttribute("pronunciation") + " ";
    }
    return out;
}

std::string Phrases(const StructuredText& text, StructuredText::PhraseLevel level) {
    const auto& dm = text.GetDataManager();
    std::string out;
    for (std::uint64_t w = 0; w < dm.GetNumberOfWords(); ++w) {
        out += dm.GetWord(w)->GetText();
        if (dm.IsEndOfPhrase(w, level) && w + 1 < dm.GetNumberOfWords()) out += "|";
    }
    return out;
}

TEST(JapaneseTextAnalyzer, SentenceBecomesWordsAccentPhrasesAndPhonemes) {
    JapaneseTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(Written("sentence")));
    StructuredText text;
    Put(text, {"猫がいる。"});
    ASSERT_TRUE(analyzer.Analyze(text, nullptr));
    EXPECT_EQ(Words(text), "猫/ネコ/n,e|k,o が/ガ/g,a いる/イル/i|r,u 。//");
    EXPECT_EQ(Phrases(text, StructuredText::PhraseLevel::kLinguistic), "猫が|いる。");
    const auto& dm = text.GetDataManager();
    const auto& neko = *dm.GetWord(0);
    EXPECT_EQ(neko.GetAttribute("pos"), "名詞");
    EXPECT_EQ(neko.GetAttribute("_read"), "ネコ");
    EXPECT_EQ(neko.GetAttribute("_word_class"), "02");
    EXPECT_EQ(neko.GetAttribute("_accent"), "1");
    EXPECT_EQ(neko.GetAttribute("_is_core"), "1");
    EXPECT_EQ(neko.GetAttribute("_language"), "ja_JP");
    EXPECT_EQ(neko.GetAttribute("hl"), "hl");
    EXPECT_EQ(dm.GetWord(1)->GetAttribute("hl"), "l");
    EXPECT_EQ(dm.GetWord(2)->GetAttribute("hl"), "lh");
    EXPECT_EQ(dm.GetWord(2)->GetAttribute("_lang_dependent_attr1"), "5");
    EXPECT_EQ(dm.GetWord(2)->GetAttribute("_lang_dependent_attr2"), "2");
    EXPECT_EQ(dm.GetWord(2)->GetAttribute("begin_byte_index"), "6");
    EXPECT_TRUE(dm.GetWord(3)->IsMark());
    EXPECT_EQ(dm.GetLinguisticPhrase(0)->GetAttribute("_lang_dependent_attr1"), "1");
}

TEST(JapaneseTextAnalyzer, ShortPauseSplitsBreathGroupsAndQuestionsAreMarked) {
    JapaneseTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(Written("pause")));
    StructuredText text;
    Put(text, {"私は、猫です？"});
    ASSERT_TRUE(analyzer.Analyze(text, nullptr));
    EXPECT_EQ(Phrases(text, StructuredText::PhraseLevel::kAcoustic), "私は、|猫です？");
    const auto& dm = text.GetDataManager();
    ASSERT_EQ(dm.GetNumberOfWords(), 6u);
    EXPECT_EQ(dm.GetWord(1)->GetAttribute("pronunciation"), "ワ");
    EXPECT_EQ(dm.GetWord(4)->GetAttribute("pronunciation"), "デス");  // voiced before a question
    EXPECT_EQ(dm.GetWord(5)->GetAttribute("is_question"), "1");
}

TEST(JapaneseTextAnalyzer, FixedWordsKeepTheirTextAndUserPronunciation) {
    JapaneseTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(Written("fixed")));
    StructuredText text;
    auto& dm = text.GetDataManager();
    dm.InsertWord(0, "猫が", false, true);
    dm.InsertWord(1, "いる", false, true)->SetAttribute("pronunciation", "いた");
    ASSERT_TRUE(analyzer.Analyze(text, nullptr));
    ASSERT_EQ(dm.GetNumberOfWords(), 2u);
    EXPECT_EQ(dm.GetWord(0)->GetText(), "猫が");
    EXPECT_EQ(dm.GetWord(0)->GetAttribute("pos"), "名詞");
    EXPECT_EQ(dm.GetWord(0)->GetAttribute("pos_group1"), "複合");
    EXPECT_EQ(dm.GetWord(0)->GetAttribute("pronunciation"), "ネコガ");
    EXPECT_EQ(dm.GetWord(1)->GetAttribute("pronunciation"), "イタ");
    EXPECT_EQ(dm.GetWord(1)->GetAttribute("phoneme"), "i|t,a");
}

TEST(JapaneseTextAnalyzer, AccentModelsDecidePhrasesAndAccents) {
    jagen::JaFixture fixture;
    fixture.apJoinPos = {"助詞", "動詞"};
    fixture.atLabel = "initial";
    JapaneseTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(Written("models", fixture)));
    StructuredText text;
    Put(text, {"東京にいる"});
    ASSERT_TRUE(analyzer.Analyze(text, nullptr));
    EXPECT_EQ(Phrases(text, StructuredText::PhraseLevel::kLinguistic), "東京にいる");
    EXPECT_EQ(text.GetDataManager().GetWord(0)->GetAttribute("_accent"), "1");
    EXPECT_EQ(text.GetDataManager().GetWord(0)->GetAttribute("hl"), "hlll");
}

TEST(JapaneseTextAnalyzer, LoadFailures) {
    JapaneseTextAnalyzer analyzer;
    EXPECT_FALSE(analyzer.Load(""));
    EXPECT_FALSE(analyzer.Load(Root("missing")));

    struct Case {
        const char* name;
        const char* key;
        const char* value;
    } cases[] = {
        {"four_fields", "NJD_POS_CONVERT_LIST", "名詞:*:*:NOUN"},
        {"six_fields", "NJD_POS_CONVERT_LIST", "名詞:*:*:*:NOUN:x"},
        {"bad_table", "LABEL_POS_TABLE", "NOUN"},
    };
    for (const Case& c : cases) {
        jagen::JaFixture fixture;
        fixture.settings[c.key] = c.value;
        EXPECT_FALSE(analyzer.Load(Written(c.name, fixture))) << c.name;
    }
    jagen::JaFixture truncated;
    truncated.rawDict = "\x05";
    EXPECT_FALSE(analyzer.Load(Written("truncated", truncated)));
    EXPECT_THROW(analyzer.SaveCompiledDict(Root("x")), std::logic_error);
}

TEST(JapaneseTextAnalyzer, RandomlyDamagedDictionariesNeverCrash) {
    const std::string root = Written("damaged_source");
    std::ifstream is(fs::path(root) / "ja_JP.UTF-8" / "dict.bin", std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(good.empty());
    unsigned seed = 12345;
    for (int round = 0; round < 30; ++round) {
        std::string bad = good;
        for (int k = 0; k < 4; ++k) {
            seed = seed * 1103515245u + 12345u;
            bad[(seed >> 8) % bad.size()] = static_cast<char>(seed >> 24);
        }
        seed = seed * 1103515245u + 12345u;
        if (round % 3 == 0) bad.resize((seed >> 8) % bad.size());
        jagen::JaFixture fixture;
        fixture.rawDict = bad;
        JapaneseTextAnalyzer analyzer;
        if (analyzer.Load(Written("damaged", fixture))) {
            StructuredText text;
            Put(text, {"猫がいる"});
            analyzer.Analyze(text, nullptr);
        }
    }
}

TEST(JapaneseTextAnalyzer, EmptyTextAndOnlySymbolsFail) {
    JapaneseTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(Written("empty")));
    StructuredText empty;
    EXPECT_FALSE(analyzer.Analyze(empty, nullptr));
    StructuredText symbols;
    Put(symbols, {"、。"});
    EXPECT_FALSE(analyzer.Analyze(symbols, nullptr));
}

TEST(JapaneseTextAnalyzer, AnUnspokenLongTextIsLoggedAsItsLengthAndFirstHundredCharacters) {
    JapaneseTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(Written("unspoken_long")));
    std::string input;
    for (int i = 0; i < 20000; ++i) input += "、";  // 60,000 bytes
    StructuredText symbols;
    Put(symbols, {input.c_str()});
    sorvel_test::CaptureLog();
    EXPECT_FALSE(analyzer.Analyze(symbols, nullptr));
    const std::string log = sorvel_test::TakeCapturedLog();
    EXPECT_NE(log.find("60000 bytes"), std::string::npos) << log.substr(0, 300);
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += "、";
    EXPECT_NE(log.find(hundred), std::string::npos);
    EXPECT_EQ(log.find(hundred + "、"), std::string::npos);
    EXPECT_LT(log.size(), 600u);
}

TEST(JapaneseTextAnalyzer, RegistersForJaJp) {
    // The registration the library ships with.
    LanguageAnalyzerRegistry registry;
    RegisterBuiltInFrontEnds(registry);
    auto binding = registry.Find("ja_JP");
    ASSERT_TRUE(binding.has_value());
    auto analyzer = binding->create();
    ASSERT_NE(analyzer, nullptr);
    EXPECT_TRUE(binding->load(*analyzer, Written("registry"), ""));
    StructuredText text;
    Put(text, {"猫"});
    EXPECT_TRUE(analyzer->Analyze(text, nullptr));
}

}  // namespace
}  // namespace orvane2

namespace orvane2 {
namespace {

// Field 2 of each label is the current phoneme; the list ends are silences.
TEST(JapaneseTextAnalyzer, AnalysedTextBecomesOneLabelPerPhoneme) {
    JapaneseTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(Written("labels")));
    StructuredText text;
    Put(text, {"私は、猫です。"});
    ASSERT_TRUE(analyzer.Analyze(text, nullptr));
    const AnalyzedLabel labels =
        testing::WrittenLabels<JapaneseTalkerLabelData, JapaneseTalkerLabelWriter>(text);
    std::vector<std::string> phonemes;
    for (std::uint64_t i = 0; i < labels.GetSize(); ++i) {
        const AnalyzedContext& c = labels.GetContext(i);
        ASSERT_GT(c.GetSize(), 2u);
        phonemes.push_back(c.GetField(2));
    }
    ASSERT_FALSE(phonemes.empty());
    std::string joined;
    for (const std::string& p : phonemes) joined += (joined.empty() ? "" : " ") + p;
    EXPECT_EQ(joined, "sil w a t a sh i w a pau n e k o d e s U sil");
}

}  // namespace
}  // namespace orvane2

namespace orvane2 {
namespace {

TEST(JapaneseTextAnalyzer, NumbersGainUnitWordsPointingAtTheirDigits) {
    JapaneseTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(Written("numbers")));
    StructuredText text;
    Put(text, {"123"});
    ASSERT_TRUE(analyzer.Analyze(text, nullptr));
    EXPECT_EQ(Words(text), "百/ヒャク/hy,a|k,u 二/ニ/n,i 十/ジュー/j,u|u 三/サン/s,a|N");
    const auto& dm = text.GetDataManager();
    EXPECT_EQ(Phrases(text, StructuredText::PhraseLevel::kLinguistic), "百二十三");
    EXPECT_EQ(dm.GetWord(0)->GetAttribute("begin_byte_index"), "0");
    EXPECT_EQ(dm.GetWord(3)->GetAttribute("end_byte_index"), "3");
}

}  // namespace
}  // namespace orvane2

namespace orvane2 {
namespace {

std::string UserDictionary(const std::string& name, const std::string& text) {
    const fs::path path = fs::path(Root(name)) / "user.txt";
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

TEST(JapaneseTextAnalyzer, UserWordsAreAnalysedWithTheirReadingAndAccent) {
    const std::string root = Written("user");
    JapaneseTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(root, UserDictionary("user", "犬 [イヌ] POS=名詞,POS_GROUP1=一般,ACCENT=2\n")));
    StructuredText text;
    Put(text, {"犬がいる"});
    ASSERT_TRUE(analyzer.Analyze(text, nullptr));
    const auto& dm = text.GetDataManager();
    ASSERT_EQ(dm.GetNumberOfWords(), 3u);
    EXPECT_EQ(dm.GetWord(0)->GetText(), "犬");
    EXPECT_EQ(dm.GetWord(0)->GetAttribute("pronunciation"), "イヌ");
    EXPECT_EQ(dm.GetWord(0)->GetAttribute("_accent"), "2");
}

TEST(JapaneseTextAnalyzer, UserDictionariesThatCannotBeCompletedFailTheLoad) {
    const std::string root = Written("user_bad");
    JapaneseTextAnalyzer analyzer;
    EXPECT_FALSE(analyzer.Load(root, UserDictionary("user_bad", "犬 [イヌ] POS=動詞\n")));
    EXPECT_FALSE(analyzer.Load(root, UserDictionary("user_bad", "犬 イヌ\n")));
    EXPECT_FALSE(analyzer.Load(root, Root("user_bad") + "/none.txt"));
    EXPECT_TRUE(analyzer.Load(root, UserDictionary("user_bad", ";;; header only\n")));
}

}  // namespace
}  // namespace orvane2

namespace orvane2 {
namespace {

TEST(JapaneseTextAnalyzer, GivenPhonemesBringTheSpeakersDevoicingAndPauses) {
    JapaneseTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(Written("given")));
    StructuredText text;
    Put(text, {"猫がいる"});
    const std::vector<std::string> given = {"sil", "n", "e", "k", "o", "g", "a", "pau", "i", "r", "U", "sil"};
    ASSERT_TRUE(analyzer.Analyze(text, &given));
    EXPECT_EQ(Words(text), "猫/ネコ/n,e|k,o が/ガ/g,a いる/イル/i|r,U");
    EXPECT_EQ(text.GetDataManager().GetWord(2)->GetSyllables().at(1).GetPhonemes().at(1).GetClass(), "v");
    EXPECT_EQ(Phrases(text, StructuredText::PhraseLevel::kAcoustic), "猫が|いる");
}

TEST(JapaneseTextAnalyzer, GivenPhonemesThatDoNotFitFail) {
    JapaneseTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(Written("given_bad")));
    StructuredText text;
    Put(text, {"猫"});
    const std::vector<std::string> given = {"sil", "n e", "sil"};
    EXPECT_FALSE(analyzer.Analyze(text, &given));
}

}  // namespace
}  // namespace orvane2

namespace orvane2 {
namespace {

TEST(JapaneseTextAnalyzer, AnUnspokenLoneClosureLosesItsSyllable) {
    JapaneseTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(Written("closure")));
    StructuredText text;
    auto& dm = text.GetDataManager();
    dm.InsertWord(0, "猫", false, true);
    dm.InsertWord(1, "っ", false, true)->SetAttribute("pronunciation", "ッ");
    const std::vector<std::string> given = {"sil", "n", "e", "k", "o", "sil"};
    ASSERT_TRUE(analyzer.Analyze(text, &given));
    ASSERT_EQ(dm.GetNumberOfWords(), 2u);
    EXPECT_EQ(dm.GetWord(0)->GetAttribute("phoneme"), "n,e|k,o");
    EXPECT_TRUE(dm.GetWord(1)->GetSyllables().empty());

    StructuredText spoken;
    spoken.GetDataManager().InsertWord(0, "猫", false, true);
    spoken.GetDataManager().InsertWord(1, "っ", false, true)->SetAttribute("pronunciation", "ッ");
    const std::vector<std::string> withClosure = {"sil", "n", "e", "k", "o", "cl", "sil"};
    ASSERT_TRUE(analyzer.Analyze(spoken, &withClosure));
    EXPECT_EQ(spoken.GetDataManager().GetWord(1)->GetAttribute("phoneme"), "cl");
}

}  // namespace
}  // namespace orvane2

namespace orvane2 {
namespace {

TEST(JapaneseTextAnalyzer, RandomTextNeverCrashes) {
    JapaneseTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(Written("random")));
    const std::vector<std::string> pieces = {"猫",
                                             "が",
                                             "いる",
                                             "１",
                                             "2",
                                             "、",
                                             "？",
                                             "ｶﾞ",
                                             "ﾟ",
                                             "\xE3",
                                             "\x80",
                                             "a",
                                             " ",
                                             "。",
                                             "日",
                                             "四月",
                                             "ー",
                                             "っ",
                                             "\xF0\x9F\x98\x80",
                                             "\t"};
    unsigned seed = 7;
    for (int round = 0; round < 200; ++round) {
        StructuredText text;
        const int words = 1 + round % 4;
        for (int w = 0; w < words; ++w) {
            std::string piece;
            for (int k = 0; k < 1 + round % 6; ++k) {
                seed = seed * 1103515245u + 12345u;
                piece += pieces[(seed >> 8) % pieces.size()];
            }
            seed = seed * 1103515245u + 12345u;
            auto* word = text.GetDataManager().InsertWord(text.GetDataManager().GetNumberOfWords(), piece,
                                                          false, (seed >> 9) % 2 == 0);
            if ((seed >> 10) % 3 == 0) word->SetAttribute("pronunciation", piece);
            if ((seed >> 11) % 4 == 0) word->SetAttribute("hl", "HLU");
            if ((seed >> 12) % 4 == 0) word->SetAttribute("chain", "1");
            if ((seed >> 13) % 4 == 0) word->SetAttribute("_accent", "3");
        }
        StructuredText padded;
        for (std::uint64_t w = 0; w < text.GetDataManager().GetNumberOfWords(); ++w) {
            const StructuredText::Word& word = *text.GetDataManager().GetWord(w);
            auto* copy = padded.GetDataManager().InsertWord(w, word.GetText(), false, word.IsFixed());
            for (const auto& [key, value] : word.GetAttributes()) copy->SetAttribute(key, value);
        }
        padded.GetDataManager().InsertWord(0, " ", false, false);
        padded.GetDataManager().InsertWord(padded.GetDataManager().GetNumberOfWords(), "　", false, false);
        const bool read = analyzer.Analyze(text, nullptr);
        // Blanks around a text are pauses: they change nothing that is spoken.
        ASSERT_EQ(analyzer.Analyze(padded, nullptr), read) << round;
        if (read) {
            EXPECT_EQ(SpokenWords(padded), SpokenWords(text)) << round;
        }
    }
}

TEST(JapaneseTextAnalyzer, AnEmptyDirectoryFailsTheLoadAndTheAnalyzerRefusesText) {
    JapaneseTextAnalyzer analyzer;
    EXPECT_FALSE(analyzer.Load(""));
    StructuredText text;
    Put(text, {"猫"});
    EXPECT_FALSE(analyzer.Analyze(text, nullptr));
}

TEST(JapaneseTextAnalyzer, ADamagedMorphologicalDictionaryLeavesThatStageEmpty) {
    jagen::JaFixture fixture;
    fixture.hlQuestions = hlgen::DefaultHlQuestions();
    const std::string root = Written("damaged_sys", fixture);
    const fs::path sys = fs::path(root) / "ja_JP.UTF-8" / "sys.dic";
    ASSERT_TRUE(fs::exists(sys));
    std::ofstream(sys, std::ios::binary | std::ios::trunc) << "not a dictionary";

    JapaneseTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(root));
    // The blocks after the morphological one still read from their place.
    ASSERT_NE(analyzer.GetHlAnalyzer(), nullptr);
    EXPECT_TRUE(analyzer.GetHlAnalyzer()->IsLoaded());
    StructuredText text;
    Put(text, {"猫が"});
    EXPECT_FALSE(analyzer.Analyze(text, nullptr));
}

}  // namespace
}  // namespace orvane2

namespace orvane2 {
namespace {

TEST(JapaneseTextAnalyzer, UserAttributesOverrideTheDictionaryWithinTheirLists) {
    JapaneseTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(Written("override")));
    StructuredText text;
    auto& dm = text.GetDataManager();
    StructuredText::Word* neko = dm.InsertWord(0, "猫", false, true);
    neko->SetAttribute("pos", "副詞");
    neko->SetAttribute("pronunciation", "ネコサン");
    StructuredText::Word* ga = dm.InsertWord(1, "が", false, true);
    ga->SetAttribute("pos", "謎");             // not a known part of speech: ignored
    ga->SetAttribute("pos_group1", "係助詞");  // a known group: taken
    ASSERT_TRUE(analyzer.Analyze(text, nullptr));
    ASSERT_EQ(dm.GetNumberOfWords(), 2u);
    EXPECT_EQ(dm.GetWord(0)->GetAttribute("pos"), "副詞");
    EXPECT_FALSE(dm.GetWord(0)->HasAttribute("pos_group1"));  // user-typed: groups not given become "*"
    EXPECT_EQ(dm.GetWord(0)->GetAttribute("pronunciation"), "ネコサン");
    EXPECT_EQ(dm.GetWord(0)->GetAttribute("_accent_phrase_accent"), "0");  // new mora count drops the accent
    EXPECT_EQ(dm.GetWord(1)->GetAttribute("pos"), "助詞");
    EXPECT_EQ(dm.GetWord(1)->GetAttribute("pos_group1"), "係助詞");
}

}  // namespace
}  // namespace orvane2
