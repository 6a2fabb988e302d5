#include "engine/frontend/mandarin/mandarin_phrase_analyzer.h"

#include <gtest/gtest.h>

#include "engine/foundation/configuration.h"
#include "tests/engine/frontend/mandarin/support/text_builder.h"

namespace orvane2 {
namespace {

using Level = StructuredText::PhraseLevel;
using test::FillWords;

MandarinPhraseAnalyzer AnalyzerWithMarks(const std::string& marks) {
    Configuration configuration;
    configuration.Set("PAUSE_MARKS", marks);
    MandarinPhraseAnalyzer analyzer;
    EXPECT_TRUE(analyzer.LoadPauseMarks(configuration));
    return analyzer;
}

TEST(MandarinPhraseAnalyzer, PauseMarkWordEndsAcousticPhrase) {
    StructuredText text;
    auto& data = text.GetDataManager();
    FillWords(data, {{"A"}, {"\xEF\xBC\x8C", true}, {"B"}});
    MandarinPhraseAnalyzer analyzer = AnalyzerWithMarks("\xEF\xBC\x8C,\xE3\x80\x82");
    EXPECT_TRUE(analyzer.Analyze(data));
    EXPECT_EQ(test::AcousticEnds(data), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(data.GetNumberOfAcousticPhrases(), 2u);
}

TEST(MandarinPhraseAnalyzer, MarkInsideLongerWordCountsAndLastWordIsNeverTouched) {
    MandarinPhraseAnalyzer analyzer = AnalyzerWithMarks("q,;");
    EXPECT_EQ(analyzer.GetPauseMarks(), (std::vector<std::string>{"q", ";"}));
    StructuredText text;
    auto& data = text.GetDataManager();
    FillWords(data, {{"a;b"}, {"B"}, {"C;"}, {"D"}});
    data.SetEndOfPhrase(1, true, Level::kAcoustic);  // analysis replaces ends
    analyzer.Analyze(data);
    EXPECT_EQ(test::AcousticEnds(data), (std::vector<bool>{true, false, true, true}));

    StructuredText last;
    auto& words = last.GetDataManager();
    FillWords(words, {{"A"}, {"B;"}});
    analyzer.Analyze(words);
    EXPECT_EQ(words.GetNumberOfAcousticPhrases(), 1u);
}

TEST(MandarinPhraseAnalyzer, FixedBoundaryKeepsItsMark) {
    StructuredText text;
    auto& data = text.GetDataManager();
    FillWords(data, {{"A"}, {","}, {"B"}, {"C"}});
    data.SetEndOfPhrase(2, true, Level::kAcoustic);
    data.GetAcousticPhrase(0)->SetFixed(true);
    MandarinPhraseAnalyzer analyzer = AnalyzerWithMarks("x,\\,");  // "x" and ","
    analyzer.Analyze(data);
    // The fixed first phrase (A , B) is left as given.
    EXPECT_EQ(test::AcousticEnds(data), (std::vector<bool>{false, false, true, true}));
}

TEST(MandarinPhraseAnalyzer, EmptyMarksOrSingleWordChangeNothing) {
    StructuredText text;
    auto& data = text.GetDataManager();
    FillWords(data, {{"A"}, {"B"}});
    data.SetEndOfPhrase(0, true, Level::kAcoustic);
    MandarinPhraseAnalyzer none = AnalyzerWithMarks("");
    EXPECT_TRUE(none.Analyze(data));
    EXPECT_EQ(test::AcousticEnds(data), (std::vector<bool>{true, true}));
    // Empty pieces are not marks: they would match every word.
    MandarinPhraseAnalyzer empty_pieces = AnalyzerWithMarks(",,");
    EXPECT_TRUE(empty_pieces.GetPauseMarks().empty());
}

TEST(MandarinPhraseTypes, BitsFromTrailingSymbolRun) {
    Configuration configuration;
    configuration.Set("PHRASE_TYPES", "\xEF\xBC\x9F,?;\xEF\xBC\x81,!");
    const auto types = LoadMandarinPhraseTypes(configuration);
    ASSERT_EQ(types.size(), 2u);

    struct Case {
        std::vector<test::WordSpec> words;
        const char* expected;
    };
    const Case cases[] = {
        {{{"A"}, {"\xEF\xBC\x9F", true}}, "1"},
        {{{"A"}, {"\xEF\xBC\x9F", true}, {"\xEF\xBC\x81", true}}, "3"},
        {{{"A"}, {"!", true}}, "2"},
        {{{"?", true}, {"A"}}, "0"},
        {{{"A"}}, "0"},
    };
    for (const Case& c : cases) {
        StructuredText text;
        auto& data = text.GetDataManager();
        FillWords(data, c.words);
        SetMandarinPhraseTypes(data, types);
        EXPECT_EQ(data.GetAcousticPhrase(0)->GetAttribute("_lang_dependent_attr1"), c.expected);
    }
}

TEST(MandarinPhraseTypes, EveryPhraseEndGetsItsOwnValue) {
    Configuration configuration;
    configuration.Set("PHRASE_TYPES", "?;!");
    const auto types = LoadMandarinPhraseTypes(configuration);
    StructuredText text;
    auto& data = text.GetDataManager();
    FillWords(data, {{"A"}, {"?", true}, {"B"}, {"C"}});
    data.SetEndOfPhrase(1, true, Level::kAcoustic);
    SetMandarinPhraseTypes(data, types);
    EXPECT_EQ(data.GetAcousticPhrase(0)->GetAttribute("_lang_dependent_attr1"), "1");
    EXPECT_EQ(data.GetAcousticPhrase(1)->GetAttribute("_lang_dependent_attr1"), "0");
}

TEST(MandarinPhraseTypes, MissingKeyGivesNoTypes) {
    Configuration configuration;
    EXPECT_TRUE(LoadMandarinPhraseTypes(configuration).empty());
}

TEST(MandarinWordClasses, PosBecomesClassOfSpokenWordsOnly) {
    StructuredText text;
    auto& data = text.GetDataManager();
    FillWords(data, {{"A"}, {"B"}, {",", true}, {"C"}});
    data.GetWord(0)->SetAttribute("pos", "n");
    data.GetWord(1)->SetAttribute("pos", "v");
    data.GetWord(1)->SetAttribute("_word_class", "given");
    data.GetWord(2)->SetAttribute("pos", "w");
    SetMandarinWordClasses(data);
    EXPECT_EQ(data.GetWord(0)->GetAttribute("_word_class"), "n");
    EXPECT_EQ(data.GetWord(1)->GetAttribute("_word_class"), "given");
    EXPECT_FALSE(data.GetWord(2)->HasAttribute("_word_class"));
    EXPECT_FALSE(data.GetWord(3)->HasAttribute("_word_class"));
}

}  // namespace
}  // namespace orvane2
