#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/nlp/bancha/fixtures/number_sentence.h"
#include "tests/nlp/bancha/fixtures/rule_package.h"
#include "nlp/bancha/bangou_rc.h"
#include "nlp/bancha/num_read.h"
#include "nlp/bancha/number_rules.h"
#include "nlp/text/inline_tag.h"
#include "nlp/text/text_attrs.h"

namespace fe_bancha::bancha {
namespace {

using bancha_test::BuildSentence;
using bancha_test::Morph;
using bancha_test::ReaderRules;
using bancha_test::RulePackage;
using bancha_test::Sj;
using bancha_test::Utf8;
using fe_commlangzu::SentenceWork;
using fe_commlangzu::ZuMorph;

// What a test looks at of one morpheme of the result.
struct Seen {
    std::string surface, numType, ne;
    std::string read;  // the readings of the morpheme and its attached ones, joined
    bool operator==(const Seen& o) const {
        return surface == o.surface && numType == o.numType && ne == o.ne && read == o.read;
    }
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "{" << s.surface << ", " << s.numType << ", " << s.ne << ", " << s.read << "}";
}

std::vector<Seen> Look(const SentenceWork& w) {
    std::vector<Seen> out;
    for (const ZuMorph* m = w.morphs.head; m != nullptr && !m->IsEnd(); m = m->NextElem()) {
        Seen s{Utf8(m->surface), Utf8(m->numType), m->ne, Utf8(m->GetRead())};
        for (const ZuMorph* a = m->attachedHead; a != nullptr; a = a->NextElem())
            s.read += Utf8(a->GetRead());
        out.push_back(s);
    }
    return out;
}

class NumberExpressions : public ::testing::Test {
protected:
    void Load(std::string_view patterns = {}) {
        // A new folder each time: the old package removes its own on release.
        package_ = std::make_unique<RulePackage>("expressions" + std::to_string(++loads_));
        package_->Put("bancharc", ReaderRules(patterns));
        rules_ = std::make_unique<BangouRC>(package_->package());
        ASSERT_TRUE(rules_->loaded);
    }
    void SetUp() override { Load(); }

    std::vector<Seen> Read(const std::vector<Morph>& morphs, int readMode = 0,
                           const std::vector<std::pair<int, const nlp::InlineTag*>>& tags = {}) {
        SentenceWork w;
        BuildSentence(w, morphs);
        for (const auto& [index, tag] : tags) {
            ZuMorph* m = w.morphs.head;
            for (int i = 0; i < index; ++i) m = m->NextElem();
            m->tags.push_back(tag);
        }
        nlp::TextAttrs state, defaults;
        state.readMode = readMode;
        EXPECT_TRUE(ReadNumbers(*rules_, w.chunks.head, w.chunks.tail, w, state, defaults));
        return Look(w);
    }

