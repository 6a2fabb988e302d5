#include "engine/frontend/mandarin/mandarin_word_separator.h"

#include <gtest/gtest.h>

#include "engine/frontend/toolkit/string_id_tree.h"
#include "tests/engine/frontend/mandarin/support/text_builder.h"

namespace orvane2 {
namespace {

// 你 好 吗 中 文 are spoken; "，" is spoken as a character but always a
// symbol; "!" is known to neither tree.
class MandarinWordSeparatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* c : {"你", "好", "吗", "中", "文", "，"}) pronounceable_.Add(c);
        forced_.Add("，");
    }

    void Separate(StructuredText& text, const std::vector<test::WordSpec>& words) {
        test::FillWords(text.GetDataManager(), words);
        MandarinWordSeparator separator(pronounceable_, forced_);
        EXPECT_TRUE(separator.Separate(text.GetDataManager()));
    }

    StringIdTree pronounceable_;
    StringIdTree forced_;
};

TEST_F(MandarinWordSeparatorTest, CutsWordsIntoSpokenAndSymbolRuns) {
    struct Case {
        std::string text;
        std::vector<std::string> words;
        std::vector<bool> marks;
    };
    const Case cases[] = {
        {"你好", {"你好"}, {false}},
        {"你好，中文", {"你好", "，", "中文"}, {false, true, false}},
        {"!!", {"!!"}, {true}},
        {"你!，好", {"你", "!，", "好"}, {false, true, false}},
        {"!你好!", {"!", "你好", "!"}, {true, false, true}},
        {"你好!", {"你好", "!"}, {false, true}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        StructuredText text;
        Separate(text, {{c.text}});
        EXPECT_EQ(test::WordTexts(text.GetDataManager()), c.words) << c.text;
        EXPECT_EQ(test::WordMarks(text.GetDataManager()), c.marks) << c.text;
    }
}

TEST_F(MandarinWordSeparatorTest, ExplicitWordIsKeptWholeWithItsAttributes) {
    StructuredText text;
    auto& data = text.GetDataManager();
    test::FillWords(data, {{"你!好", false, true}, {"，", false, true}, {"", false, true}});
    data.GetWord(0)->SetAttribute("pronunciation", "ni3hao3");
    MandarinWordSeparator separator(pronounceable_, forced_);
    separator.Separate(data);
    EXPECT_EQ(test::WordTexts(data), (std::vector<std::string>{"你!好", "，", ""}));
    // The comma is in the pronounceable tree, and explicit words ask only it.
    EXPECT_EQ(test::WordMarks(data), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(data.GetWord(0)->GetAttribute("pronunciation"), "ni3hao3");
}

TEST_F(MandarinWordSeparatorTest, NewWordsStayInTheirPhrasesAndLoseAttributes) {
    StructuredText text;
    auto& data = text.GetDataManager();
    test::FillWords(data, {{"你，好"}, {"中文"}});
    data.SetEndOfPhrase(0, true, StructuredText::PhraseLevel::kAcoustic);
    data.GetWord(0)->SetAttribute("pos", "x");
    MandarinWordSeparator separator(pronounceable_, forced_);
    separator.Separate(data);
    EXPECT_EQ(test::WordTexts(data), (std::vector<std::string>{"你", "，", "好", "中文"}));
    EXPECT_EQ(test::AcousticEnds(data), (std::vector<bool>{false, false, true, true}));
    EXPECT_FALSE(data.GetWord(0)->HasAttribute("pos"));
}

TEST(SplitUtf8Characters, CharacterRunningPastTheEndKeepsTheBytesLeft) {
    std::vector<std::string> characters;
    SplitUtf8Characters(Utf8CharRange(), std::string("a\xE4\xBD\xA0\xE5\xA5"), characters);
    EXPECT_EQ(characters, (std::vector<std::string>{"a", "\xE4\xBD\xA0", "\xE5\xA5"}));
}

}  // namespace
}  // namespace orvane2
