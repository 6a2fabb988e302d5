#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "nlp/langdata/alphabet_reader.h"
#include "nlp/langdata/zu_vocabulary.h"
#include "nlp/text/inline_tag.h"
#include "nlp/util/encoding.h"
#include "tests/nlp/support/alphabet_model_fixture.h"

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
    for (const auto& parts :
         {std::vector<std::string>{"ＩＢＭ"}, std::vector<std::string>{"Ｉ", "Ｂ", "Ｍ"}}) {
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
    // Four letters with a lower-case one are read, not spelled.
    ZuMorph mixed;
    mixed.surface = Sj("Ｊａｖａ");
    ReadLatinWord(nullptr, mixed);
    EXPECT_EQ(mixed.GetPron(), Sj("ジャバ"));
    EXPECT_EQ(mixed.yomi.nucleus, 1);
}

TEST(LangdataAlphabet, LongerWordsReadAsRomajiOrByEnglishSpelling) {
    const struct {
        const char* surface;
        const char* pron;
        int nucleus;
    } cases[] = {
        {"Ｇｏｏｇｌｅ", "グーグル", 1},
        {"Ｔｏｙｏｔａ", "トヨタ", 1},
        {"ａｐｐｌｅ", "アップル", 1},
        {"Ｍｉｃｒｏｓｏｆｔ", "ミクロソフト", 4},
        {"ＳＯＮＹ", "エスオーエヌワイ", 7},
        {"Ｓｏｎｙ", "ソニー", 1},
        {"ｋｏｎｎｉｃｈｉｗａ", "コンニチワ", 3},
        {"Ｓｅｒｖｅｒ", "サーバー", 1},
    };
    for (const auto& c : cases) {
        ZuMorph m;
        m.surface = Sj(c.surface);
        ReadLatinWord(nullptr, m);
        EXPECT_EQ(m.GetPron(), Sj(c.pron)) << c.surface;
        EXPECT_EQ(m.yomi.nucleus, c.nucleus) << c.surface;
        EXPECT_EQ(m.posId, LookupPosId(Sj("名詞-固有名詞-英単語")));
    }
}

TEST(LangdataAlphabet, AWordTheRulesReadOnlyIntoAnIllFormedReadingIsSpelled) {
    const struct {
        const char* surface;
        const char* pron;
        int nucleus;
    } cases[] = {
        {"ｘｙｚｚｙ", "エックスワイゼットゼットワイ", 13},    // not ックシッジー
        {"Ｘｅｒｏｘ", "エックスイーアールオーエックス", 12},  // not ックセロックス
        {"Ｅｘｔｒａ", "エックストラ", 4},                     // an x inside a word keeps its reading
    };
    const Abc2Kana noModel;
    for (const auto& c : cases)
        for (const Abc2Kana* model : {static_cast<const Abc2Kana*>(nullptr), &noModel}) {
            ZuMorph m;
            m.surface = Sj(c.surface);
            ReadLatinWord(model, m);
            EXPECT_EQ(m.GetPron(), Sj(c.pron)) << c.surface;
            EXPECT_EQ(m.yomi.nucleus, c.nucleus) << c.surface;
            EXPECT_EQ(m.posId, LookupPosId(Sj("名詞-固有名詞-英単語")));
        }
}

Abc2Kana ModelOf(const std::vector<nlp_test::ModelTable>& tables) {
    std::istringstream in(nlp_test::AlphabetModelBytes(tables));
    Abc2Kana model;
    EXPECT_TRUE(model.Read(in));
    return model;
}

// A model that reads "schmidt" (beyond the spelling rules: four consonants
// in a row) as シュミート: "sch" and "mi" are cheaper than "s", "c", "h",
// "m", "i" one by one, and its kana table lengthens "mi".
Abc2Kana SchmidtModel() {
    using nlp_test::ModelEntry;
    return ModelOf({
        {{ModelEntry{0, 2, 1, "sch"}, ModelEntry{1, 1, 1, "mi"}, ModelEntry{2, 1, 1, "dt$"},
          ModelEntry{3, 1, 1, "s"}, ModelEntry{3, 1, 1, "c"}, ModelEntry{3, 1, 1, "h"},
          ModelEntry{4, 1, 1, "m"}, ModelEntry{5, 1, 1, "i"}},
         {}},
        {{ModelEntry{0, 0, 1, "sh_u_"}, ModelEntry{0, 0, 1, "m_i_"}, ModelEntry{0, 0, 1, "t_o_"},
          ModelEntry{0, 0, 1, "k_u_"}, ModelEntry{0, 0, 1, "m_u_"}, ModelEntry{0, 0, 1, "i_"}},
         {}},
        {{ModelEntry{3, 3, 0, "5"}}, {}},
        {{ModelEntry{0, 0, 1, "mi"}}, {Sj("ミー")}},
    });
}

