#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nlp/langdata/alphabet_reader.h"
#include "nlp/langdata/zu_vocabulary.h"
#include "nlp/text/inline_tag.h"
#include "nlp/util/encoding.h"

namespace fe_commlangzu {
namespace {

std::string Sj(const std::string& utf8) { return nlp::Utf8ToCp932(utf8.data(), utf8.size(), " "); }

struct Sentence {
    SentenceWork w;
    explicit Sentence(const std::vector<std::string>& surfaces) {
        w.AppendSent(ZuSent());
        w.AppendChunk(ZuChunk());
        for (const auto& s : surfaces) {
            ZuMorph m;
            m.surface = Sj(s);
            m.yomi.Build("", "", "*");
            w.AppendMorph(m);
        }
    }
    std::vector<ZuMorph*> Morphs() {
        std::vector<ZuMorph*> out;
        for (ZuMorph* m = w.morphs.head; m != nullptr; m = m->Next()) out.push_back(m);
        return out;
    }
};

TEST(LangdataAlphabet, ShortCapitalWordIsSpelledWhetherOneOrThreeMorphemes) {
    for (const auto& parts : {std::vector<std::string>{"ＩＢＭ"}, std::vector<std::string>{"Ｉ", "Ｂ", "Ｍ"}}) {
        Sentence s(parts);
        if (parts.size() == 1) s.w.morphs.head->posId = LookupPosId(Sj("未知語"));
        ReadAlphabetWords(nullptr, s.w);
        const auto ms = s.Morphs();
        ASSERT_EQ(ms.size(), 1u);
        EXPECT_EQ(ms[0]->surface, Sj("ＩＢＭ"));
        EXPECT_EQ(ms[0]->GetPron(), Sj("アイビーエム"));
        EXPECT_EQ(ms[0]->yomi.nucleus, 5);
        EXPECT_EQ(ms[0]->posId, LookupPosId(Sj("名詞-固有名詞-英単語")));
    }
}

TEST(LangdataAlphabet, SpellingByLengthAndCase) {
    ZuMorph four;
    four.surface = Sj("ＮＡＳＡ");
    ReadLatinWord(nullptr, four);
    EXPECT_EQ(four.GetPron(), Sj("エヌエーエスエー"));
    EXPECT_EQ(four.yomi.nucleus, 7);
    ZuMorph mixed;
    mixed.surface = Sj("Ｊａｖａ");
    ReadLatinWord(nullptr, mixed);
    EXPECT_EQ(mixed.GetPron(), "");
}

TEST(LangdataAlphabet, KatakanaRunsJoinUnderTheLengthLimit) {
    Sentence s({"コン", "ピュータ"});
    ReadAlphabetWords(nullptr, s.w);
    auto ms = s.Morphs();
    ASSERT_EQ(ms.size(), 1u);
    EXPECT_EQ(ms[0]->GetPron(), Sj("コンピュータ"));
    EXPECT_EQ(ms[0]->posId, LookupPosId(Sj("名詞-サ変接続")));

    std::string k15, k16;
    for (int i = 0; i < 15; ++i) k15 += "ア";
    for (int i = 0; i < 15; ++i) k16 += "イ";
    Sentence far({k15, k16});  // 30 + 30 bytes
    ReadAlphabetWords(nullptr, far.w);
    EXPECT_EQ(far.Morphs().size(), 2u);
}

TEST(LangdataAlphabet, TaggedMorphemeStartsNewWord) {
    Sentence s({"Ａ", "Ｂ", "Ｃ", "Ｄ"});
    nlp::InlineTag tag;
    s.Morphs()[2]->tags.push_back(&tag);
    ReadAlphabetWords(nullptr, s.w);
    const auto ms = s.Morphs();
    ASSERT_EQ(ms.size(), 2u);
    EXPECT_EQ(ms[0]->surface, Sj("ＡＢ"));
    EXPECT_EQ(ms[1]->surface, Sj("ＣＤ"));
}

TEST(LangdataAlphabet, MiddleDotReadingAndNameJoin) {
    Sentence s({"あ", "ジョン", "・", "スミス", "あ"});
    // The katakana words arrive as single morphemes and are not rejoined.
    ReadAlphabetWords(nullptr, s.w);
    auto ms = s.Morphs();
    ASSERT_EQ(ms.size(), 5u);
    EXPECT_EQ(ms[2]->GetRead(), Sj("｜"));
    EXPECT_EQ(ms[2]->GetPron(), "");

    Sentence n({"あ", "ジョン", "・", "スミス", "あ"});
    auto nm = n.Morphs();
    nm[1]->posId = LookupPosId(Sj("名詞-固有名詞-人名-名"));
    nm[3]->posId = LookupPosId(Sj("名詞-固有名詞-人名-姓"));
    nm[3]->yomi.Build(Sj("スミス"), Sj("スミス"), "1-3");
    ReadAlphabetWords(nullptr, n.w);
    nm = n.Morphs();
    ASSERT_EQ(nm.size(), 4u);
    EXPECT_EQ(nm[2]->surface, Sj("スミス"));
    EXPECT_EQ(nm[2]->posId, LookupPosId(Sj("名詞-接尾-一般")));
}

TEST(LangdataAlphabet, LoanwordAccentShortWordsOnFirstMora) {
    EXPECT_EQ(LoanwordAccent(Sj("パン")), 1);
    EXPECT_EQ(LoanwordAccent(Sj("テレビ")), 1);
    EXPECT_GE(LoanwordAccent(Sj("コンピュータ")), 1);
}

}  // namespace
}  // namespace fe_commlangzu

namespace fe_commlangzu {
namespace {

TEST(LangdataAlphabet, SpellTagClosesOpenLetterRun) {
    Sentence s({"Ａ", "Ｂ", "Ｃ"});
    const nlp::InlineTag spell = nlp::InlineTag::Parse("READPTN type=\"spell\"");
    ASSERT_EQ(spell.type, nlp::kTagReadPtn);
    s.Morphs()[1]->tags.push_back(&spell);
    nlp::TextAttrs attrs, defaults;
    ReadAlphabetWords(nullptr, s.w, &attrs, &defaults);
    const auto ms = s.Morphs();
    ASSERT_EQ(ms.size(), 2u);
    EXPECT_EQ(ms[0]->surface, Sj("Ａ"));
    EXPECT_EQ(ms[1]->surface, Sj("ＢＣ"));
}

}  // namespace
}  // namespace fe_commlangzu
