// Readings of whole texts through the front end with the test dictionary.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <vector>

#include "engine/frontend/japanese/japanese_text_analyzer.h"
#include "engine/label/structured_text.h"
#include "tests/support/log_capture.h"
#include "tools/jagen/ja_language_writer.h"

namespace orvane2 {
namespace {

namespace fs = std::filesystem;

std::string Written(const std::string& name, const jagen::JaFixture& fixture) {
    const std::string root = (fs::path(SORVEL_TEST_OUTPUT_DIR) / "japanese_readings" / name).string();
    EXPECT_TRUE(jagen::WriteJaLanguage(root, fixture));
    return root;
}

// The dictionary's words and the counters and pronoun the cases need.
jagen::JaFixture WithCounters() {
    jagen::JaFixture f;
    f.words.push_back({"時", 1, 1000, "名詞,接尾,助数詞,*,*,*,時,ジ,ジ,1/1,*,-1"});
    f.words.push_back({"分", 1, 1000, "名詞,接尾,助数詞,*,*,*,分,フン,フン,1/2,*,-1"});
    f.words.push_back({"何", 1, 2000, "名詞,代名詞,一般,*,*,*,何,ナニ,ナニ,1/2,*,-1"});
    f.words.push_back({"か", 2, 500, "助詞,副助詞／並立助詞／終助詞,*,*,*,*,か,カ,カ,0/1,*,-1"});
    f.words.push_back({"の", 2, 500, "助詞,連体化,*,*,*,*,の,ノ,ノ,0/1,*,-1"});
    return f;
}

// The spoken words' pronunciations joined, without devoicing marks.
std::string Reading(JapaneseTextAnalyzer& analyzer, const std::string& input) {
    StructuredText text;
    text.GetDataManager().InsertWord(0, input, false, false);
    if (!analyzer.Analyze(text, nullptr)) return "(fails)";
    const auto& dm = text.GetDataManager();
    std::string out;
    for (std::uint64_t w = 0; w < dm.GetNumberOfWords(); ++w) {
        const auto& word = *dm.GetWord(w);
        if (word.IsMark()) continue;
        for (char c : word.GetAttribute("pronunciation")) out += c;
    }
    for (size_t at; (at = out.find("’")) != std::string::npos;) out.erase(at, std::string("’").size());
    return out;
}

TEST(JapaneseReadings, ClockTimesPercentagesAndNan) {
    JapaneseTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(Written("counters", WithCounters())));
    struct Case {
        const char* text;
        const char* reading;
    } cases[] = {
        {"４：００", "ヨジ"},
        {"９：１５", "クジジューゴフン"},
        {"9:15", "クジジューゴフン"},
        {"１２：３０", "ジューニジサンジュップン"},
        {"１：０５", "イチジゴフン"},
        {"10%", "ジュッパーセント"},
        {"２０％", "ニジュッパーセント"},
        {"何ですか", "ナンデスカ"},
        {"何の", "ナンノ"},
        {"何か", "ナニカ"},
        {"何が", "ナニガ"},
        {"９時１５分", "クジジューゴフン"},
    };
    for (const Case& c : cases) EXPECT_EQ(Reading(analyzer, c.text), c.reading) << c.text;
}

}  // namespace
}  // namespace orvane2