    std::unique_ptr<RulePackage> package_;
    std::unique_ptr<BangouRC> rules_;
    int loads_ = 0;
};

TEST_F(NumberExpressions, NumberAndCounterBecomeNumberMorphemesAndTheCounterReading) {
    // The counter is folded into the number's last morpheme with the counter
    // table's reading: one accent phrase.
    const auto seen = Read({{"１"}, {"２"}, {"個", "名詞-接尾-助数詞"}, {"だ", "助動詞"}});
    const std::vector<Seen> want = {
        {"１２", "整数", "B-NUMBER", "ジューニコ"},
        {"だ", "", "", "だ"},
    };
    EXPECT_EQ(seen, want);
}

TEST_F(NumberExpressions, OnlyTheFirstResultMorphemeCarriesTheExpression) {
    SentenceWork w;
    BuildSentence(w, {{"１２"}});
    nlp::TextAttrs state, defaults;
    ReadNumbers(*rules_, w.chunks.head, w.chunks.tail, w, state, defaults);
    const ZuMorph* first = w.morphs.head;
    ASSERT_NE(first->attachedHead, nullptr);
    EXPECT_TRUE(first->attachedHead->surface.empty());
    EXPECT_TRUE(first->attachedHead->numType.empty());
    EXPECT_TRUE(first->attachedHead->ne.empty());
    EXPECT_EQ(first->srcOffset, 0);
    EXPECT_EQ(first->srcLength, 4);
    EXPECT_EQ(first->GetAccentFeature(), "accent=1-2:accent_con=*");
    EXPECT_EQ(first->attachedHead->GetAccentFeature(), "accent=1-1:accent_con=*");
}

TEST_F(NumberExpressions, DayAndPersonCountersChangeBothMorphemes) {
    struct Case {
        std::vector<Morph> morphs;
        std::vector<Seen> want;
    };
    const Case cases[] = {
        {{{"１"}, {"日", "名詞-接尾-助数詞"}}, {{"１", "整数", "B-NUMBER", "ツイタチ"}}},
        {{{"２０"}, {"日", "名詞-接尾-助数詞"}}, {{"２０", "整数", "B-NUMBER", "ハツカ"}}},
        {{{"１"}, {"人", "名詞-接尾-助数詞"}}, {{"１", "整数", "B-NUMBER", "ヒトリ"}}},
        // A counter without a reading of its own or in the table stays apart.
        {{{"３"}, {"人", "名詞-接尾-助数詞"}}, {{"３", "整数", "B-NUMBER", "サン"}, {"人", "", "", "人"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.morphs), c.want) << c.want[0].surface;
}

// ツイタチ is the first of a month; a word after 日 that counts days (一日中,
// 一日おき) or a number (一日三回) leaves one day イチニチ, while the other
// days keep their forms.
TEST_F(NumberExpressions, OneDayCountedIsNotTheFirstOfTheMonth) {
    const Morph day{"日", "名詞-接尾-助数詞"};
    struct Case {
        std::vector<Morph> morphs;
        std::vector<Seen> want;
    };
    const Case cases[] = {
        {{{"１"}, day, {"中", "名詞-接尾-副詞可能"}},
         {{"１", "整数", "B-NUMBER", "イチ"}, {"日", "", "", "日"}, {"中", "", "", "中"}}},
        {{{"一"}, day, {"おき", "名詞-接尾-一般"}},
         {{"一", "整数", "B-NUMBER", "イチ"}, {"日", "", "", "日"}, {"おき", "", "", "おき"}}},
        {{{"一"}, day, {"に", "助詞-格助詞-一般"}}, {{"一", "整数", "B-NUMBER", "ツイタチ"}, {"に", "", "", "に"}}},
        {{{"３"}, day, {"中", "名詞-接尾-副詞可能"}}, {{"３", "整数", "B-NUMBER", "ミッカ"}, {"中", "", "", "中"}}},
        // A number after the day counts per day.
        {{{"一"}, day, {"三"}},
         {{"一", "整数", "B-NUMBER", "イチ"}, {"日", "", "", "日"}, {"三", "整数", "B-NUMBER", "サン"}}},
    };
    for (const Case& c : cases) {
        const auto seen = Read(c.morphs);
        EXPECT_EQ(seen, c.want) << c.morphs[0].surface << c.morphs.back().surface;
    }
}

TEST_F(NumberExpressions, EntryMorphemesAndTaggedMorphemesEndAnExpression) {
    EXPECT_EQ(Read({{"１", "名詞-数", {}, true}, {"２"}}),
              (std::vector<Seen>{{"１", "", "", "１"}, {"２", "整数", "B-NUMBER", "ニ"}}));
    const nlp::InlineTag tag = nlp::InlineTag::Parse("WAIT msec=100");
    EXPECT_EQ(Read({{"１"}, {"２"}}, 0, {{1, &tag}}),
              (std::vector<Seen>{{"１", "整数", "B-NUMBER", "イチ"}, {"２", "整数", "B-NUMBER", "ニ"}}));
}

TEST_F(NumberExpressions, ALeadingSignIsReadOnlyByTheTypesThatNeedIt) {
    // Without a telephone pattern the parenthesis stays a morpheme of its own.
    EXPECT_EQ(Read({{"（", "記号-括弧開"}, {"３"}}),
              (std::vector<Seen>{{"（", "", "", "（"}, {"３", "整数", "B-NUMBER", "サン"}}));
    Load("電話=*;*;'（*;*;*\n");
    const auto seen = Read({{"（", "記号-括弧開"}, {"０３"}, {"）", "記号-括弧閉"}, {"１２"}});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].surface, "（０３）１２");
    EXPECT_EQ(seen[0].numType, "電話");
    EXPECT_EQ(seen[0].read, "ゼロサンノｐイチニー");
}

TEST_F(NumberExpressions, ABlankBeforeAWordIsSkippedAndTheNextSearchResumesThere) {
    const Morph blank{"　", "記号-空白", " "};
    EXPECT_EQ(Read({{"３"}, blank, {"個", "名詞-接尾-助数詞"}}),
              (std::vector<Seen>{{"３", "整数", "B-NUMBER", "サンコ"}}));
    EXPECT_EQ(Read({{"３"}, blank, {"猫", "名詞-一般"}, {"４"}}),
              (std::vector<Seen>{{"３", "整数", "B-NUMBER", "サン"},
                                 {"　", "", "", "　"},
                                 {"猫", "", "", "猫"},
                                 {"４", "整数", "B-NUMBER", "ヨン"}}));
}

TEST_F(NumberExpressions, SpellModeReadsEveryNumberDigitByDigit) {
    EXPECT_EQ(Read({{"１２"}}, 1), (std::vector<Seen>{{"１２", "棒読み", "B-NUMBER", "イチニー"}}));
    const nlp::InlineTag spell = nlp::InlineTag::Parse("READPTN type=spell");
    nlp::TextAttrs probe, defaults;
    if (!nlp::TextAttrs::ApplyTag(probe, spell, defaults) || probe.readMode != 1)
        GTEST_SKIP() << "no spell tag";
    EXPECT_EQ(Read({{"１２"}}, 0, {{0, &spell}}),
              (std::vector<Seen>{{"１２", "棒読み", "B-NUMBER", "イチニー"}}));
}

TEST_F(NumberExpressions, ANumberKanjiBeforeADigitCutsTheExpressionAfterIt) {
    // The second expression also takes the special reading of "１０".
    EXPECT_EQ(Read({{"数"}, {"１０"}}), (std::vector<Seen>{{"数", "Default", "B-NUMBER", "スー"},
                                                           {"１０", "整数", "B-NUMBER", "トオ"}}));
}

TEST_F(NumberExpressions, GroupedNumbersAreReadAsOneNumber) {
    const auto seen = Read({{"１"}, {"，", "記号-読点"}, {"０００"}});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].surface, "１，０００");
    EXPECT_EQ(seen[0].numType, "桁区切り");
    EXPECT_EQ(seen[0].read, "セン");
}