TEST(LangdataAlphabet, WordsBeyondTheRulesAreDecodedByTheModel) {
    const Abc2Kana model = SchmidtModel();
    ZuMorph m;
    m.surface = Sj("Ｓｃｈｍｉｄｔ");
    ReadLatinWord(&model, m);
    EXPECT_EQ(m.GetPron(), Sj("シュミート"));
    EXPECT_EQ(m.yomi.nucleus, 2);
    // Without a model such a word has no reading.
    ZuMorph bare;
    bare.surface = Sj("Ｓｃｈｍｉｄｔ");
    ReadLatinWord(nullptr, bare);
    EXPECT_EQ(bare.GetPron(), "");
    EXPECT_EQ(bare.yomi.nucleus, -1);
    // Words the rules read never reach the model.
    ZuMorph java;
    java.surface = Sj("Ｊａｖａ");
    ReadLatinWord(&model, java);
    EXPECT_EQ(java.GetPron(), Sj("ジャバ"));
}

// A model that reads "xerox" as ゼロックス and "xyzzy" only into an
// ill-formed ッ reading.
Abc2Kana XeroxModel() {
    using nlp_test::ModelEntry;
    return ModelOf({
        {{ModelEntry{0, 1, 1, "xe"}, ModelEntry{1, 1, 1, "ro"}, ModelEntry{2, 1, 1, "x"},
          ModelEntry{3, 1, 1, "xyzzy"}},
         {}},
        {{ModelEntry{0, 0, 1, "z_e_"}, ModelEntry{0, 0, 1, "r_o_"}, ModelEntry{0, 0, 1, "kk_u_s_u_"},
          ModelEntry{0, 0, 1, "kk_u_s_u_"}},
         {}},
        {},
        {},
    });
}

// A word the rules can only misread goes to the model; it is spelled only
// when the model has no well-formed reading for it.
TEST(LangdataAlphabet, AWordTheRulesMisreadIsReadByTheModelBeforeItIsSpelled) {
    const Abc2Kana xerox = XeroxModel();
    const Abc2Kana schmidt = SchmidtModel();
    const struct {
        const Abc2Kana* model;
        const char* surface;
        const char* pron;
        int nucleus;
    } cases[] = {
        {&xerox, "Ｘｅｒｏｘ", "ゼロックス", 2},                         // the model's reading wins
        {&schmidt, "Ｘｅｒｏｘ", "エックスイーアールオーエックス", 12},  // the model cannot cover it
        {&xerox, "ｘｙｚｚｙ", "エックスワイゼットゼットワイ", 13},      // its reading starts with ッ
        {&xerox, "Ｅｘｔｒａ", "エックストラ", 4},                       // the rules read it
    };
    for (const auto& c : cases) {
        ZuMorph m;
        m.surface = Sj(c.surface);
        ReadLatinWord(c.model, m);
        EXPECT_EQ(m.GetPron(), Sj(c.pron)) << c.surface;
        EXPECT_EQ(m.yomi.nucleus, c.nucleus) << c.surface;
    }
}

TEST(LangdataAlphabet, TheModelReadsOnlyTheFirstThirtyCharactersOfTheFramedWord) {
    const Abc2Kana model = SchmidtModel();
    EXPECT_EQ(DecodeAbc2Kana(model, "^schmidt$"), "sh_u_m_i_t_o_");
    std::string sch, shu;
    for (int i = 0; i < 9; ++i) sch += "sch", shu += "シュ";
    // "^" + 31 letters + "$" is cut after "mi": the "dt" is not read.
    EXPECT_EQ(ReadLatinByModel(model, sch + "midt"), Sj(shu + "ミー"));
    // A word the chunks cannot cover has no reading.
    EXPECT_EQ(ReadLatinByModel(model, "schmidx"), "");
}

TEST(LangdataAlphabet, AModelWithManyEqualWaysStillFindsTheCheapestCover) {
    // 300 units read "a" at equal cost, one reads "o" for "a" cheaper: more
    // ways than the search keeps at a position, and the cheap one wins.
    using nlp_test::ModelEntry;
    nlp_test::ModelTable chunks, units;
    for (std::int16_t i = 0; i < 300; ++i) {
        chunks.entries.push_back(ModelEntry{i, 5, 1, "a"});
        units.entries.push_back(ModelEntry{0, 0, 1, "a_"});
    }
    chunks.entries.push_back(ModelEntry{300, 1, 1, "a"});
    units.entries.push_back(ModelEntry{0, 0, 1, "o_"});
    std::istringstream in(nlp_test::AlphabetModelBytes({chunks, units, {}, {}}));
    Abc2Kana model;
    ASSERT_TRUE(model.Read(in));
    EXPECT_EQ(DecodeAbc2Kana(model, "^" + std::string(28, 'a') + "$"), [] {
        std::string o;
        for (int i = 0; i < 28; ++i) o += "o_";
        return o;
    }());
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

TEST(LangdataAlphabet, LoanwordAccentByEndingAndSpecialMorae) {
    const struct {
        const char* reading;
        int nucleus;
    } cases[] = {
        {"パン", 1},           {"テレビ", 1},       {"コンピュータ", 3},  // third mora from the end
        {"コンピューター", 3}, {"エレベーター", 3}, {"ハンバーグ", 3},    // a final ー is not counted
        {"プロテイン", 2},     {"テーブル", 1},     {"プレゼント", 3},  // ブル, ント: just before the ending
        {"フェイント", 1},     {"ビジネス", 1},     {"テキスト", 1},  // イ after a mora; ネス, スト
        {"サンドイッチ", 3},   {"グーグル", 1},     {"ア", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(LoanwordAccent(Sj(c.reading)), c.nucleus) << c.reading;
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
