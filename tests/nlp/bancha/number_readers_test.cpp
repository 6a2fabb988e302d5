#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/nlp/bancha/fixtures/number_sentence.h"
#include "tests/nlp/bancha/fixtures/rule_package.h"
#include "nlp/bancha/bangou_rc.h"
#include "nlp/bancha/num_read.h"
#include "nlp/langdata/zu_morph.h"

namespace fe_bancha::bancha {
namespace {

using bancha_test::ReaderRules;
using bancha_test::RulePackage;
using bancha_test::Sj;
using bancha_test::Utf8;

class NumberReaders : public ::testing::Test {
protected:
    void SetUp() override {
        package_ = std::make_unique<RulePackage>("readers");
        package_->Put("bancharc", ReaderRules());
        rules_ = std::make_unique<BangouRC>(package_->package());
        ASSERT_TRUE(rules_->loaded);
        reader_ = std::make_unique<CNumRead>(*rules_);
    }
    const CNumRead& reader() const { return *reader_; }

    std::unique_ptr<RulePackage> package_;
    std::unique_ptr<BangouRC> rules_;
    std::unique_ptr<CNumRead> reader_;
};

CNumRead::DigitOptions Digits(int group, const char* separator, const char* sign = "") {
    CNumRead::DigitOptions o;
    o.group = group;
    o.separator = Sj(separator);
    o.signText = Sj(sign);
    return o;
}

TEST_F(NumberReaders, DigitReaderGroupsPairsAndLengthensTwoAndFive) {
    struct Case {
        const char* text;
        CNumRead::DigitOptions options;
        const char* reading;
    };
    CNumRead::DigitOptions maru = Digits(2, "ｂ"), rei = Digits(2, "ｂ");
    maru.zeroMaru = true;
    rei.zeroRei = true;
    const Case cases[] = {
        {"０９０１２３４５６７８", Digits(2, "ｂ", "ノｐ"),
         "ゼロキューｂゼロイチｂニーサンｂヨンゴーｂロクナナｂハチ"},
        {"０３－１２３４", Digits(2, "ｂ", "ノｐ"), "ゼロサンノｐイチニーｂサンヨン"},
        {"１０", maru, "イチマル"},
        {"１０", rei, "イチレー"},
        {"１２３", Digits(1, "ｐ"), "イチｐニーｐサン"},
        // A sign in front never adds a mark of its own.
        {"（０３", Digits(2, "ｐ"), "ゼロサン"},
        {"一２", Digits(2, "ｂ"), "イチｂニー"},
    };
    for (const Case& c : cases) {
        CNumRead::Output out;
        reader().ReadDigits(Sj(c.text), c.options, out);
        EXPECT_EQ(Utf8(out.reading), c.reading) << c.text;
    }
    CNumRead::Output empty;
    reader().ReadDigits(std::string(), Digits(2, "ｂ"), empty);
    EXPECT_TRUE(empty.reading.empty());
}

TEST_F(NumberReaders, NumeralsReadWithPlacesGroupsAndSoundChanges) {
    struct Case {
        const char* text;
        const char* shape;
        const char* reading;
    };
    const Case cases[] = {
        {"１２３４５", "一万二千三百四十五", "イチマンニセンサンビャクヨンジューゴ"},
        {"６００", "六百", "ロッピャク"},
        {"３０００", "三千", "サンゼン"},
        {"８０００", "八千", "ハッセン"},
        {"１０兆", "十兆", "ジュッチョー"},
        {"１００００", "一万", "イチマン"},
        {"１０００００００１", "一億一", "イチオクイチ"},
        {"八千", "八千", "ハッセン"},
        {"０", "〇", "ゼロ"},
    };
    for (const Case& c : cases) {
        CNumRead::Output out;
        EXPECT_TRUE(reader().ReadRuns(Sj(c.text), std::string(), false, false, out)) << c.text;
        EXPECT_EQ(Utf8(out.shape), c.shape) << c.text;
        EXPECT_EQ(Utf8(out.reading), c.reading) << c.text;
    }
}

TEST_F(NumberReaders, RunsPastTheHighestGroupAndRunsWithReiAreReadDigitByDigit) {
    CNumRead::Output longRun;
    reader().ReadRuns(Sj("１２３４５６７８９０１２３４５６７８９０１２３４５"), std::string(), false, false,
                      longRun);
    EXPECT_EQ(Utf8(longRun.shape), "一二三四五六七八九〇一二三四五六七八九〇一二三四五");
    EXPECT_EQ(Utf8(longRun.reading).substr(0, 27), "イチニーｂサンヨン");

    CNumRead::Output rei;
    reader().ReadRuns(Sj("一零二"), std::string(), false, false, rei);
    EXPECT_EQ(Utf8(rei.reading), "イチレーｂニー");
}

TEST_F(NumberReaders, LeadingZerosAreReadOrPassedOver) {
    CNumRead::Output read, skipped;
    reader().ReadRuns(Sj("０１２"), std::string(), false, false, read);
    reader().ReadRuns(Sj("０１２"), std::string(), true, false, skipped);
    EXPECT_EQ(Utf8(read.reading), "ゼロジューニ");
    EXPECT_EQ(Utf8(skipped.reading), "ジューニ");
}

TEST_F(NumberReaders, InnerSignsReadTheJoiningText) {
    CNumRead::Output out;
    reader().ReadRuns(Sj("１－２"), Sj("ノ"), false, false, out);
    EXPECT_EQ(Utf8(out.reading), "イチノｂニ");
}

// A decimal's last digit two or five is said short (レイテンゴ), and so is a
// number of more than one digit before the point (ジューニテンゴ); a lone
// two or five before the point and one inside the fraction are long.
TEST_F(NumberReaders, DecimalsReadThePointAndTheirZeroSwitch) {
    struct Case {
        const char* text;
        bool rei;
        const char* reading;
    };
    const Case cases[] = {
        {"０．５", true, "レーテンゴ"},         {"０．５", false, "ゼロテンゴ"},
        {"１．２", true, "イッテンニ"},         {"２．０５", true, "ニーテンレーゴ"},
        {"１０．１", false, "ジュッテンイチ"},  {"１２", false, "ジューニ"},
        {"３６．５", true, "サンジューロクテンゴ"}, {"２．２５", true, "ニーテンニーゴ"},
        {"５．５２", true, "ゴーテンゴーニ"},   {"０．２５５", true, "レーテンニーゴーｂゴ"},
        {"１２．５", true, "ジューニテンゴ"},   {"２５．５", true, "ニジューゴテンゴ"},
    };
    for (const Case& c : cases) {
        CNumRead::Output out;
        reader().ReadDecimal(Sj(c.text), c.rei, out);
        EXPECT_EQ(Utf8(out.reading), c.reading) << c.text << " rei " << c.rei;
    }
}

TEST_F(NumberReaders, CompoundReadersCutTheirTexts) {
    struct Case {
        const char* text;
        int type;
        const char* reading;
    };
    const Case cases[] = {
        {"３／４", 33, "ヨンブンノサン"},
        {"１０：３０", 36, "ジュージサンジュップン"},
        {"１２／２４", 56, "ジューニガツニジューヨッカ"},
        {"２０２４／４／１", 60, "ニセンニジューヨンネンシガツツイタチ"},
        {"１～２", 91, "イチカラニ"},
        {"１０：３０～１２：３０", 46, "ジュージサンジュップンカラジューニジサンジュップン"},
        {"１２／２４～１２／２４", 66, "ジューニガツニジューヨッカカラジューニガツニジューヨッカ"},
        {"３対２", 85, "サンタイニ"},
        // Hours take the short four, seven and nine; a side ending in ten doubles.
        {"４：００", 36, "ヨジ"},
        {"９：１５", 36, "クジジューゴフン"},
        {"７：３０", 36, "シチジサンジュップン"},
        {"１４：０１", 36, "ジューヨジイップン"},
        {"１０対０", 85, "ジュッタイゼロ"},
        {"１０", 84, "１０"},
        {"１２", 84, "ワンツー"},
    };
    for (const Case& c : cases) {
        CNumRead::Output out;
        bool ok = false;
        const std::string t = Sj(c.text);
        switch (c.type) {
            case 33:
                ok = reader().ReadFraction(t, false, false, out);
                break;
            case 36:
                ok = reader().ReadTime(t, c.type, out);
                break;
            case 46:
                ok = reader().ReadTimeRange(t, c.type, out);
                break;
            case 56:
            case 60:
                ok = reader().ReadDate(t, c.type, out);
                break;
            case 66:
                ok = reader().ReadDateRange(t, c.type, out);
                break;
            case 91:
                ok = reader().ReadFromTo(t, c.type, out);
                break;
            case 85:
                ok = reader().ReadPair(t, c.type, out);
                break;
            default:
                ok = reader().ReadEnglish(t, out);
                break;
        }
        EXPECT_TRUE(ok) << c.text;
        EXPECT_EQ(Utf8(out.reading), c.reading) << c.text;
    }
    CNumRead::Output missing;
    EXPECT_FALSE(reader().ReadFraction(Sj("３"), false, false, missing));
    EXPECT_FALSE(reader().ReadTime(Sj("１０"), 36, missing));
    EXPECT_FALSE(reader().ReadFromTo(Sj("１～"), 91, missing));
    EXPECT_FALSE(reader().ReadTimeRange(Sj("１０：３０"), 46, missing));
}

TEST_F(NumberReaders, ADateBeforeTheDayCounterLeavesTheDayWordToIt) {
    CNumRead::Output out;
    out.dayCounterFollows = true;
    EXPECT_TRUE(reader().ReadDate(Sj("４／１"), 56, out));
    EXPECT_EQ(Utf8(out.reading), "シガツイチ");
    EXPECT_EQ(Utf8(out.reading.substr(out.dayAt)), "イチ");
    EXPECT_EQ(Utf8(out.dayShape), "一");
    CNumRead::Output alone;
    EXPECT_TRUE(reader().ReadDate(Sj("４／１"), 56, alone));
    EXPECT_EQ(Utf8(alone.reading), "シガツツイタチ");
}

TEST_F(NumberReaders, AccentItemsFollowTheAccentRows) {
    struct Case {
        const char* reading;
        const char* items;
        std::vector<std::size_t> positions;
    };
    const Case cases[] = {
        {"", "p-1", {0}},
        {"イチｂニ", "2-2,s0,1-1", {0, 6, 0}},
        {"アイチ", "p-1,2-2", {0, 2, 0}},
        // "ゴ" folds into the item before it (its flag's fourth switch).
        {"ジューゴ", "2-3", {0, 0}},
        {"ジューゴイチ", "2-3,p-0,2-2", {0, 8, 8, 0}},
    };
    for (const Case& c : cases) {
        std::string items;
        std::vector<std::size_t> positions;
        reader().BuildAccentItems(Sj(c.reading), items, positions, 13);
        EXPECT_EQ(items, c.items) << c.reading;
        EXPECT_EQ(positions, c.positions) << c.reading;
    }
    std::string items;
    std::vector<std::size_t> positions;
    reader().BuildAccentItems(Sj("イチイチイチイチ"), items, positions, 3);
    EXPECT_EQ(items, "2-2,2-2");
    EXPECT_EQ(positions, (std::vector<std::size_t>{0, 4, 0}));
}

TEST_F(NumberReaders, PoppingAnItemTakesTheJoinedPiecesAlong) {
    std::string list = "1-2,p-0,p-0,3-4";
    int skipped = -1;
    EXPECT_EQ(CNumRead::PopAccentItem(list, skipped), "1-2");
    EXPECT_EQ(skipped, 2);
    EXPECT_EQ(list, "3-4");
    EXPECT_EQ(CNumRead::PopAccentItem(list, skipped), "3-4");
    EXPECT_EQ(skipped, 0);
    EXPECT_TRUE(list.empty());
}

TEST_F(NumberReaders, DayAndPersonCountersTakeTheirOwnReadings) {
    struct Case {
        const char* counter;
        const char* shape;
        const char* reading;  // of the number before the adjustment
        bool applies;
        const char* number;
        const char* counterRead;
    };
    const Case cases[] = {
        {"日", "一", "イチ", true, "ツイタチ", ""},
        {"日", "二十", "ニジュー", true, "ハツ", "カ"},
        {"日", "２４", "ニジューヨン", true, "ニジューヨッ", "カ"},
        {"日", "三十", "サンジュー", false, "サンジュー", "x"},
        {"日間", "三", "サン", true, "ミッ", "カカン"},
        {"日間", "二十", "ニジュー", true, "ハツ", "カカン"},
        {"日間", "一", "イチ", false, "イチ", "x"},  // one day counted: イチニチカン
        {"人", "一", "イチ", true, "ヒト", "リ"},
        {"人", "二", "ニ", true, "フタ", "リ"},
        {"人", "三", "サン", false, "サン", "x"},
    };
    for (const Case& c : cases) {
        fe_commlangzu::ZuMorph counter;
        counter.surface = Sj(c.counter);
        counter.ParseYomiFeature("x", "x", "*");
        std::string reading = Sj(c.reading);
        const std::string shape = Sj(c.shape);
        const bool applied = reader().AdjustDayCounter(shape, counter, reading) ||
                             reader().AdjustPersonCounter(shape, counter, reading);
        EXPECT_EQ(applied, c.applies) << c.counter << c.shape;
        EXPECT_EQ(Utf8(reading), c.number) << c.counter << c.shape;
        EXPECT_EQ(Utf8(counter.GetRead()), c.counterRead) << c.counter << c.shape;
    }
}

TEST_F(NumberReaders, CounterTableGivesTheCounterReadingAfterTheNumber) {
    fe_commlangzu::ZuMorph hon;
    hon.surface = Sj("本");
    hon.ParseYomiFeature(Sj("モト"), Sj("モト"), "*");
    std::string reading = Sj("イチ");
    EXPECT_TRUE(reader().AdjustCounterEntry(Sj("一"), hon, reading));
    EXPECT_EQ(Utf8(reading), "イッ");
    EXPECT_EQ(Utf8(hon.GetRead()), "ポン");

    reading = Sj("サン");
    EXPECT_TRUE(reader().AdjustCounterEntry(Sj("三"), hon, reading));
    EXPECT_EQ(Utf8(reading), "サン");
    EXPECT_EQ(Utf8(hon.GetRead()), "ホン");

    fe_commlangzu::ZuMorph cat;
    cat.surface = Sj("猫");
    EXPECT_FALSE(reader().AdjustCounterEntry(Sj("三"), cat, reading));
}

TEST_F(NumberReaders, CounterFieldsNameTheDigitsWhoseSoundsChange) {
    const struct {
        const char* counter;
        const char* shape;
        const char* number;
        const char* numberAfter;
        const char* counterRead;
    } cases[] = {
        {"本", "一", "イチ", "イッ", "ポン"},
        {"本", "六", "ロク", "ロッ", "ポン"},
        {"本", "十", "ジュー", "ジュッ", "ポン"},
        {"本", "三", "サン", "サン", "ホン"},
        {"つ", "一", "イチ", "ヒト", "ツ"},
        {"つ", "二", "ニ", "フタ", "ツ"},
        {"つ", "二十二", "ニジューニ", "ニジューニ", "ツ"},  // native forms only for the digit alone
        {"つ", "三", "サン", "サン", "ツ"},
        {"月", "四", "ヨン", "シ", "ガツ"},
        {"月", "七", "ナナ", "シチ", "ガツ"},
        {"月", "九", "キュー", "ク", "ガツ"},
        {"月", "十一", "ジューイチ", "ジューイチ", "ガツ"},
        {"つ", "〇", "ゼロ", "ゼロ", "ツ"},  // "Tn=AAA" doubles nothing, not even after 〇
    };
    for (const auto& c : cases) {
        fe_commlangzu::ZuMorph counter;
        counter.surface = Sj(c.counter);
        counter.ParseYomiFeature(Sj(c.counter), Sj(c.counter), "*");
        std::string reading = Sj(c.number);
        EXPECT_TRUE(reader().AdjustCounterEntry(Sj(c.shape), counter, reading)) << c.counter << c.shape;
        EXPECT_EQ(Utf8(reading), c.numberAfter) << c.counter << c.shape;
        EXPECT_EQ(Utf8(counter.GetRead()), c.counterRead) << c.counter << c.shape;
    }
    // Fields the entry does not give follow the row of the counter's reading.
    const struct {
        const char* counter;
        const char* shape;
        const char* number;
        const char* numberAfter;
        const char* counterRead;
    } defaults[] = {
        {"回", "一", "イチ", "イッ", "カイ"},  // 一 and 十 double before an unvoiced kana
        {"回", "十", "ジュー", "ジュッ", "カイ"},
        {"回", "八", "ハチ", "ハッ", "カイ"},  // 六 八 百 before a カ-row counter
        {"回", "五", "ゴ", "ゴ", "カイ"},
        {"冊", "一", "イチ", "イッ", "サツ"},
        {"冊", "六", "ロク", "ロク", "サツ"},  // but not before a サ-row one
        {"羽", "一", "イチ", "イチ", "ワ"},    // 一 keeps its reading before ワ
        {"羽", "六", "ロク", "ロッ", "パ"},
        {"円", "四", "ヨン", "ヨ", "エン"},  // the short four before a vowel
        {"円", "九", "キュー", "キュー", "エン"},
        {"時", "四", "ヨン", "ヨ", "ジ"},
        {"時", "七", "ナナ", "シチ", "ジ"},
        {"時", "九", "キュー", "ク", "ジ"},
        {"月", "四", "ヨン", "シ", "ガツ"},  // a field of its own: 四 シ before ガ
    };
    for (const auto& c : defaults) {
        fe_commlangzu::ZuMorph counter;
        counter.surface = Sj(c.counter);
        counter.ParseYomiFeature(Sj(c.counter), Sj(c.counter), "*");
        std::string reading = Sj(c.number);
        reader().AdjustCounterEntry(Sj(c.shape), counter, reading);
        EXPECT_EQ(Utf8(reading), c.numberAfter) << c.counter << c.shape;
        EXPECT_EQ(Utf8(counter.GetRead()), c.counterRead) << c.counter << c.shape;
    }
    // "Tn=" of fewer than 3 bytes skips the whole entry.
    fe_commlangzu::ZuMorph shortField;
    shortField.surface = Sj("短");
    std::string reading = Sj("イチ");
    EXPECT_FALSE(reader().AdjustCounterEntry(Sj("一"), shortField, reading));
    EXPECT_EQ(Utf8(reading), "イチ");
}

TEST_F(NumberReaders, CurrencySwitchesSpeakZeroRunsAndTheFormalOne) {
    using S = CNumRead::CurrencySwitches;
    const struct {
        const char* text;
        S switches;
        const char* reading;
        const char* shape;
    } cases[] = {
        {"１００５", S{}, "センゴ", "千五"},
        {"１００５", S{false, true, false, false}, "セントビトビマルゴ", "千五"},
        {"１０５０", S{false, true, false, false}, "センゴジュー", "千五十"},  // one place: no words
        {"１０５０", S{true, true, false, false}, "セントビマルゴジュー", "千五十"},
        {"１０００００５", S{false, true, false, false}, "ヒャクマントビトビマルゴ", "百万五"},
        {"１１０", S{false, false, true, false}, "イチヒャクイチジュー", "一百一十"},
        {"１０００", S{false, false, false, true}, "イッセン", "一千"},
        {"１０００", S{}, "セン", "千"},
        {"１．５", S{true, true, true, true}, "イッテンゴ", "一・五"},
    };
    for (const auto& c : cases) {
        CNumRead::Output out;
        EXPECT_TRUE(reader().ReadCurrency(Sj(c.text), c.switches, out)) << c.text;
        EXPECT_EQ(Utf8(out.reading), c.reading) << c.text;
        EXPECT_EQ(Utf8(out.shape), c.shape) << c.text;
    }
}

}  // namespace
}  // namespace fe_bancha::bancha