namespace orvane2 {
namespace {

// Spoken words' pronunciations, "_" for a mark, "|" at a breath-group end.
std::string Marks(JapaneseTextAnalyzer& analyzer, const std::vector<std::string>& words) {
    StructuredText text;
    for (const std::string& w : words)
        text.GetDataManager().InsertWord(text.GetDataManager().GetNumberOfWords(), w, false, false);
    if (!analyzer.Analyze(text, nullptr)) return "(fails)";
    const auto& dm = text.GetDataManager();
    std::string out;
    for (std::uint64_t w = 0; w < dm.GetNumberOfWords(); ++w) {
        const auto& word = *dm.GetWord(w);
        out += word.IsMark() ? "_" : word.GetAttribute("pronunciation");
        if (w + 1 < dm.GetNumberOfWords() && dm.IsEndOfPhrase(w, StructuredText::PhraseLevel::kAcoustic))
            out += "|";
    }
    return out;
}

// The test dictionary does not list a space as a word; the analyzer steps
// over it and the front end puts a pause in its place.
TEST(JapaneseReadings, SpacesReadAsPausesWithAnyDictionary) {
    JapaneseTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(Written("spaces", jagen::JaFixture())));
    struct Case {
        const char* text;
        const char* words;
    } cases[] = {
        {"猫がいる", "ネコガイル"},      {"猫 がいる", "ネコ_|ガイル"},  {"猫　がいる", "ネコ_|ガイル"},
        {" 猫がいる", "_ネコガイル"},    {"　猫がいる", "_ネコガイル"},  {"猫がいる ", "ネコガイル_"},
        {"猫がいる　", "ネコガイル_"},   {"猫  がいる", "ネコ_|ガイル"}, {"猫　　がいる", "ネコ_|ガイル"},
        {"猫 　がいる", "ネコ_|ガイル"}, {"猫が いる", "ネコガ_|イル"},  {"  猫がいる  ", "_ネコガイル_"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Marks(analyzer, {c.text}), c.words) << c.text;
    }
    EXPECT_EQ(Marks(analyzer, {"　"}), "(fails)");
    // Words of blanks alone, and blanks at the edges of words.
    const std::vector<std::string> words[] = {
        {" ", "猫が", "　", "いる", " "},
        {"猫 ", " が", "いる　"},
        {"　", "猫", "　　"},
        // Blanks the analyzer makes one word of, over a word start.
        {"猫 ", "　"},
        {"猫 ", " ", "がいる"},
    };
    const char* expected[] = {"_ネコガ_|イル_", "ネコ__|ガイル_", "_ネコ_", "ネコ__", "ネコ__|ガイル"};
    for (size_t i = 0; i < std::size(words); ++i) EXPECT_EQ(Marks(analyzer, words[i]), expected[i]) << i;
}

}  // namespace
}  // namespace orvane2

namespace orvane2 {
namespace {

TEST(JapaneseReadings, UnknownLatinWordsAreSpelledWithTheDictionarysLetters) {
    jagen::JaFixture fixture = WithCounters();
    for (const jagen::JaWord& w : jagen::LatinLetterWords()) fixture.words.push_back(w);
    fixture.words.push_back({"という", 2, 500, "助詞,格助詞,連語,*,*,*,という,トイウ,トイウ,0/3,*,-1"});
    fixture.words.push_back({"名前", 1, 2000, "名詞,一般,*,*,*,*,名前,ナマエ,ナマエ,0/3,*,-1"});
    JapaneseTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(Written("latin", fixture)));
    struct Case {
        const char* text;
        const char* reading;
    } cases[] = {
        {"abc", "エイビーシー"},
        {"xyz", "エックスワイゼット"},
        {"XYZ", "エックスワイゼット"},
        {"ｘｙｚ", "エックスワイゼット"},
        {"ＸＹＺ", "エックスワイゼット"},
        {"xYｚ", "エックスワイゼット"},
        {"ＡＢＣ", "エイビーシー"},
        {"ＮＨＫ", "エヌエイチケイ"},
        {"xyzという名前です", "エックスワイゼットトイウナマエデス"},
        {"猫がabcにいる", "ネコガエイビーシーニイル"},
    };
    for (const Case& c : cases) EXPECT_EQ(Reading(analyzer, c.text), c.reading) << c.text;
    sorvel_test::CaptureLog();
    Reading(analyzer, "xyz");
    EXPECT_NE(sorvel_test::TakeCapturedLog().find("\"ｘｙｚ\" is read letter by letter"), std::string::npos);

    // Without letter readings nothing is read: only then does the text fail.
    JapaneseTextAnalyzer plain;
    ASSERT_TRUE(plain.Load(Written("no_letters", WithCounters())));
    EXPECT_EQ(Reading(plain, "xyz"), "(fails)");
    sorvel_test::CaptureLog();
    EXPECT_EQ(Reading(plain, "猫がxyz"), "ネコガ");
    EXPECT_NE(sorvel_test::TakeCapturedLog().find("no pronunciation for \"ｘｙｚ\""), std::string::npos);
}

}  // namespace
}  // namespace orvane2