TEST_F(NumberExpressions, APrefixCurrencyMovesBehindTheNumber) {
    Load("前置通貨=@;*;*;*;*\n");
    SentenceWork w;
    BuildSentence(w, {{"＄", "名詞-一般"}, {"１００"}});
    w.morphs.head->ParseYomiFeature(Sj("ドル"), Sj("ドル"), "*");
    nlp::TextAttrs state, defaults;
    ReadNumbers(*rules_, w.chunks.head, w.chunks.tail, w, state, defaults);
    EXPECT_EQ(Look(w), (std::vector<Seen>{{"１００", "前置通貨", "B-NUMBER", "ヒャクドル"}}));
    EXPECT_EQ(w.chunks.head->firstMorph, w.morphs.head);
}

TEST_F(NumberExpressions, TagsAndTheSourceSpanMoveOntoTheResult) {
    Load("前置通貨=@;*;*;*;*\n");
    const nlp::InlineTag wait = nlp::InlineTag::Parse("WAIT msec=100");
    const nlp::InlineTag other = nlp::InlineTag::Parse("WAIT msec=200");
    SentenceWork w;
    BuildSentence(w, {{"＄", "名詞-一般"}, {"１"}, {"２"}, {"個", "名詞-接尾-助数詞"}});
    w.morphs.head->ParseYomiFeature(Sj("ドル"), Sj("ドル"), "*");
    w.morphs.head->tags.push_back(&wait);
    w.morphs.head->NextElem()->tags.push_back(&other);
    nlp::TextAttrs state, defaults;
    ReadNumbers(*rules_, w.chunks.head, w.chunks.tail, w, state, defaults);
    const ZuMorph* number = w.morphs.head;
    EXPECT_EQ(Utf8(number->surface), "１２");
    // The moved sign hands its tags to the number, which keeps its own after them.
    EXPECT_EQ(number->tags, (std::vector<const nlp::InlineTag*>{&wait, &other}));
    EXPECT_EQ(number->srcOffset, 2);
    EXPECT_EQ(number->srcLength, 4);
    // The moved sign became the counter and was folded into the number.
    EXPECT_EQ(Look(w)[0].read, "ジューニドル");
    EXPECT_EQ(Utf8(number->NextElem()->surface), "個");
    EXPECT_TRUE(number->NextElem()->tags.empty());
}

