#include <gtest/gtest.h>

#include <string>

#include "nlp/langdata/zu_morph.h"
#include "nlp/langdata/zu_vocabulary.h"
#include "nlp/util/encoding.h"

namespace fe_commlangzu {
namespace {

std::string Sj(const std::string& utf8) { return nlp::Utf8ToCp932(utf8.data(), utf8.size(), " "); }

TEST(LangdataAccent, FeatureTextNeedsAccentAndParseNeedsBothKeys) {
    ZuAccent a;
    a.SetAccentCon("C1");
    EXPECT_EQ(a.ToFeature(), "");
    EXPECT_FALSE(a.ParseFeature("xaccent=1-3:accent_con=C1"));
    EXPECT_EQ(a.GetAccent(), "");
    EXPECT_EQ(a.GetAccentCon(), "C1");
    EXPECT_TRUE(a.ParseFeature("accent=1-3:accent_con=C2"));
    EXPECT_EQ(a.ToFeature(), "accent=1-3:accent_con=C2");
}

TEST(LangdataAccent, KanaModeAccentOverridesAndIsWrittenAfterPlain) {
    ZuAccent2 a;
    EXPECT_TRUE(a.ParseFeature("accent=1-3:accent_con=C1:kaccent=0-2-4:kaccent_con=F2"));
    EXPECT_EQ(a.GetAccent(), "0-2-4");
    EXPECT_EQ(a.GetAccentCon(), "F2");
    EXPECT_EQ(a.ToFeature(), "accent=1-3:accent_con=C1:kaccent=0-2-4:kaccent_con=F2");
    EXPECT_FALSE(ZuAccent2().ParseFeature("accent=1-3:bogus=1"));
    ZuAccent2 onlyK;
    EXPECT_TRUE(onlyK.ParseFeature("kaccent=1-1-2:kaccent_con=*"));
    EXPECT_EQ(onlyK.ToFeature(), "kaccent=1-1-2:kaccent_con=*");
}

TEST(LangdataAccent, CountItemsCountsDigitItems) {
    const struct {
        const char* text;
        int count;
    } cases[] = {{"", 0}, {"1-3,0-3", 2}, {"p1-3", 0}, {"1-3,s2", 1}, {"*", 0}, {"2-4,p1-3,0-3", 2}};
    for (const auto& c : cases) {
        ZuAccent a;
        a.SetAccent(c.text);
        EXPECT_EQ(a.CountItems(), c.count) << c.text;
    }
}

TEST(LangdataAccent, GetItemGivesClassNucleusMoraeAndExtra) {
    const struct {
        const char* text;
        int accClass, nucleus, morae, sValue;
        std::size_t next;
    } cases[] = {
        {"0-1", 0, 0, 1, -1, 0},
        {"0-3", 2, 0, 3, -1, 0},
        {"1-3", 1, 1, 3, -1, 0},
        {"2-4,s5", 2, 2, 4, 5, 0},
        {"3-5,0-5", 2, 3, 5, -1, 4},
        {"p1-3,2-3", 2, 2, 3, -1, 0},
        // A piece without an accent keeps the pause after it.
        {"p-1,s1", 0, 0, 0, 1, 0},
        {"p-1", 0, 0, 0, -1, 0},
    };
    for (const auto& c : cases) {
        ZuAccent a;
        a.SetAccent(c.text);
        int cls = 9, nuc = 9, mor = 9, sv = 9;
        EXPECT_EQ(a.GetItem(cls, nuc, mor, sv, 0), c.next) << c.text;
        EXPECT_EQ(cls, c.accClass) << c.text;
        EXPECT_EQ(nuc, c.nucleus) << c.text;
        EXPECT_EQ(mor, c.morae) << c.text;
        EXPECT_EQ(sv, c.sValue) << c.text;
    }
}

TEST(LangdataAccent, FormatAccentItemClamps) {
    const struct {
        int nucleus, morae, sValue;
        const char* text;
    } cases[] = {{120, 150, -1, "99-99"}, {3, 0, -1, "*"}, {-2, 4, 0, "0-4,s0"}, {1, 3, 200, "1-3,s99"}};
    for (const auto& c : cases) {
        ZuAccent a;
        a.FormatAccentItem(c.nucleus, c.morae, c.sValue);
        EXPECT_EQ(a.GetAccent(), c.text);
    }
}

TEST(LangdataYomi, SetYomiAccentKeepsKatakanaAndCountsMorae) {
    ZuYomi y;
    SetYomiAccent(y, Sj("きょう"), Sj("キョー、x"), -1, 1, -1, "C1");
    EXPECT_EQ(y.pron, Sj("キョー"));
    EXPECT_EQ(y.accent.GetAccent(), "1-2");
    EXPECT_EQ(y.accent.GetAccentCon(), "C1");

    ZuYomi k;
    SetYomiAccent(k, "", Sj("アメ"), 120, 1, 3, "F1");
    EXPECT_EQ(k.accent.kaccent(), "99-1-2,s3");
    EXPECT_EQ(k.accent.kaccentCon(), "F1");
    ZuYomi none;
    SetYomiAccent(none, "", "abc", 0, 1, -1, "*");
    EXPECT_EQ(none.accent.kaccent(), "*");
}

TEST(LangdataYomi, BuildPairsByPositionAndReadListsJoinAll) {
    ZuMorph m;
    m.yomi.Build("a,b,c", Sj("アメ,カ・サ"), "1-1,0-1,2-2");
    ASSERT_EQ(m.yomi.count(), 2);
    // Prons keep only their katakana; the accent item takes its nucleus
    // from the list and its mora count from the pron.
    EXPECT_EQ(m.yomi.GetPron(0), Sj("アメ"));
    EXPECT_EQ(m.yomi.GetPron(1), Sj("カサ"));
    EXPECT_EQ(m.yomi.At(0)->accent.GetAccent(), "1-2");
    EXPECT_EQ(m.yomi.At(1)->accent.GetAccent(), "0-2");
    EXPECT_EQ(m.yomi.GetRead(5), "");
    m.yomi.Select(1);
    EXPECT_EQ(m.GetRead(), "{a/b}");
    EXPECT_EQ(m.GetPron(), "{" + Sj("アメ") + "/" + Sj("カサ") + "}");
    EXPECT_TRUE(m.SelectYomiByRead("a"));
    EXPECT_EQ(m.yomi.selected(), 0);
    EXPECT_FALSE(m.SelectYomiByRead("z"));
    m.yomi.Resize(1);
    EXPECT_EQ(m.GetAccent(), "");
}

TEST(LangdataYomi, UpdateAccentPositionUsesPronMorae) {
    ZuMorph m;
    m.yomi.Resize(1);
    ZuYomi* y = m.yomi.At(0);
    y->pron = Sj("アメ");
    y->accent.SetAccent("5-4");  // nucleus beyond the pron's two morae
    EXPECT_EQ(m.UpdateAccentPosition(), 2);
    EXPECT_EQ(m.yomi.moraCount, 2);
    EXPECT_EQ(m.yomi.accClass, 2);
    y->accent.SetAccent("1-1");
    m.UpdateAccentPosition();
    EXPECT_EQ(m.yomi.accClass, 1);
}

TEST(LangdataYomi, AccentFeaturesListAttachedAccents) {
    ZuMorph m;
    m.yomi.Resize(1);
    m.yomi.At(0)->accent.ParseFeature("accent=1-2:accent_con=C1");
    EXPECT_EQ(m.GetAccentFeatures(), "accent=1-2:accent_con=C1");
    m.yomi.Resize(2);
    m.yomi.At(0)->accent.ParseFeature("accent=1-2:accent_con=C1");
    m.yomi.At(1)->accent.ParseFeature("accent=0-2:accent_con=*");
    EXPECT_EQ(m.GetAccentFeatures(), "{accent=1-2:accent_con=C1/accent=0-2:accent_con=*}");
    EXPECT_EQ(m.GetYomiAccentFeature(3), "");
}

TEST(LangdataVocabulary, LookupsMatchFullCp932NamesOnly) {
    EXPECT_EQ(LookupPosId(Sj("名詞-一般")), 0x01000000u);
    EXPECT_EQ(LookupPosId(Sj("名詞")), 0u);
    EXPECT_EQ(LookupPosId(Sj("名詞-固有名詞-人名-姓")), 0x01010101u);
    EXPECT_EQ(LookupPosId(Sj("未知語")), 0x0d030000u);
    EXPECT_EQ(LookupPosId(""), 0u);
    EXPECT_EQ(LookupCtypeId(Sj("五段・サ行")), 0x0404u);
    EXPECT_EQ(LookupCformId(Sj("連用テ接続")), 0x0603u);
    EXPECT_EQ(LookupBtypeId(Sj("読点境界")), 22u);
    EXPECT_EQ(LookupBtypeId("PauseCandidate"), 19u);
    EXPECT_EQ(CtypeName(0x0105), "");
    EXPECT_EQ(PosName(0x01060000), Sj("名詞-数"));
    EXPECT_EQ(CformName(0x0700), Sj("ガル接続"));
}

TEST(LangdataVocabulary, BoundaryTableIdsWeightsAndClasses) {
    EXPECT_EQ(BtypeCount(), 38u);
    EXPECT_EQ(BtypeName(27), Sj("文末タグＦ"));
    EXPECT_EQ(BtypeName(36), Sj("文末タグＴ"));
    EXPECT_EQ(BtypeName(32), Sj("文末タグＪ"));
    EXPECT_FLOAT_EQ(BtypeWeight(3), 0.21f);
    EXPECT_FLOAT_EQ(BtypeWeight(19), -0.1f);
    EXPECT_EQ(BtypePauseClass(3), 1);
    EXPECT_EQ(BtypePauseClass(19), 2);
    EXPECT_EQ(BtypePauseClass(24), 0);
    EXPECT_EQ(BtypePauseClass(99), 0);
}

}  // namespace
}  // namespace fe_commlangzu
