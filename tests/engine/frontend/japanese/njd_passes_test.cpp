#include <gtest/gtest.h>

#include "engine/frontend/japanese/njd_node.h"
#include "engine/frontend/japanese/njd_passes.h"
#include "engine/frontend/japanese/njd_tables.h"

namespace orvane2 {
namespace {

std::vector<const NJDNode*> Nodes(const NJD& njd) {
    std::vector<const NJDNode*> out;
    for (const NJDNode* n = njd.head; n != nullptr; n = n->next) out.push_back(n);
    return out;
}

std::string Prons(const NJD& njd) {
    std::string out;
    for (const NJDNode* n : Nodes(njd)) out += (out.empty() ? "" : "|") + n->GetPron();
    return out;
}

TEST(NjdPronunciation, KanaWithoutMoraeBecomesFillerAndSymbolsPause) {
    NJD njd;
    FeaturesToNjd(njd, {"あ,感動詞,*,*,*,*,*,*,*,*,*", "の,感動詞,*,*,*,*,*,*,*,*,*",
                        "☆,記号,一般,*,*,*,*,*,*,*,*", "猫,名詞,一般,*,*,*,*,猫,ネコ,ネコ,1/2"});
    NjdPassPronunciation(njd);
    auto n = Nodes(njd);
    ASSERT_EQ(n.size(), 3u);
    EXPECT_EQ(n[0]->string, "あの");
    EXPECT_EQ(n[0]->GetPron(), "アノ");
    EXPECT_EQ(n[0]->GetRead(), "アノ");
    EXPECT_EQ(n[0]->mora_size, 2);
    EXPECT_EQ(n[0]->pos, "フィラー");
    EXPECT_EQ(n[0]->GetOrig(), "あの");
    EXPECT_EQ(n[0]->start, 0);
    EXPECT_EQ(n[0]->end, 6);
    EXPECT_EQ(n[1]->GetPron(), "、");
    EXPECT_EQ(n[1]->pos, "記号");
    EXPECT_EQ(n[2]->GetPron(), "ネコ");
}

TEST(NjdPronunciation, ContextRewrites) {
    struct Case {
        std::vector<std::string> features;
        const char* prons;
    } cases[] = {
        {{"は,助詞,係助詞,*,*,*,*,は,ハ,ワ,0/1", "猫,名詞,一般,*,*,*,*,猫,ネコ,ネコ,1/2"}, "ハ|ネコ"},
        {{"猫,名詞,一般,*,*,*,*,猫,ネコ,ネコ,1/2", "は,助詞,係助詞,*,*,*,*,は,ハ,ワ,0/1"}, "ネコ|ワ"},
        {{"猫,名詞,一般,*,*,*,*,猫,ネコ,ネコ,1/2", "、,記号,読点,*,*,*,*,、,、,、,*",
          "へ,助詞,格助詞,*,*,*,*,へ,ヘ,エ,0/1"},
         "ネコ|、|ヘ"},
        {{"猫,名詞,一般,*,*,*,*,猫,ネコ,ネコ,1/2", "です,助動詞,*,*,*,*,*,です,デス,デス’,1/2",
          "？,記号,一般,*,*,*,*,*,*,*,*"},
         "ネコ|デス|？"},
        {{"行こ,動詞,自立,*,*,*,*,行く,イコ,イコ,0/2", "う,助動詞,*,*,*,*,*,う,ウ,ウ,0/1"}, "イコ|ー"},
        // Readings by the neighbouring words.
        {{"世界,名詞,一般,*,*,*,*,世界,セカイ,セカイ,1/3",
          "中,名詞,接尾,副詞可能,*,*,*,中,チュウ,チュー,0/2"},
         "セカイ|ジュー"},
        {{"会議,名詞,サ変接続,*,*,*,*,会議,カイギ,カイギ,1/3",
          "中,名詞,接尾,副詞可能,*,*,*,中,チュウ,チュー,0/2"},
         "カイギ|チュー"},
        {{"何,名詞,代名詞,一般,*,*,*,何,ナニ,ナニ,1/2", "人,名詞,接尾,助数詞,*,*,*,人,ニン,ニン,1/2,*"},
         "ナン|ニン"},
        {{"何,名詞,代名詞,一般,*,*,*,何,ナニ,ナニ,1/2", "を,助詞,格助詞,一般,*,*,*,を,ヲ,オ,0/1"}, "ナニ|オ"},
    };
    for (const Case& c : cases) {
        NJD njd;
        FeaturesToNjd(njd, c.features);
        NjdPassPronunciation(njd);
        EXPECT_EQ(Prons(njd), c.prons);
    }
}

// Feature of a word with a part of speech and groups; accent 0, 2 morae.
std::string W(const std::string& pos, const std::string& g1 = "*", const std::string& cform = "*",
              const std::string& surface = "ア", const std::string& g3 = "*") {
    return surface + "," + pos + "," + g1 + ",*," + g3 + ",*," + cform + ",ア,アア,アア,0/2,*";
}

TEST(NjdAccentPhrase, RulesDecideChainFlags) {
    struct Case {
        std::vector<std::string> features;
        int flag_of_second;
    } cases[] = {
        {{W("名詞"), W("名詞")}, 1},
        {{W("形容詞"), W("名詞")}, 0},
        {{W("名詞"), W("助詞")}, 1},
        {{W("助詞"), W("名詞")}, 0},
        {{W("副詞"), W("助詞")}, 1},
        {{W("名詞", "副詞可能"), W("名詞", "接尾")}, 1},
        {{W("名詞", "副詞可能"), W("名詞")}, 0},
        {{W("動詞", "自立", "連用形"), W("動詞", "非自立")}, 1},
        {{W("動詞", "自立", "基本形"), W("名詞")}, 0},
        {{W("名詞", "サ変接続"), W("動詞", "非自立")}, 0},
        {{W("助詞", "接続助詞", "*", "て"), W("形容詞", "非自立")}, 1},
        {{W("名詞", "一般", "*", "ア", "姓"), W("名詞")}, 0},
        {{W("名詞"), W("名詞", "固有名詞", "*", "ア", "名")}, 0},
        {{W("名詞"), W("記号")}, 0},
        {{W("名詞"), W("接頭詞")}, 0},
    };
    for (const Case& c : cases) {
        NJD njd;
        FeaturesToNjd(njd, c.features);
        NjdPassAccentPhrase(njd, nullptr);
        EXPECT_EQ(njd.head->chain_flag, -1) << c.features[0];
        EXPECT_EQ(njd.tail->chain_flag, c.flag_of_second) << c.features[0] << " + " << c.features[1];
    }
}

class FixedTagger : public NjdTagger {
public:
    explicit FixedTagger(std::vector<std::string> labels, bool ok = true)
        : labels_(std::move(labels)), ok_(ok) {}
    bool Tag(const std::vector<std::vector<std::string>>& rows, std::vector<std::string>& labels) override {
        rows_ = rows;
        labels = labels_;
        return ok_;
    }
    std::vector<std::vector<std::string>> rows_;

private:
    std::vector<std::string> labels_;
    bool ok_;
};

TEST(NjdAccentPhrase, TaggerLabelsFillUndecidedFlagsOnly) {
    NJD njd;
    FeaturesToNjd(njd, {W("名詞"), W("名詞"), "、,記号,読点,*,*,*,*,、,、,、,*", W("名詞"), W("名詞")});
    njd.tail->chain_flag = 0;
    FixedTagger tagger({"1", "1", "1", "1", "1"});
    NjdPassAccentPhrase(njd, &tagger);
    auto n = Nodes(njd);
    EXPECT_EQ(n[0]->chain_flag, 0);
    EXPECT_EQ(n[1]->chain_flag, 1);
    EXPECT_EQ(n[2]->chain_flag, 1);
    EXPECT_EQ(n[3]->chain_flag, 0);  // after a word without morae
    EXPECT_EQ(n[4]->chain_flag, 0);  // already decided
    ASSERT_EQ(tagger.rows_.size(), 5u);
    EXPECT_EQ(tagger.rows_[0].size(), 13u);
    EXPECT_EQ(tagger.rows_[0][10], "0");
    EXPECT_EQ(tagger.rows_[0][11], "2");
}

TEST(NjdAccentPhrase, FailedOrMalformedTaggingFallsBackToRules) {
    for (FixedTagger tagger :
         {FixedTagger({"1", "1"}, false), FixedTagger({"1"}), FixedTagger({"0", "yes"})}) {
        NJD njd;
        FeaturesToNjd(njd, {W("形容詞"), W("名詞")});
        NjdPassAccentPhrase(njd, &tagger);
        EXPECT_EQ(njd.head->chain_flag, -1);
        EXPECT_EQ(njd.tail->chain_flag, 0);
    }
}

// A phrase of words with the given (accent, morae), joined after the first.
void Phrase(NJD& njd, std::initializer_list<std::pair<int, int>> words) {
    bool first = true;
    for (auto [acc, mora] : words) {
        auto node = std::make_unique<NJDNode>();
        node->string = "ア";
        node->acc = acc;
        node->mora_size = mora;
        node->chain_flag = first ? 0 : 1;
        first = false;
        njd.Append(std::move(node));
    }
}

TEST(NjdAccentType, TaggerLabelsPlaceTheNucleus) {
    struct Case {
        std::vector<std::string> labels;
        int accent;
    } cases[] = {
        {{"x2z", "z2z", "x2z"}, 0},     {{"x2z", "final", "x2x"}, 5},   {{"x2x", "final", "x2x"}, 1},
        {{"z2z", "initial", "x2z"}, 3}, {{"z2z", "final-1", "x2z"}, 4}, {{"-1", "x2z", "x2z"}, 0},
        {{"z2z", "+1", "x2z"}, 4},      {{"-9", "x2z", "x2z"}, 0},
    };
    for (const Case& c : cases) {
        NJD njd;
        Phrase(njd, {{1, 2}, {1, 3}, {2, 2}});
        Phrase(njd, {{2, 3}});
        std::vector<std::string> labels = c.labels;
        labels.push_back("x2x");
        FixedTagger tagger(labels);
        NjdPassAccentType(njd, &tagger);
        EXPECT_EQ(njd.head->acc, c.accent) << c.labels[0] << " " << c.labels[1];
        EXPECT_EQ(njd.tail->acc, 2);
        EXPECT_EQ(tagger.rows_[1].size(), 14u);
        EXPECT_EQ(tagger.rows_[1][13], "1");
    }
}

TEST(NjdAccentType, ChainRulesSetTheFirstWordsAccent) {
    struct Case {
        const char* rule;
        int top_acc;
        int accent;
    } cases[] = {
        {"F1", 1, 1},   {"F2@1", 0, 4},         {"F2@1", 1, 1},       {"F3@-1", 1, 2},   {"F3", 0, 0},
        {"F4@2", 1, 5}, {"F5", 2, 0},           {"C1", 1, 5},         {"C2", 0, 4},      {"C3", 1, 3},
        {"C4", 2, 0},   {"C5", 2, 2},           {"P1", 1, 5},         {"P2", 1, 5},      {"P6", 1, 0},
        {"P14", 1, 5},  {"名詞%F4@1/F1", 2, 4}, {"動詞%C3/C4", 2, 0}, {"動詞%C3", 2, 2},
    };
    for (const Case& c : cases) {
        NJD njd;
        FeaturesToNjd(njd, {"猫,名詞,一般,*,*,*,*,猫,ネコ,ネコ," + std::to_string(c.top_acc) + "/3",
                            std::string("ア,名詞,接尾,*,*,*,*,ア,アア,アア,2/2,") + c.rule + ",1"});
        NjdPassAccentType(njd, nullptr);
        EXPECT_EQ(njd.head->acc, c.accent) << c.rule;
    }
}

TEST(NjdAccentType, NumeralsAdjustThePreviousDigit) {
    struct Case {
        const char* prev;
        const char* unit;
        const char* after;
        int accent;
    } cases[] = {
        {"二", "十", "", 1}, {"五", "十", "三", 0}, {"五", "十", "", 1}, {"七", "百", "", 2},
        {"三", "百", "", 1}, {"二", "百", "", 4},   {"二", "千", "", 3}, {"一", "億", "", 2},
        {"二", "億", "", 1}, {"六", "兆", "", 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> f = {std::string(c.prev) + ",名詞,数,*,*,*,*,*,ニ,ニ,1/2",
                                      std::string(c.unit) + ",名詞,数,*,*,*,*,*,ヒャク,ヒャク,2/2,*,1"};
        if (*c.after) f.push_back(std::string(c.after) + ",名詞,数,*,*,*,*,*,サン,サン,0/2,*,1");
        NJD njd;
        FeaturesToNjd(njd, f);
        NjdPassAccentType(njd, nullptr);
        EXPECT_EQ(njd.head->acc, c.accent) << c.prev << c.unit << c.after;
    }
}

TEST(NjdUnvoicedVowel, MarksDevoicedVowels) {
    struct Case {
        std::vector<std::string> features;
        const char* prons;
    } cases[] = {
        {{"した,動詞,自立,*,*,*,*,する,シタ,シタ,0/2"}, "シ’タ"},
        {{"気,名詞,一般,*,*,*,*,気,キ,キ’,0/1"}, "キ’"},
        {{"来た,動詞,自立,*,*,*,*,来る,キタ,キ＠タ,0/2"}, "キタ"},
        {{"です,助動詞,*,*,*,*,*,です,デス,デス,1/2", "？,記号,一般,*,*,*,*,？,？,？,*"}, "デス|？"},
        {{"猫,名詞,一般,*,*,*,*,猫,ネコ,ネコ,1/2", "です,助動詞,*,*,*,*,*,です,デス,デス,1/2,*,1",
          "。,記号,句点,*,*,*,*,。,、,、,*"},
         "ネコ|デス’|、"},
        {{"菊,名詞,一般,*,*,*,*,菊,キク,キク,2/2"}, "キ’ク"},
        {{"北,名詞,一般,*,*,*,*,北,キタ,キタ,0/2"}, "キ’タ"},
        {{"北,名詞,一般,*,*,*,*,北,キタ,キタ,1/2"}, "キタ"},
    };
    for (const Case& c : cases) {
        NJD njd;
        FeaturesToNjd(njd, c.features);
        NjdSetUnvoicedVowel(njd);
        EXPECT_EQ(Prons(njd), c.prons) << c.features[0];
    }
}

TEST(NjdUnvoicedVowel, StopsAtAnUnreadablePronunciation) {
    NJD njd;
    FeaturesToNjd(njd, {"北,名詞,一般,*,*,*,*,北,キタ,キタ,0/2", "x,名詞,一般,*,*,*,*,x,X,X,0/1",
                        "北,名詞,一般,*,*,*,*,北,キタ,キタ,0/2"});
    NjdSetUnvoicedVowel(njd);
    EXPECT_EQ(Prons(njd), "キ’タ|X|キタ");
}

}  // namespace
}  // namespace orvane2

namespace orvane2 {
namespace {

std::string Feature(const std::string& surface) {
    if (surface == "－") return "－,記号,一般,*,*,*,*,－,－,－,*,*";
    if (surface == "個") return "個,名詞,接尾,助数詞,*,*,*,個,コ,コ,1/1,*";
    if (surface == "本") return "本,名詞,接尾,助数詞,*,*,*,本,ホン,ホン,1/2,*";
    if (surface == "分") return "分,名詞,接尾,助数詞,*,*,*,分,フン,フン,1/2,*";
    if (surface == "階") return "階,名詞,接尾,助数詞,*,*,*,階,カイ,カイ,1/2,*";
    return surface + ",名詞,数,*,*,*,*,*";
}

void PassDigits(NJD& njd, const std::vector<std::string>& features) {
    FeaturesToNjd(njd, features);
    NjdPassPronunciation(njd);
    NjdPassDigits(njd);
}

std::string Readings(const std::vector<std::string>& surfaces) {
    std::vector<std::string> features;
    for (const std::string& s : surfaces) features.push_back(Feature(s));
    NJD njd;
    PassDigits(njd, features);
    std::string out;
    for (const NJDNode* n = njd.head; n != nullptr; n = n->next) {
        out += (out.empty() ? "" : "|") + n->string + ":" + n->GetPron();
    }
    return out;
}

TEST(NjdDigits, RunsOfDigitsReadAsNumbers) {
    struct Case {
        std::vector<std::string> digits;
        const char* readings;
    } cases[] = {
        {{"１", "２", "３"}, "百:ヒャク|二:ニ|十:ジュー|三:サン"},
        {{"３", "０", "０"}, "三:サン|百:ビャク"},
        {{"１", "０", "５"}, "百:ヒャク|五:ゴ"},
        {{"８", "０", "０", "０"}, "八:ハッ|千:セン"},
        {{"２", "０", "０", "０", "０"}, "二:ニ|万:マン"},
        {{"１", "，", "０", "０", "０"}, "千:セン"},
        {{"１", "，", "２", "０", "０"}, "千:セン|二:ニ|百:ヒャク"},
        {{"１", "，", "０", "０", "０", "，", "０", "０", "０"}, "百:ヒャク|万:マン"},
        // A comma that does not group thousands parts two numbers.
        {{"１", "，", "２"}, "一:イチ|，:、|二:ニ"},
        {{"１", "２", "，", "３", "４"}, "十:ジュー|二:ニ|，:、|三:サン|十:ジュー|四:ヨン"},
        {{"１", "２", "０", "０", "０", "０", "３", "０", "０", "０", "０"},
         "百:ヒャク|二:ニ|十:ジュー|億:オク|三:サン|万:マン"},
        {{"７"}, "七:ナナ"},
        {{"３", "個"}, "三:サン|個:コ"},
        {{"１", "本"}, "一:イッ|本:ポン"},
        {{"３", "本"}, "三:サン|本:ボン"},
        {{"２", "本"}, "二:ニ|本:ホン"},
        {{"１", "０", "本"}, "十:ジュッ|本:ポン"},
        {{"４", "分"}, "四:ヨン|分:プン"},
        {{"３", "階"}, "三:サン|階:ガイ"},
        {{"６", "階"}, "六:ロッ|階:カイ"},
    };
    for (const Case& c : cases) EXPECT_EQ(Readings(c.digits), c.readings) << c.readings;
}

TEST(NjdDigits, DigitsBeforeAHyphenAreReadOneByOne) {
    NJD njd;
    FeaturesToNjd(njd, {Feature("０"), Feature("９"), Feature("０"), Feature("－")});
    NjdPassPronunciation(njd);
    NjdPassDigits(njd);
    auto n = Nodes(njd);
    ASSERT_EQ(n.size(), 4u);
    EXPECT_EQ(Prons(njd), "ゼロ|キュー|ゼロ|、");
    EXPECT_EQ(n[0]->chain_flag, 0);
    EXPECT_EQ(n[1]->chain_flag, 1);
    EXPECT_EQ(n[2]->chain_flag, 0);
    EXPECT_EQ(n[0]->acc, 3);
}

TEST(NjdDigits, DecimalPointJoinsBothSides) {
    NJD njd;
    FeaturesToNjd(njd, {Feature("２"), "．,記号,句点,*,*,*,*,．,．,．,*,*", Feature("５")});
    NjdPassPronunciation(njd);
    NjdPassDigits(njd);
    EXPECT_EQ(Prons(njd), "ニー|テン|ゴ");
    EXPECT_EQ(Nodes(njd)[1]->chain_flag, 1);
    EXPECT_EQ(Nodes(njd)[0]->mora_size, 2);
}

TEST(NjdDigits, InsertedUnitsKeepTheByteRangesTiled) {
    NJD njd;
    FeaturesToNjd(njd, {Feature("１"), Feature("２"), Feature("０")});
    NjdPassPronunciation(njd);
    NjdPassDigits(njd);
    int at = 0;
    for (const NJDNode* n = njd.head; n != nullptr; n = n->next) {
        EXPECT_EQ(n->start, at) << n->string;
        at = n->end;
    }
    EXPECT_EQ(at, 9);
}

}  // namespace
}  // namespace orvane2

namespace orvane2 {
namespace {

TEST(NjdDigits, DaysOfTheMonthTakeTheirOwnReadings) {
    struct Case {
        std::vector<std::string> surfaces;
        const char* readings;
    } cases[] = {
        {{"１", "日"}, "四月:シガツ|一日:ツイタチ"},
        {{"２", "０", "日"}, "四月:シガツ|二十日:ハツカ"},
        {{"２", "４", "日"}, "四月:シガツ|二十:ニジュー|四日:ヨッカ"},
        {{"１", "４", "日間"}, "四月:シガツ|十四日間:ジューヨッカカン"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> features = {"四月,名詞,副詞可能,*,*,*,*,四月,シガツ,シガツ,3/3,*"};
        for (const std::string& s : c.surfaces) {
            features.push_back(s.rfind("日", 0) == 0 ? s + ",名詞,接尾,助数詞,*,*,*," + s + ",ニチ,ニチ,1/2,*"
                                                     : Feature(s));
        }
        NJD njd;
        FeaturesToNjd(njd, features);
        NjdPassPronunciation(njd);
        NjdPassDigits(njd);
        std::string out;
        for (const NJDNode* n = njd.head; n != nullptr; n = n->next)
            out += (out.empty() ? "" : "|") + n->string + ":" + n->GetPron();
        EXPECT_EQ(out, c.readings);
        EXPECT_EQ(njd.tail->end, static_cast<int>(std::string("四月").size() + 3 * (c.surfaces.size() - 1) +
                                                  c.surfaces.back().size()));
    }
}

}  // namespace
}  // namespace orvane2

namespace orvane2 {
namespace {

std::string ReadingsOf(const std::vector<std::string>& features) {
    NJD njd;
    PassDigits(njd, features);
    std::string out;
    for (const NJDNode* n = njd.head; n != nullptr; n = n->next) {
        out += (out.empty() ? "" : "|") + n->string + ":" + n->GetPron() + "/" +
               std::to_string(n->mora_size) + "/" + std::to_string(n->chain_flag);
    }
    return out;
}

std::string Counter(const std::string& surface, const std::string& read) {
    return surface + ",名詞,接尾,助数詞,*,*,*," + surface + "," + read + "," + read + ",1/" +
           std::to_string(CountKanaMorae(read)) + ",*";
}

TEST(NjdDigits, CountersChangeTheNumeralsReadingAccentAndMorae) {
    struct Case {
        std::vector<std::string> features;
        const char* readings;
    } cases[] = {
        {{Feature("１"), Counter("本", "ホン")}, "一:イッ/2/-1|本:ポン/2/1"},
        {{Feature("３"), Counter("回", "カイ")}, "三:サン/2/-1|回:カイ/2/1"},
        {{Feature("３"), Counter("階", "カイ")}, "三:サン/2/-1|階:ガイ/2/1"},
        {{Feature("４"), Counter("時", "ジ")}, "四:ヨ/1/-1|時:ジ/1/1"},
        {{Feature("９"), Counter("時", "ジ")}, "九:ク/1/-1|時:ジ/1/1"},
        {{Feature("８"), Counter("冊", "サツ")}, "八:ハッ/2/-1|冊:サツ/2/1"},
        {{Feature("１"), Feature("０"), Feature("０"), Counter("本", "ホン")}, "百:ヒャッ/2/-1|本:ポン/2/1"},
        {{Feature("１"), Counter("人", "ニン")}, "一人:ヒトリ/3/-1"},
        {{Feature("３"), Counter("つ", "ツ")}, "三つ:ミッツ/3/-1"},
        {{Feature("１"), Feature("１"), Counter("人", "ニン")}, "十:ジュー/2/-1|一:イチ/2/-1|人:ニン/2/1"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadingsOf(c.features), c.readings) << c.readings;
    NJD njd;
    PassDigits(njd, {Feature("４"), Counter("時", "ジ")});
    EXPECT_EQ(njd.head->acc, 1);
}

TEST(NjdDigits, GroupUnitsAreCountersAndStartTheNextGroupsPhrase) {
    // 1兆 reads イッチョー; the 万 group after 億 starts an accent phrase.
    EXPECT_EQ(ReadingsOf({Feature("１"), Feature("０"), Feature("０"), Feature("０"), Feature("０"),
                          Feature("０"), Feature("０"), Feature("０"), Feature("０"), Feature("０"),
                          Feature("０"), Feature("０"), Feature("０")}),
              "一:イッ/2/-1|兆:チョー/2/1");
    EXPECT_EQ(ReadingsOf(
                  {Feature("２"), Feature("０"), Feature("０"), Feature("０"), Feature("０"), Feature("３")}),
              "二:ニ/1/-1|十:ジュー/2/1|万:マン/2/1|三:サン/2/0");
}

TEST(NjdDigits, RunsGoOnThroughDecimalPointsAndMiddleDots) {
    const std::string point = "．,記号,句点,*,*,*,*,．,．,．,*,*";
    EXPECT_EQ(ReadingsOf({Feature("１"), Feature("０"), point, Feature("２"), Feature("５")}),
              "十:ジュー/2/-1|．:テン/2/1|二:ニ/1/1|五:ゴ/1/1");
    EXPECT_EQ(ReadingsOf({Feature("３"), point, Feature("０"), Feature("１")}),
              "三:サン/2/-1|．:テン/2/1|〇:ゼロ/2/1|一:イチ/2/1");
    // Around a middle dot each side is read digit by digit.
    const std::string dot = "・,記号,一般,*,*,*,*,・,・,・,*,*";
    EXPECT_EQ(ReadingsOf({Feature("１"), Feature("２"), dot, Feature("３"), Feature("４")}),
              "一:イチ/2/0|二:ニー/2/1|・:、/0/-1|三:サン/2/0|四:ヨン/2/1");
}

TEST(NjdDigits, NodesWhosePronunciationIsAStarAreRemoved) {
    NJD njd;
    FeaturesToNjd(njd, {Feature("３"), "ｘ,名詞,一般,*,*,*,*,ｘ,*,*,0/1,*", Counter("個", "コ")});
    NjdPassDigits(njd);
    EXPECT_EQ(Prons(njd), "サン|コ");
    NJD spoken;
    FeaturesToNjd(spoken, {"ｘ,名詞,一般,*,*,*,*,ｘ,*,*,0/1,*", "猫,名詞,一般,*,*,*,*,猫,ネコ,ネコ,1/2,*"});
    NjdPassPronunciation(spoken);
    EXPECT_EQ(Prons(spoken), "ネコ");
}

}  // namespace
}  // namespace orvane2