TEST_F(NumberExpressions, AStockPriceGetsItsUnitFoldedIn) {
    Load("株価読み=*;*;*;*;*\n");
    EXPECT_EQ(Read({{"５"}, {"。", "記号-句点"}}),
              (std::vector<Seen>{{"５", "株価読み", "B-NUMBER", "ゴエン"}, {"。", "", "", "。"}}));
}

TEST_F(NumberExpressions, TheNumberStageRunsTheReaderOnlyWhenItsOptionsAskForIt) {
    RulePackage p("expressionstage");
    p.Put("bancharc", ReaderRules());
    for (const char* name : {"bandivrc", "bancutrc", "bandakrc"}) p.Put(name, "[END]\n");
    NumberRules rules;
    ASSERT_TRUE(rules.Load(p.package()));
    for (const std::uint32_t options : {NumberRules::kAllStages, NumberRules::kAllStages & ~0xF00u}) {
        SentenceWork w;
        BuildSentence(w, {{"１２"}});
        nlp::TextAttrs state, defaults;
        EXPECT_TRUE(rules.Apply(options, w, w.chunks.head, w.chunks.tail, state, defaults));
        EXPECT_EQ(Look(w)[0].read, (options & 0xF00) != 0 ? "ジューニ" : "１２") << std::hex << options;
    }
}

// Sentences of numbers, signs, blanks and words in every order, with entry
// flags, must leave a sound list behind and never crash.
TEST_F(NumberExpressions, RandomMorphemeRunsLeaveASoundSentence) {
    const Morph pool[] = {{"１"},
                          {"２３"},
                          {"０"},
                          {"数"},
                          {"一"},
                          {"万"},
                          {"，", "記号-読点"},
                          {"．", "記号-一般"},
                          {"（", "記号-括弧開"},
                          {"－", "記号-一般"},
                          {"＄", "名詞-一般"},
                          {"　", "記号-空白", " "},
                          {"個", "名詞-接尾-助数詞"},
                          {"日", "名詞-接尾-助数詞"},
                          {"目", "名詞-一般"},
                          {"猫", "名詞-一般"},
                          {"９", "名詞-数", {}, true},
                          {"～", "記号-一般"},
                          {"／", "記号-一般"}};
    Load("株価読み=*;*;*;'円;*\n前置通貨=@;*;*;*;*\n電話=*;*;'（*;*;*\n時間=*;*;+1n'：+1n;*;*\n");
    std::mt19937 rng(7);
    for (int round = 0; round < 400; ++round) {
        std::vector<Morph> morphs;
        const int n = 1 + static_cast<int>(rng() % 12);
        for (int i = 0; i < n; ++i) morphs.push_back(pool[rng() % (sizeof pool / sizeof pool[0])]);
        SentenceWork w;
        BuildSentence(w, morphs);
        nlp::TextAttrs state, defaults;
        state.readMode = static_cast<int>(rng() % 2);
        ReadNumbers(*rules_, w.chunks.head, w.chunks.tail, w, state, defaults);
        int count = 0;
        const ZuMorph* last = nullptr;
        for (const ZuMorph* m = w.morphs.head; m != nullptr && !m->IsEnd(); m = m->NextElem()) {
            EXPECT_EQ(m->PrevElem(), last);
            last = m;
            ++count;
        }
        EXPECT_EQ(count + 1, w.morphs.count) << round;
        ASSERT_NE(w.chunks.head, nullptr);
        EXPECT_EQ(w.chunks.head->firstMorph, w.morphs.head) << round;
    }
}

