#include "engine/frontend/english/english_dependent_flag_analyzer.h"

#include <gtest/gtest.h>

#include "tests/engine/frontend/english/support/english_text_builder.h"

namespace {

using orvane2::StructuredText;

TEST(EnglishPronunciationText, ParsesSyllablesAndStress) {
    StructuredText::Word word(nullptr, false, false);
    ASSERT_TRUE(orvane2::ParseEnglishPronunciation(" w , ao1 |t,er0", word));
    orvane2::EnglishDependentFlagAnalyzer().Analyze(word);
    const auto& syllables = word.GetSyllables();
    ASSERT_EQ(syllables.size(), 2u);
    EXPECT_EQ(english_test::Phonemes(word), "w,ao|t,er");
    EXPECT_EQ(syllables[0].GetPhonemes()[0].GetClass(), "c");
    EXPECT_EQ(syllables[0].GetPhonemes()[1].GetClass(), "v");
    EXPECT_EQ(syllables[1].GetPhonemes()[1].GetClass(), "v");
    EXPECT_EQ(syllables[0].GetAttribute("_stress_accent"), "3");
    EXPECT_EQ(syllables[0].GetAttribute("_lang_dependent_flag"), "3");
    EXPECT_EQ(syllables[0].GetAttribute("_lang_dependent_attr1"), "1");
    EXPECT_EQ(syllables[0].GetAttribute("_lang_dependent_attr2"), "1");
    EXPECT_EQ(syllables[1].GetAttribute("_stress_accent"), "0");
    EXPECT_EQ(syllables[1].GetAttribute("_lang_dependent_attr1"), "0");
    EXPECT_EQ(syllables[1].GetAttribute("_lang_dependent_attr2"), "0");
}

TEST(EnglishPronunciationText, StressValuesFromDigits) {
    struct Case {
        const char* text;
        const char* stress;
        const char* attr1;
        const char* attr2;
    };
    const Case cases[] = {{"ih2,n", "1", "1", "0"}, {"ah12", "3", "1", "1"}, {"s,t", "0", "0", "0"}};
    for (const Case& c : cases) {
        StructuredText::Word word(nullptr, false, false);
        ASSERT_TRUE(orvane2::ParseEnglishPronunciation(c.text, word));
        orvane2::EnglishDependentFlagAnalyzer().Analyze(word);
        const auto& syllable = word.GetSyllables().at(0);
        EXPECT_EQ(syllable.GetAttribute("_stress_accent"), c.stress) << c.text;
        EXPECT_EQ(syllable.GetAttribute("_lang_dependent_attr1"), c.attr1) << c.text;
        EXPECT_EQ(syllable.GetAttribute("_lang_dependent_attr2"), c.attr2) << c.text;
    }
}

TEST(EnglishPronunciationText, AnEmptyNameRejectsTheWholeText) {
    StructuredText::Word word(nullptr, false, false);
    EXPECT_FALSE(orvane2::ParseEnglishPronunciation("a,,b", word));
    EXPECT_FALSE(orvane2::ParseEnglishPronunciation("a| ,b", word));
    EXPECT_TRUE(word.GetSyllables().empty());
    EXPECT_TRUE(orvane2::ParseEnglishPronunciation("", word));
    EXPECT_TRUE(word.GetSyllables().empty());
    // Adjacent bars give a syllable without phonemes.
    EXPECT_TRUE(orvane2::ParseEnglishPronunciation("a1||b", word));
    ASSERT_EQ(word.GetSyllables().size(), 3u);
    EXPECT_TRUE(word.GetSyllables()[1].GetPhonemes().empty());
}

}  // namespace
