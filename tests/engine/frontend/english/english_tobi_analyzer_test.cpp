#include "engine/frontend/english/english_tobi_analyzer.h"

#include <gtest/gtest.h>

#include "tests/engine/frontend/english/support/crf_files.h"
#include "tests/engine/frontend/english/support/english_text_builder.h"
#include "tools/crfgen/tiny_model.h"

namespace {

using namespace english_test;
using orvane2::StructuredText;
using Level = StructuredText::PhraseLevel;
using Row = std::vector<std::string>;

StructuredText::Word* Tagged(StructuredText& text, const std::string& word, const std::string& pos) {
    StructuredText::Word* added = Add(text, word);
    added->SetAttribute("_detailed_pos", "d" + pos);
    added->SetAttribute("pos", pos);
    added->SetAttribute("_word_class", "c" + pos);
    return added;
}

TEST(EnglishTobiRows, AQuestionOfThreeWords) {
    StructuredText text;
    Tagged(text, "is", "V");
    Tagged(text, "it", "P");
    Tagged(text, "red", "J");
    AddMark(text, "?");
    const auto rows = orvane2::EnglishTobiAnalyzer::MakeRows(text);
    ASSERT_EQ(rows.size(), 1u);
    const Row& row = rows[0];
    ASSERT_EQ(row.size(), 41u);
    EXPECT_EQ(row[0], "none");
    EXPECT_EQ(row[1], "none");
    EXPECT_EQ(row[2], "question");
    EXPECT_EQ(row[9], "question");
    EXPECT_EQ(row[8], "none");
    EXPECT_EQ(row[7], "none");
    EXPECT_EQ(row[3], "-");
    EXPECT_EQ(row[10], "dV");
    EXPECT_EQ(row[12], "dJ");
    EXPECT_EQ(row[19], "dJ");
    EXPECT_EQ(row[17], "dV");
    EXPECT_EQ(row[21], "P");
    EXPECT_EQ(row[28], "P");
    EXPECT_EQ(row[30], "cV");
    EXPECT_EQ(row[39], "cJ");
    EXPECT_EQ(row[40], "3");
}

TEST(EnglishTobiRows, MarkPriorityAndLongPhrases) {
    StructuredText text;
    for (int i = 0; i < 7; ++i) Tagged(text, "w", std::to_string(i));
    AddMark(text, ",");
    AddMark(text, ".");
    Tagged(text, "next", "N");
    AddMark(text, "!");
    text.GetDataManager().SetEndOfPhrase(8, true, Level::kAcoustic);
    const auto rows = orvane2::EnglishTobiAnalyzer::MakeRows(text);
    ASSERT_EQ(rows.size(), 2u);
    // "." outranks ",".
    EXPECT_EQ(rows[0][9], "period");
    // Words 2..4 reach both sides; 0, 1 only the left and 5, 6 only the right.
    EXPECT_EQ(rows[0][20], "0");
    EXPECT_EQ(rows[0][24], "4");
    EXPECT_EQ(rows[0][25], "2");
    EXPECT_EQ(rows[0][29], "6");
    EXPECT_EQ(rows[0][40], "7");
    EXPECT_EQ(rows[1][0], "exclamation");
    EXPECT_EQ(rows[1][9], "exclamation");
    EXPECT_EQ(rows[1][20], "N");
    EXPECT_EQ(rows[1][40], "1");
}

crfgen::TinyModel TobiModel() {
    crfgen::TinyModel m;
    m.xsize = 41;
    m.labels = {"L-L%", "H-H%"};
    m.templates = {"U00:%x[0,9]"};
    m.features = {{"U00:question", {0, 2.0}}, {"U00:period", {2.0, 0}}};
    return m;
}

TEST(EnglishTobiAnalyzer, TagsPhrasesButKeepsGivenTones) {
    StructuredText text;
    Tagged(text, "is", "V");
    AddMark(text, "?");
    Tagged(text, "yes", "U");
    AddMark(text, ".");
    Tagged(text, "no", "U");
    AddMark(text, "?");
    auto& data = text.GetDataManager();
    data.SetEndOfPhrase(1, true, Level::kAcoustic);
    data.SetEndOfPhrase(3, true, Level::kAcoustic);
    data.GetAcousticPhrase(2)->SetAttribute("_tobi", "!H-L%");

    orvane2::EnglishTobiAnalyzer analyzer;
    EXPECT_FALSE(analyzer.Analyze(text));  // no model
    ASSERT_TRUE(analyzer.GetClassifier().Load(WriteTestFile("tobi.bin", TobiModel().binary())));
    ASSERT_TRUE(analyzer.Analyze(text));
    EXPECT_EQ(data.GetAcousticPhrase(0)->GetAttribute("_tobi"), "H-H%");
    EXPECT_EQ(data.GetAcousticPhrase(0)->GetAttribute("_lang_dependent_attr1"), "H-H%");
    EXPECT_EQ(data.GetAcousticPhrase(1)->GetAttribute("_tobi"), "L-L%");
    EXPECT_EQ(data.GetAcousticPhrase(2)->GetAttribute("_tobi"), "!H-L%");
    EXPECT_EQ(data.GetAcousticPhrase(2)->GetAttribute("_lang_dependent_attr1"), "");
}

}  // namespace