// Every number type reads every kind of text without harm, and a reader that
// cannot cut its text still says something for it.
TEST_F(NumberExpressions, EveryTypeReadsEveryShapeOfText) {
    Load("棒読み=*;*;*;*;*\n");
    const std::vector<std::vector<Morph>> texts = {
        {{"１２"}, {"：", "記号-一般"}, {"３０"}},
        {{"３"}, {"／", "記号-一般"}, {"４"}},
        {{"１"}, {"～", "記号-一般"}, {"２"}, {"日", "名詞-接尾-助数詞"}},
        {{"２０２４"}, {"／", "記号-一般"}, {"１"}, {"／", "記号-一般"}, {"２"}},
        {{"１２"}, {"．", "記号-一般"}, {"５"}, {"個", "名詞-接尾-助数詞"}},
        {{"（", "記号-括弧開"}, {"０３"}, {"）", "記号-括弧閉"}, {"１２３４"}},
        {{"＄", "名詞-一般"}, {"１"}, {"，", "記号-読点"}, {"０００"}},
        {{"数"}, {"１０"}, {"人", "名詞-接尾-助数詞"}},
        {{"０"}},
        {{"１２３４５６７８９０１２３４５６７８９０１２３４５６"}},
    };
    for (int type = 0; type <= 117; ++type) {
        rules_->patterns[0]->type = type;
        for (const auto& text : texts) {
            SentenceWork w;
            BuildSentence(w, text);
            nlp::TextAttrs state, defaults;
            ReadNumbers(*rules_, w.chunks.head, w.chunks.tail, w, state, defaults);
            int count = 0;
            bool named = false;
            for (const ZuMorph* m = w.morphs.head; m != nullptr && !m->IsEnd(); m = m->NextElem()) {
                ++count;
                // Grouped numbers take their own type whatever the pattern said.
                if (!m->numType.empty()) {
                    named = true;
                    std::string reading = m->GetRead();
                    for (const ZuMorph* a = m->attachedHead; a != nullptr; a = a->NextElem())
                        reading += a->GetRead();
                    EXPECT_FALSE(reading.empty()) << type << " " << Utf8(m->surface);
                }
            }
            EXPECT_EQ(count + 1, w.morphs.count) << type;
            if (type != 117) {
                EXPECT_TRUE(named) << type << " " << text[0].surface;
            }
        }
    }
}

TEST_F(NumberExpressions, OddAccentRowsNeverStopTheReading) {
    package_ = std::make_unique<RulePackage>("oddaccents");
    std::string text = ReaderRules();
    const std::string rows =
        Sj("イチ\tRead=\tAccent=99999999999-99999999999\tFlag=11111\n"
           "ニ\tRead=ニ\tAccent=-\tFlag=55555\n"
           "サン\tRead=サン\tAccent=5-\tFlag=02020\n"
           "\tRead=x\tAccent=s\tFlag=00000\n"
           "ヨン\tRead=ヨン\tAccent=1-1,s9\tFlag=00011\n"
           "ゴ\tRead=ゴ\tAccent=z\tFlag=1x3x1\n");
    const std::string header = Sj("[アクセント]\n");
    text.insert(text.find(header) + header.size(), rows);
    package_->Put("bancharc", text);
    rules_ = std::make_unique<BangouRC>(package_->package());
    ASSERT_TRUE(rules_->loaded);
    const CNumRead reader(*rules_);
    for (const char* reading : {"イチニサンヨンゴ", "ヨンヨンヨン", "ゴイチ", "ニｂイチＰサン", "ア"}) {
        std::string items;
        std::vector<std::size_t> positions;
        reader.BuildAccentItems(Sj(reading), items, positions, 13);
        EXPECT_FALSE(items.empty()) << reading;
        ASSERT_FALSE(positions.empty()) << reading;
        EXPECT_EQ(positions.back(), 0u) << reading;
    }
    const auto seen = Read({{"１２３４５"}, {"個", "名詞-接尾-助数詞"}});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].read.substr(seen[0].read.size() - 3), "コ");
}

}  // namespace
}  // namespace fe_bancha::bancha
