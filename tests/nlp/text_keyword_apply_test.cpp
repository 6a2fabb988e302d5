#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "nlp/core/text_create_params.h"
#include "nlp/text/keyword_apply.h"
#include "nlp/text/text_impl.h"

using namespace nlp;

namespace {

SentenceInput Unit(const char* text, const KeywordDics* dics) {
    TextImpl t(text, std::strlen(text), TextCreateParams(static_cast<tts::TextEncoding>(0)));
    return t.GetCurrentInput(dics);
}

// {kind, covered text, replacement} of every segment.
struct Seg {
    std::int32_t kind;
    std::string text;
    std::string value;
    bool operator==(const Seg&) const = default;
};

std::vector<Seg> Segs(const SentenceInput& in) {
    std::vector<Seg> out;
    for (const auto& s : in.state.segments) {
        std::string value;
        if (auto* t = dynamic_cast<const fe_commlangzu::TextAddInfo*>(s.info.get())) value = t->text;
        out.push_back({s.kind, in.state.text.substr(s.start, s.length), value});
    }
    return out;
}

std::vector<std::string> Matched(const KeywordDics& dics, const char* text) {
    std::vector<std::string> out;
    SentenceInput in = Unit(text, nullptr);
    for (const auto& m : FindMatches(dics, in.state))
        out.push_back(in.state.text.substr(m.start, m.end - m.start) + "=" + m.entry->value);
    return out;
}

}  // namespace

TEST(TextKeywordApply, LongestKeyWinsAndMatchesDoNotOverlap) {
    KeywordDics dics;
    dics.Add("d", "");
    auto& dic = dics.Find("d")->second;
    dic.AddEntry("東京", "A", 0);
    dic.AddEntry("東京都", "B", 0);
    EXPECT_EQ(Matched(dics, "東京都と東京"), (std::vector<std::string>{"東京都=B", "東京=A"}));
    // Half-width input still finds a key stored in full width, mapped back to the source bytes.
    dic.AddEntry("ｶﾞｽ", "gas", 0);
    EXPECT_EQ(Matched(dics, "ｶﾞｽ代"), (std::vector<std::string>{"ｶﾞｽ=gas"}));
}

TEST(TextKeywordApply, TaggedDictionariesNeedTheirContext) {
    KeywordDics dics;
    dics.Add("plain", "");
    dics.Add("ctx", "med");
    dics.Find("plain")->second.AddEntry("犬", "いぬ", 0);
    dics.Find("ctx")->second.AddEntry("猫", "ねこ", 0);
    EXPECT_EQ(Matched(dics, "犬猫"), (std::vector<std::string>{"犬=いぬ"}));
    EXPECT_EQ(Matched(dics, "犬#[[CONTEXT on=med]]猫"), (std::vector<std::string>{"犬=いぬ", "猫=ねこ"}));
}

TEST(TextKeywordApply, BoundaryEntriesMatchOnlyBetweenTagsAndDelimiters) {
    KeywordDics dics;
    dics.Add("d", "");
    dics.Find("d")->second.AddEntry("山", "やま", 1);
    EXPECT_TRUE(Matched(dics, "富士山。").empty());
    EXPECT_TRUE(Matched(dics, "#[[BOOKMARK]]山の").empty());
    EXPECT_EQ(Matched(dics, "#[[BOOKMARK]]山#[[BOOKMARK]]"), (std::vector<std::string>{"山=やま"}));
}

TEST(TextKeywordApply, MatchesBecomeKeywordSegments) {
    KeywordDics dics;
    dics.Add("d", "");
    dics.Find("d")->second.AddEntry("ABC", "えーびーしー", 0);
    const SentenceInput in = Unit("xABCy。", &dics);
    EXPECT_EQ(Segs(in), (std::vector<Seg>{{1, "x", ""},
                                          {4, "ABC", "えーびーしー"},
                                          {10, "", ""},
                                          {1, "y", ""},
                                          {2, "。", ""}}));
    ASSERT_EQ(in.state.regions.size(), 1u);
    EXPECT_EQ(in.state.regions[0].firstSegment, 1u);
    EXPECT_EQ(in.state.regions[0].endSegment, 2u);
    // Without dictionaries the unit is unchanged.
    EXPECT_EQ(Segs(Unit("xABCy。", nullptr)).size(), 2u);
}

TEST(TextKeywordApply, AMatchOverSeveralSegmentsIsOneKeyword) {
    KeywordDics dics;
    dics.Add("d", "");
    dics.Find("d")->second.AddEntry("a b", "X", 0);
    EXPECT_EQ(Segs(Unit("za bz", &dics)),
              (std::vector<Seg>{{1, "z", ""}, {4, "a b", "X"}, {10, "", ""}, {1, "z", ""}}));
}
