#include "nlp/util/width.h"

#include <gtest/gtest.h>

namespace nlp {
namespace {

TEST(NormalizeToFullWidth, MapsKanaAsciiAndUnifiedForms) {
    const struct {
        std::string input, expected;
    } cases[] = {
        {"ｶﾞｷﾞ", "ガギ"},    {"ｳﾞ", "ヴ"},   {"ﾊﾟ", "パ"},      {"ﾞ", "ﾞ"},          {"ABC-1", "ＡＢＣ−１"},
        {" ", "\u3000"},     {"\"", "”"},    {"'\\~", "’￥～"}, {"か\u3099", "が"},  {"と゜", "と゜"},
        {"は゜", "ぱ"},      {"う゛", "ゔ"}, {"a\tb", "ａｂ"},  {"ab\xFFz", "ａｂ"}, {"―〜‐", "―～−"},
        {"\xC2\x85x", "ｘ"}, {"é", "é"},
    };
    for (const auto& c : cases) EXPECT_EQ(NormalizeToFullWidth(c.input), c.expected) << c.input;
}

TEST(NormalizeCharToFullWidth, ReportsBytesConsumedWithAMergedMark) {
    const std::string s = "ｶﾞx";
    NormalizedChar c = NormalizeCharToFullWidth(s.data(), s.size());
    EXPECT_EQ(c.consumed, 6u);
    EXPECT_EQ(c.text, "ガ");
    c = NormalizeCharToFullWidth(s.data(), 0);
    EXPECT_EQ(c.consumed, 0u);
    const std::string cut = "\xE3\x81";
    c = NormalizeCharToFullWidth(cut.data(), cut.size());
    EXPECT_EQ(c.consumed, 2u);
    EXPECT_EQ(c.text, "");
}

TEST(NormalizeToFullWidth, AnEncodedSurrogateIsDeletedAndTheTextAfterItKept) {
    // The text object lets an encoded surrogate through; it has no UTF-8
    // form, so it goes, and nothing after it may be lost.
    for (const std::string surrogate : {"\xED\xA0\x80", "\xED\xBF\xBF"}) {
        EXPECT_EQ(NormalizeToFullWidth("a" + surrogate + "b"), "ａｂ");
        const NormalizedChar c = NormalizeCharToFullWidth((surrogate + "b").data(), 4);
        EXPECT_EQ(c.consumed, 3u);
        EXPECT_EQ(c.text, "");
    }
}

TEST(CombineSoundMark, OnlyRowsWithVoicedFormsMerge) {
    const struct {
        char32_t base, mark, expected;
        bool merged;
    } cases[] = {
        {U'カ', 0x3099, U'ガ', true},  {U'チ', 0xFF9E, U'ヂ', true},  {U'ツ', 0x309B, U'ヅ', true},
        {U'ホ', 0x309A, U'ポ', true},  {U'ウ', 0x3099, U'ヴ', true},  {U'ア', 0x3099, U'ア', false},
        {U'ッ', 0x3099, U'ッ', false}, {U'カ', 0x309A, U'カ', false}, {U'ひ', 0xFF9F, U'ぴ', true},
        {U'ナ', 0x3099, U'ナ', false},
    };
    for (const auto& c : cases) {
        bool merged = !c.merged;
        EXPECT_EQ(CombineSoundMark(c.base, c.mark, merged), static_cast<std::uint32_t>(c.expected));
        EXPECT_EQ(merged, c.merged);
    }
}

TEST(ToHalfWidthKana, ConvertsKatakanaAndFullWidthAscii) {
    const struct {
        std::string input, expected;
    } cases[] = {
        {"ガッコウ", "ｶﾞｯｺｳ"}, {"ひらがな", "ひらがな"}, {"ＡＢ", "AB"},   {"パン。", "ﾊﾟﾝ｡"},
        {"ヴヷヺ", "ｳﾞﾜﾞｦﾞ"},  {"ヰヮヵ", "ヰヮヵ"},     {"“x”", "\"x\""}, {"ー\u3000", "ｰ "},
        {"a\xE3\x82", "a"},    {"a\x80ア", "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToHalfWidthKana(c.input), c.expected) << c.input;
}

TEST(HiraganaToKatakana, ShiftsHiraganaAndKeepsMarks) {
    EXPECT_EQ(HiraganaToKatakana("ひらがな"), "ヒラガナ");
    EXPECT_EQ(HiraganaToKatakana("ゔゝゞ"), "ヴヽヾ");
    EXPECT_EQ(HiraganaToKatakana("ゖ゛ゟ漢A"), "ヶ゛ゟ漢A");
}

}  // namespace
}  // namespace nlp
