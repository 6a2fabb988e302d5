#include "engine/frontend/japanese/njd_digit_tables.h"

namespace orvane2 {

const std::vector<DigitSpelling>& DigitSpellings() {
    static const std::vector<DigitSpelling> list = {
        {"○", 0, "〇"},    {"１", 1, "一"},   {"２", 2, "二"},     {"３", 3, "三"}, {"４", 4, "四"},
        {"５", 5, "五"},   {"６", 6, "六"},   {"７", 7, "七"},     {"８", 8, "八"}, {"９", 9, "九"},
        {"一", 1, "一"},   {"二", 2, "二"},   {"三", 3, "三"},     {"四", 4, "四"}, {"五", 5, "五"},
        {"六", 6, "六"},   {"七", 7, "七"},   {"八", 8, "八"},     {"九", 9, "九"}, {"いち", 1, "一"},
        {"に", 2, "二"},   {"さん", 3, "三"}, {"よん", 4, "四"},   {"ご", 5, "五"}, {"ろく", 6, "六"},
        {"なな", 7, "七"}, {"はち", 8, "八"}, {"きゅう", 9, "九"}, {"〇", 0, "〇"}, {"０", 0, "０"},
        {"壱", 1, "一"},   {"弐", 2, "二"},   {"貳", 2, "二"},     {"ニ", 2, "二"}, {"参", 3, "三"},
        {"し", 4, "四"},   {"しち", 7, "七"}, {"く", 9, "九"},
    };
    return list;
}

const std::vector<std::string>& DigitFeatures() {
    static const std::vector<std::string> list = {
        "〇,名詞,数,*,*,*,*,〇,ゼロ,ゼロ,1/2,*", "一,名詞,数,*,*,*,*,一,イチ,イチ,2/2,*",
        "二,名詞,数,*,*,*,*,二,ニ,ニ,1/1,*",     "三,名詞,数,*,*,*,*,三,サン,サン,0/2,*",
        "四,名詞,数,*,*,*,*,四,ヨン,ヨン,1/2,*", "五,名詞,数,*,*,*,*,五,ゴ,ゴ,1/1,*",
        "六,名詞,数,*,*,*,*,六,ロク,ロク,2/2,*", "七,名詞,数,*,*,*,*,七,ナナ,ナナ,1/2,*",
        "八,名詞,数,*,*,*,*,八,ハチ,ハチ,2/2,*", "九,名詞,数,*,*,*,*,九,キュウ,キュー,1/2,*",
    };
    return list;
}

const std::vector<std::string>& InGroupUnitFeatures() {
    static const std::vector<std::string> list = {
        "十,名詞,数,*,*,*,*,十,ジュウ,ジュー,1/2,*",
        "百,名詞,数,*,*,*,*,百,ヒャク,ヒャク,2/2,*",
        "千,名詞,数,*,*,*,*,千,セン,セン,1/2,*",
    };
    return list;
}

const std::vector<std::string>& GroupUnitFeatures() {
    static const std::vector<std::string> list = {
        "万,名詞,数,*,*,*,*,万,マン,マン,1/2,*",
        "億,名詞,数,*,*,*,*,億,オク,オク,1/2,*",
        "兆,名詞,数,*,*,*,*,兆,チョウ,チョー,1/2,C3",
        "京,名詞,数,*,*,*,*,京,ケイ,ケー,1/2,*",
        "垓,名詞,数,*,*,*,*,垓,ガイ,ガイ,1/2,*",
        "𥝱,名詞,数,*,*,*,*,𥝱,ジョ,ジョ,1/1,*",
        "穣,名詞,数,*,*,*,*,穣,ジョウ,ジョー,1/2,*",
        "溝,名詞,数,*,*,*,*,溝,コウ,コー,1/2,*",
        "澗,名詞,数,*,*,*,*,澗,カン,カン,1/2,*",
        "正,名詞,数,*,*,*,*,正,セイ,セー,1/2,*",
        "載,名詞,数,*,*,*,*,載,サイ,サイ,1/2,*",
        "極,名詞,数,*,*,*,*,極,ゴク,ゴク,1/2,*",
        "恒河沙,名詞,数,*,*,*,*,恒河沙,ゴウガシャ,ゴーガシャ,1/4,*",
        "阿僧祇,名詞,数,*,*,*,*,阿僧祇,アソウギ,アソーギ,2/4,*",
        "那由他,名詞,数,*,*,*,*,那由他,ナユタ,ナユタ,1/3,*",
        "不可思議,名詞,数,*,*,*,*,不可思議,フカシギ,フカシギ,2/4,*",
        "無量大数,名詞,数,*,*,*,*,無量大数,ムリョウタイスウ,ムリョータイスー,4/6,*",
    };
    return list;
}

namespace {

std::vector<std::tuple<int, std::string, std::string>> Changes(
    std::initializer_list<int> values, std::initializer_list<std::pair<const char*, const char*>> kana) {
    std::vector<std::tuple<int, std::string, std::string>> out;
    for (int v : values) {
        for (const auto& [from, to] : kana) out.emplace_back(v, from, to);
    }
    return out;
}

// Geminated numerals before a voiceless counter.
const std::vector<NumeralPron> kGeminated = {
    {1, "イッ", 1, 2}, {6, "ロッ", 1, 2}, {8, "ハッ", 1, 2}, {10, "ジュッ", 1, 2}, {100, "ヒャッ", 1, 2}};
const std::vector<NumeralPron> kGeminatedNotSix = {
    {1, "イッ", 1, 2}, {8, "ハッ", 1, 2}, {10, "ジュッ", 1, 2}};
// Four, seven and nine before time and calendar counters.
const std::vector<NumeralPron> kShortFour = {{4, "ヨ", 1, 1}};

std::vector<std::tuple<int, std::string, std::string>> Voiced(std::initializer_list<int> values,
                                                              const char* from, const char* to) {
    return Changes(values, {{from, to}});
}

}  // namespace

const std::vector<CounterRule>& CounterRules() {
    static const std::vector<CounterRule> rules = [] {
        std::vector<CounterRule> r;
        // ハ-row counters: パ after the geminated numerals, バ after three.
        CounterRule h{
            {"本", "匹", "杯", "泊", "発", "票", "品", "袋", "拍", "敗", "辺", "遍", "歩", "版", "班", "編"},
            kGeminated,
            {}};
        h.kanaChanges = Changes({1, 6, 8, 10, 100},
                                {{"ハ", "パ"}, {"ヒ", "ピ"}, {"フ", "プ"}, {"ヘ", "ペ"}, {"ホ", "ポ"}});
        for (auto& c :
             Changes({3, 1000}, {{"ハ", "バ"}, {"ヒ", "ビ"}, {"フ", "ブ"}, {"ヘ", "ベ"}, {"ホ", "ボ"}})) {
            h.kanaChanges.push_back(c);
        }
        r.push_back(h);
        r.push_back({{"分"}, kGeminated, Changes({1, 3, 4, 6, 8, 10, 100, 1000}, {{"フ", "プ"}})});
        // カ-row counters that voice after three.
        r.push_back({{"階"}, kGeminated, Voiced({3}, "カイ", "ガイ")});
        r.push_back({{"軒"}, kGeminated, Voiced({3, 1000}, "ケン", "ゲン")});
        // カ-row counters that only geminate the numeral.
        r.push_back({{"回", "個", "曲", "件", "ヶ月", "か月", "カ月", "ヵ月", "口", "校", "課",
                      "巻", "缶", "株", "機", "局",   "句",   "区",   "組",   "戸", "行"},
                     kGeminated,
                     {}});
        // サ- and タ-row counters.
        r.push_back({{"足"}, kGeminatedNotSix, Voiced({3, 1000}, "ソク", "ゾク")});
        r.push_back({{"冊", "歳", "才", "室",   "点", "通", "頭", "着", "隻", "席", "センチ",
                      "対", "滴", "店", "トン", "週", "周", "種", "章", "色", "者"},
                     kGeminatedNotSix,
                     {}});
        // Time and calendar counters read four, seven and nine short.
        r.push_back({{"時", "時間"}, {{4, "ヨ", 1, 1}, {7, "シチ", 2, 2}, {9, "ク", 1, 1}}, {}});
        r.push_back({{"月"}, {{4, "シ", 1, 1}, {7, "シチ", 2, 2}, {9, "ク", 1, 1}}, {}});
        r.push_back({{"年", "円", "人"}, kShortFour, {}});
        r.push_back({{"％", "パーセント"}, kGeminated, {}});
        // Group units after a number (10^12 and 10^16 begin with voiceless kana).
        r.push_back({{"兆"}, kGeminatedNotSix, {}});
        r.push_back({{"京"}, kGeminated, {}});
        return r;
    }();
    return rules;
}

const std::vector<CountedWord>& CountedWords() {
    static const std::vector<CountedWord> list = {
        {1, "人", "一人,名詞,一般,*,*,*,*,一人,ヒトリ,ヒトリ,2/3,*"},
        {2, "人", "二人,名詞,一般,*,*,*,*,二人,フタリ,フタリ,3/3,*"},
        {1, "つ", "一つ,名詞,一般,*,*,*,*,一つ,ヒトツ,ヒトツ,2/3,*"},
        {2, "つ", "二つ,名詞,一般,*,*,*,*,二つ,フタツ,フタツ,3/3,*"},
        {3, "つ", "三つ,名詞,一般,*,*,*,*,三つ,ミッツ,ミッツ,3/3,*"},
        {4, "つ", "四つ,名詞,一般,*,*,*,*,四つ,ヨッツ,ヨッツ,3/3,*"},
        {5, "つ", "五つ,名詞,一般,*,*,*,*,五つ,イツツ,イツツ,2/3,*"},
        {6, "つ", "六つ,名詞,一般,*,*,*,*,六つ,ムッツ,ムッツ,3/3,*"},
        {7, "つ", "七つ,名詞,一般,*,*,*,*,七つ,ナナツ,ナナツ,2/3,*"},
        {8, "つ", "八つ,名詞,一般,*,*,*,*,八つ,ヤッツ,ヤッツ,3/3,*"},
        {9, "つ", "九つ,名詞,一般,*,*,*,*,九つ,ココノツ,ココノツ,2/4,*"},
    };
    return list;
}

const std::vector<DateRow>& DateRows() {
    static const std::vector<DateRow> rows = {
        {"一日", {"一日,名詞,副詞可能,*,*,*,*,一日,ツイタチ,ツイタチ,4/4,*"}},
        {"二日", {"二日,名詞,副詞可能,*,*,*,*,二日,フツカ,フツカ,0/3,*"}},
        {"三日", {"三日,名詞,副詞可能,*,*,*,*,三日,ミッカ,ミッカ,0/3,*"}},
        {"四日", {"四日,名詞,副詞可能,*,*,*,*,四日,ヨッカ,ヨッカ,0/3,*"}},
        {"五日", {"五日,名詞,副詞可能,*,*,*,*,五日,イツカ,イツカ,0/3,*"}},
        {"六日", {"六日,名詞,副詞可能,*,*,*,*,六日,ムイカ,ムイカ,0/3,*"}},
        {"七日", {"七日,名詞,副詞可能,*,*,*,*,七日,ナノカ,ナノカ,0/3,*"}},
        {"八日", {"八日,名詞,副詞可能,*,*,*,*,八日,ヨウカ,ヨーカ,0/3,*"}},
        {"九日", {"九日,名詞,副詞可能,*,*,*,*,九日,ココノカ,ココノカ,0/4,*"}},
        {"十日", {"十日,名詞,副詞可能,*,*,*,*,十日,トオカ,トーカ,0/3,*"}},
        {"十四日", {"十四日,名詞,副詞可能,*,*,*,*,十四日,ジュウヨッカ,ジューヨッカ,1/5,*"}},
        {"十四日間", {"十四日間,名詞,副詞可能,*,*,*,*,十四日間,ジュウヨッカカン,ジューヨッカカン,5/7,*"}},
        {"二十日", {"二十日,名詞,副詞可能,*,*,*,*,二十日,ハツカ,ハツカ,0/3,*"}},
        {"二十日間", {"二十日間,名詞,副詞可能,*,*,*,*,二十日間,ハツカカン,ハツカカン,3/5,*"}},
        {"二十四日",
         {"二十,名詞,副詞可能,*,*,*,*,二十,ニジュウ,ニジュー,1/3,*",
          "四日,名詞,副詞可能,*,*,*,*,四日,ヨッカ,ヨッカ,0/3,*,0"}},
        {"二十四日間",
         {"二十,名詞,副詞可能,*,*,*,*,二十,ニジュウ,ニジュー,1/3,*",
          "四日間,名詞,副詞可能,*,*,*,*,四日間,ヨッカカン,ヨッカカン,3/5,*,0"}},
    };
    return rows;
}

const SignCounters& SignCounterFeatures() {
    static const SignCounters counters = {
        "時,名詞,接尾,助数詞,*,*,*,時,ジ,ジ,1/1,*",
        "分,名詞,接尾,助数詞,*,*,*,分,フン,フン,1/2,*",
        "％,名詞,接尾,助数詞,*,*,*,％,パーセント,パーセント,3/5,*",
    };
    return counters;
}

}  // namespace orvane2
