// Readings of whole texts through the front end with the test dictionary.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/frontend/japanese/japanese_text_analyzer.h"
#include "engine/label/structured_text.h"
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
