// Accent items of a number reading, the counters with special readings and
// the joining of a number with its counter.
#include <cstdio>

#include "nlp/bancha/bandak_rc.h"
#include "nlp/bancha/bangou_rc.h"
#include "nlp/bancha/cp932_text.h"
#include "nlp/bancha/morph_reading.h"
#include "nlp/bancha/num_read.h"
#include "nlp/bancha/number_span.h"
#include "nlp/langdata/sentence_work.h"
#include "nlp/langdata/zu_lang_elem.h"
#include "nlp/langdata/zu_morph.h"
#include "nlp/util/kana.h"

namespace fe_bancha::bancha {

using fe_commlangzu::ZuMorph;

namespace {

// The accent connection of a counter left standing for the rendaku stage;
// the number rules fold it into its number after that stage.
const char* const kStandingCon = "C3@-1 0";

// "a-b" at the start of an item.
bool ParsePair(const std::string& item, int& a, int& b) {
    std::size_t i = 0;
    const auto number = [&](int& v) {
        const std::size_t from = i;
        v = 0;
        while (i < item.size() && item[i] >= '0' && item[i] <= '9') {
            if (v < 100000) v = v * 10 + (item[i] - '0');
            ++i;
        }
        return i > from;
    };
    if (!number(a) || i >= item.size() || item[i] != '-') return false;
    ++i;
    return number(b);
}

std::string FormatPair(int a, int b) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d-%d", a, b);
    return buf;
}

bool IsSmallKana(const std::string& text, std::size_t at) {
    static const std::string kSmall = Sj("ァィゥェォャュョヮヵヶ゜");
    return at + 1 < text.size() && IsOneOf(text.substr(at, 2), kSmall);
}

// The offset `morae` morae after `pos`, at most the text's end.
std::size_t AdvanceMorae(const std::string& text, std::size_t pos, int morae) {
    for (int k = 0; k < morae && pos < text.size(); ++k) {
        pos += CharLen(text, pos);
        if (pos < text.size() && IsSmallKana(text, pos)) pos += 2;
    }
    return pos;
}

// Splits the list into the text before its last item and that item.
void SplitLastItem(const std::string& list, std::string& head, std::string& last) {
    const std::size_t comma = list.rfind(',');
    head = comma == std::string::npos ? std::string() : list.substr(0, comma + 1);
    last = comma == std::string::npos ? list : list.substr(comma + 1);
}

int Mora(const std::string& text) {
    return nlp::CountMora(text.data(), static_cast<std::uint32_t>(text.size()));
}

}  // namespace

std::string CNumRead::PopAccentItem(std::string& list, int& skipped) {
    skipped = 0;
    const std::size_t comma = list.find(',');
    if (comma == std::string::npos) {
        std::string item;
        item.swap(list);
        return item;
    }
    std::string item = list.substr(0, comma);
    list.erase(0, comma + 1);
    while (StartsWith(list, "p-0")) {
        const std::size_t next = list.find(',');
        list.erase(0, next == std::string::npos ? list.size() : next + 1);
        ++skipped;
    }
    return item;
}

void CNumRead::BuildAccentItems(const std::string& reading, std::string& list,
                                std::vector<std::size_t>& positions, std::size_t capacity) const {
    list.clear();
    positions.clear();
    std::size_t pos = 0;
    std::string prevFlag;
    bool waiting = false;
    // Positions are kept for every item but the 's' marks; the 0 that ends
    // the list needs a place of its own.
    while (pos < reading.size() && positions.size() + 1 < capacity) {
        std::string item, flag;
        const int keyLen = rules_.FindAccent(reading.substr(pos), item, flag);
        const bool hadItems = !list.empty();
        const std::string comma = hadItems ? "," : "";
        positions.push_back(pos);
        if (keyLen <= 0) {
            list += comma + "p-1";
            pos += CharLen(reading, pos);
            waiting = false;
            prevFlag.clear();
            continue;
        }
        const std::size_t dash = item.find('-');
        if (dash == std::string::npos) {
            positions.pop_back();
            if (item.empty() || (item[0] != 's' && item[0] != 'S')) break;
            list += comma + item;
            pos += static_cast<std::size_t>(keyLen);
            prevFlag = flag;
            continue;
        }
        int ignored = 0, morae = 0;
        ParsePair("0" + item.substr(dash), ignored, morae);
        const std::size_t next =
            morae > 0 ? AdvanceMorae(reading, pos, morae) : pos + static_cast<std::size_t>(keyLen);
        pos = next > pos ? next : pos + CharLen(reading, pos);

        if (flag.size() > 1 && flag[1] == '1' && pos < reading.size()) {
            std::string nextItem, nextFlag;
            rules_.FindAccent(reading.substr(pos), nextItem, nextFlag);
            if (nextFlag.size() > 2 && nextFlag[2] == '1' && !item.empty()) item = "0" + item.substr(1);
        }
        std::string head, last;
        SplitLastItem(list, head, last);
        int a = 0, b = 0, c = 0, d = 0;
        const bool pairs = hadItems && ParsePair(last, a, b) && ParsePair(item, c, d);
        if (flag.size() > 3 && flag[3] != '0' && pairs) {
            int v = 0;
            switch (flag[3]) {
                case '1':
                    v = c + b;
                    break;
                case '2':
                    v = !prevFlag.empty() && prevFlag[0] >= '0' && prevFlag[0] <= '9' ? prevFlag[0] - '0' : 0;
                    break;
                case '3':
                    v = a;
                    break;
                case '4':
                    v = b;
                    break;
                case '5':
                    v = a > 0 ? a : c + b;
                    break;
                default:
                    v = 0;
                    break;
            }
            std::string combined = FormatPair(v, b + d);
            const std::size_t inner = item.find(',');
            if (inner != std::string::npos && inner + 1 < item.size() &&
                (item[inner + 1] == 's' || item[inner + 1] == 'S'))
                combined += item.substr(inner);
            list = head + combined;
            positions.pop_back();
            if (pos < reading.size() && combined[0] != 'p') {
                list += ",p-0";
                positions.push_back(pos);
            }
            prevFlag = flag;
            waiting = false;
            continue;
        }
        if (waiting && pairs) {
            // The waiting item takes this one in.
            list = head + FormatPair(a + 1, a + d);
            positions.pop_back();
            waiting = false;
            prevFlag = flag;
            continue;
        }
        waiting = flag.size() > 4 && flag[4] == '1';
        list += comma + item;
        prevFlag = flag;
    }
    if (list.empty()) list = "p-1";
    positions.push_back(0);
}

bool CNumRead::CountsDays(const ZuMorph* next) {
    static const char* const kCounting[] = {"中",   "じゅう", "おき", "置き", "間",   "ぶり", "振り",
                                            "分",   "あたり", "当たり", "当り", "平均", "以内", "以上",
                                            "ずつ", "毎",     "ごと",   "限り", "目"};
    if (next == nullptr || next->IsEnd()) return false;
    // A number right after the day counts per day (一日三回).
    if (next->posId == kNumberPosId) return true;
    for (const char* w : kCounting)
        if (next->surface == Sj(w)) return true;
    return false;
}

bool CNumRead::AdjustDayCounter(const std::string& shape, ZuMorph& counter, std::string& reading,
                                bool counted) const {
    static const std::string kDay = Sj("日"), kDaySpan = Sj("日間");
    struct Day {
        const char* shapes[3];
        const char* reading;
    };
    static const Day kDays[] = {
        {{"一"}, "ツイタチ"},
        {{"二"}, "フツ"},
        {{"三"}, "ミッ"},
        {{"四"}, "ヨッ"},
        {{"五"}, "イツ"},
        {{"六"}, "ムイ"},
        {{"七"}, "ナノ"},
        {{"八"}, "ヨー"},
        {{"九"}, "ココノ"},
        {{"十", "１０"}, "トー"},
        {{"十四", "一四", "１４"}, "ジューヨッ"},
        {{"二十", "二〇", "２０"}, "ハツ"},
        {{"二十四", "二四", "２４"}, "ニジューヨッ"},
    };
    // 日間 counts days: 三日間 ミッカカン, one day イチニチカン.
    const bool span = counter.surface == kDaySpan;
    if (counter.surface != kDay && !span) return false;
    if (span) counted = true;
    for (std::size_t i = 0; i < sizeof kDays / sizeof kDays[0]; ++i) {
        const Day& d = kDays[i];
        bool hit = false;
        for (const char* s : d.shapes)
            if (s != nullptr && shape == Sj(s)) hit = true;
        if (!hit) continue;
        // ツイタチ names the first of a month only; one day counted is イチニチ.
        if (i == 0 && counted) return false;
        reading = Sj(d.reading);
        // The first day is one word; the others read the counter "カ".
        if (i == 0)
            SetSingleReading(counter, std::string(), std::string(), "accent=*:accent_con=*");
        else if (span)
            SetSingleReading(counter, Sj("カカン"), Sj("カカン"), "accent=0-3:accent_con=C4");
        else
            SetSingleReading(counter, Sj("カ"), Sj("カ"), "accent=0-1:accent_con=C4");
        return true;
    }
    return false;
}

bool CNumRead::AdjustPersonCounter(const std::string& shape, ZuMorph& counter, std::string& reading) const {
    static const std::string kPerson = Sj("人"), kOne = Sj("一"), kTwo = Sj("二"), kRi = Sj("リ");
    if (counter.surface != kPerson || shape.size() != 2) return false;
    const std::string digit = ClassOf(shape) == 2 ? Jap(shape) : shape;
    if (digit == kOne) {
        reading = Sj("ヒト");
        SetSingleReading(counter, kRi, kRi, "accent=0-1:accent_con=C3");
        return true;
    }
    if (digit == kTwo) {
        // A lengthened two loses its mark with the last kana.
        if (EndsWith(reading, Sj("ー"))) reading.resize(reading.size() - 2);
        if (reading.size() >= 2) reading.resize(reading.size() - 2);
        reading += Sj("フタ");
        SetSingleReading(counter, kRi, kRi, "accent=0-1:accent_con=C4");
        return true;
    }
    return false;
}

// Counter-table entries and the number before them. A letter names the
// number's last digit as it stands in the shape:
//   A 〇  B 一  C 二  D 三  E 四  F 五  G 六  H 七  I 八  J 九  K 十  L 百
//   M 何  N 千  O 万 and the larger groups  P anything else.
// An entry's fields are lists of such letters:
//   "Tn=" the digits whose number doubles its last consonant before the
//         counter (イチ -> イッ, ジュー -> ジュッ); the counter then reads
//         its "Sound=" form (本 ポン), or "Read=" without one;
//   "Tw=" the digits read in native form before it (一 ヒト, 二 フタ, when
//         the number is that digit alone);
//   "Tl=" the digits with their other reading: 四 シ (ヨ before a counter
//         read from a vowel, a ナ-row kana or ジ), 七 シチ, 九 ク.
// A letter acts only where its rule can: a number whose reading does not
// end in イチ, ロク, ハチ, ジュー or ヒャク cannot double, one that does not
// end in ン cannot voice what follows. A field the entry does not give
// takes the row defaults of the counter's reading (CounterRow), built from
// these letter sets:
//   "AAA"         a field naming no digit (the loader skips a "Tn=" or "Tw="
//                 shorter than 3 bytes, so an entry that wants none writes it);
//   "BC"          the digits with a native form; "Tw=" acts on these only;
//   "FGILO"       doubling before a ハ-row counter besides 一 and 十 (六 八 百:
//                 ロッポン, ハッピキ, ヒャッパイ);
//   "FGILN"       the same before a カ-row counter (ロッカイ, ハッコ);
//   "FGHIJKLMNO"  doubling before a ワ-read counter: 六 八 十 百 (ロッパ),
//                 while 一 keeps its reading (イチワ);
//   "D" with "GHJLMNO"  the digits that voice a ハ-row counter (三 何 千 万:
//                 サンボン, センボン);
//   "CDEM"        the digits that voice a カ-row counter (三 四 何: サンガイ);
//   "CDEP"        the digits that voice a サ- or タ-row counter (三 四: サンゾク);
//   "EN"          before a counter read from a vowel, a ナ-row kana or ジ the
//                 short four ヨ (ヨエン, ヨニン, ヨジ; 千 has no short form);
//   "FGHNO"       before a counter read from ジ, 七 シチ (シチジ);
//   "J"           before a counter read from ジ, 九 ク (クジ).
// 一 and 十 double before every counter whose reading begins with an
// unvoiced kana (イッサツ, ジュッコ). Voicing itself is the rendaku stage's
// work: JoinCounter leaves such a counter a word of its own.
namespace {

char CounterLetter(const std::string& shape) {
    static const std::string kDigits = Sj("〇一二三四五六七八九十百何"), kThousand = Sj("千"),
                             kGroups = Sj("万億兆京垓");
    if (shape.size() < 2) return 'P';
    const std::string last = shape.substr(shape.size() - 2);
    for (std::size_t i = 0; i + 1 < kDigits.size(); i += 2)
        if (kDigits.compare(i, 2, last) == 0) return static_cast<char>('A' + i / 2);
    if (last == kThousand) return 'N';
    if (IsOneOf(last, kGroups)) return 'O';
    return 'P';
}

// The sound class of a counter reading, by its first kana.
enum class CounterRow { Ha, Ka, SaTa, Wa, VowelNa, Ji, Other };

CounterRow RowOf(const std::string& reading) {
    static const std::string kHa = Sj("ハヒフヘホ"), kKa = Sj("カキクケコ"),
                             kSaTa = Sj("サシスセソタチツテト"), kWa = Sj("ワ"),
                             kVowelNa = Sj("アイウエオナニヌネノ"), kJi = Sj("ジ");
    if (reading.size() < 2) return CounterRow::Other;
    const std::string first = reading.substr(0, 2);
    if (IsOneOf(first, kHa)) return CounterRow::Ha;
    if (IsOneOf(first, kKa)) return CounterRow::Ka;
    if (IsOneOf(first, kSaTa)) return CounterRow::SaTa;
    if (first == kWa) return CounterRow::Wa;
    if (first == kJi) return CounterRow::Ji;
    if (IsOneOf(first, kVowelNa)) return CounterRow::VowelNa;
    return CounterRow::Other;
}

bool Unvoiced(CounterRow r) { return r == CounterRow::Ha || r == CounterRow::Ka || r == CounterRow::SaTa; }

std::string DefaultDoubling(CounterRow r) {
    switch (r) {
        case CounterRow::Ha:
            return "FGILO";
        case CounterRow::Ka:
            return "FGILN";
        case CounterRow::Wa:
            return "FGHIJKLMNO";
        default:
            return std::string();
    }
}

std::string VoicingDigits(CounterRow r) {
    switch (r) {
        case CounterRow::Ha:
            return std::string("D") + "GHJLMNO";
        case CounterRow::Ka:
            return "CDEM";
        case CounterRow::SaTa:
            return "CDEP";
        default:
            return std::string();
    }
}

std::string DefaultOther(CounterRow r) {
    switch (r) {
        case CounterRow::VowelNa:
            return "EN";
        case CounterRow::Ji:
            return std::string("EN") + "FGHNO" + "J";
        default:
            return std::string();
    }
}

bool Names(const std::string& list, char letter) { return list.find(letter) != std::string::npos; }

// The last kana of a doubling number becomes "ッ" (ジュー -> ジュッ).
bool Double(std::string& reading) {
    static const std::string kJuu = Sj("ジュー"), kJutsu = Sj("ジュッ");
    static const char* const kEnds[] = {"イチ", "ロク", "ハチ", "ヒャク", "ビャク", "ピャク"};
    if (EndsWith(reading, kJuu)) {
        reading.replace(reading.size() - kJuu.size(), kJuu.size(), kJutsu);
        return true;
    }
    for (const char* e : kEnds)
        if (EndsWith(reading, Sj(e))) {
            reading.replace(reading.size() - 2, 2, Sj("ッ"));
            return true;
        }
    return false;
}

}  // namespace

bool CNumRead::AdjustCounterEntry(const std::string& shape, ZuMorph& counter, std::string& reading) const {
    const std::string read = rules_.CounterField(counter.surface, "Read=");
    const std::string sound = rules_.CounterField(counter.surface, "Sound=");
    std::string doubled = rules_.CounterField(counter.surface, "Tn=");
    std::string native = rules_.CounterField(counter.surface, "Tw=");
    std::string other = rules_.CounterField(counter.surface, "Tl=");
    if (read.empty() && sound.empty() && doubled.empty() && native.empty() && other.empty()) return false;
    const CounterRow row = RowOf(!read.empty() ? read : counter.GetPron());
    static const std::string kNone = "AAA";
    if (doubled.empty()) {
        doubled = DefaultDoubling(row);
        // 一 and 十 double before every unvoiced counter.
        if (Unvoiced(row)) doubled += "BK";
    }
    if (doubled == kNone) doubled.clear();
    if (native == kNone) native.clear();
    if (other.empty()) other = DefaultOther(row);
    const char letter = CounterLetter(shape);
    const std::string before = reading;
    std::string counterReading = read;
    static const std::string kNativeDigits = "BC";
    if (Names(native, letter) && Names(kNativeDigits, letter) && shape.size() == 2) {
        reading = Sj(letter == 'B' ? "ヒト" : "フタ");
    } else if (Names(other, letter)) {
        // The digit's usual reading at the end of the number gives way.
        const bool shortFour = row == CounterRow::VowelNa || row == CounterRow::Ji;
        static const struct {
            char letter;
            const char* usual[2];
        } kOther[] = {{'E', {"ヨン", "ヨ"}}, {'H', {"ナナ", nullptr}}, {'J', {"キュー", "キュ"}}};
        for (const auto& o : kOther) {
            if (o.letter != letter) continue;
            const char* changed = letter == 'E' ? (shortFour ? "ヨ" : "シ") : letter == 'H' ? "シチ" : "ク";
            for (const char* u : o.usual)
                if (u != nullptr && EndsWith(reading, Sj(u))) {
                    reading.replace(reading.size() - Sj(u).size(), Sj(u).size(), Sj(changed));
                    break;
                }
        }
    }
    if (Names(doubled, letter) && Double(reading) && !sound.empty()) counterReading = sound;
    const bool numberChanged = reading != before;
    if (counterReading.empty() || counterReading == counter.GetRead()) return numberChanged;
    std::string feature = counter.GetAccentFeature();
    if (feature.empty()) feature = "accent=0-" + std::to_string(Mora(counterReading)) + ":accent_con=C3";
    SetSingleReading(counter, counterReading, counterReading, feature);
    return true;
}

bool CNumRead::LeftForVoicing(const std::string& shape, const std::string& reading,
                              const ZuMorph& counter) const {
    static const std::string kN = Sj("ン");
    const std::string pron = counter.GetPron();
    const CounterRow row = RowOf(pron);
    return voicing_ != nullptr && voicing_->Lists(counter.surface, pron) && Unvoiced(row) &&
           EndsWith(reading, kN) && Names(VoicingDigits(row), CounterLetter(shape));
}

// Joining a number with the counter that follows it. The counter's reading
// is appended to the number's last morpheme and the counter morpheme goes,
// so number and counter are one accent phrase and the special readings can
// see the whole word. It joins when
//   - the reader read the number (readOk), and
//   - the number proper ends in a digit of the numeral set (its shape), and
//   - the counter has a reading: one of its own, one an adjustment gave it
//     (adjusted), the counter table's "Read=" value, or a unit the reader
//     made itself (counterMade);
// a currency (a currency word or sign, or a type that reads its unit) joins
// whatever its shape. A counter with an unvoiced first kana after a number
// that voices it (サンボン) stays a word of its own, for the rendaku stage;
// its accent connection "C3@-1" then joins it to the number.
// The accent follows the counter's connection type: "C4" keeps the number's
// accent (the counter is flat after it, 二十日 ハツカ), any other type, and
// a counter without one ("C3@-1"), puts the nucleus on the number's last
// mora (三個 サンコ).
bool CNumRead::JoinCounter(const std::string& shape, ZuMorph& number, ZuMorph& counter, bool readOk,
                           bool adjusted, int type, bool counterMade) const {
    if (!readOk) return false;
    static const std::string kDigits = Sj("〇一二三四五六七八九十百千万億兆京垓数何幾");
    static const char* const kCurrency[] = {"円", "＄", "ドル", "㌦", "￥", "ＪＰＹ", "株円"};
    bool currency = type == 74 || type == 110 || (type >= 75 && type <= 83) || (type >= 111 && type <= 116);
    for (const char* c : kCurrency)
        if (counter.surface == Sj(c)) currency = true;
    const std::string lastShape = shape.size() >= 2 ? shape.substr(shape.size() - 2) : std::string();
    if (!currency && !IsOneOf(lastShape, kDigits)) return false;
    fe_commlangzu::ZuYomi* n = number.yomi.At(number.yomi.selected());
    if (n == nullptr) return false;
    std::string read = counter.GetRead(), pron = counter.GetPron();
    std::string con = counter.GetAccentCon();
    // A counter the analyser could not read (its pron is its kanji) takes
    // the counter table's reading.
    if (!adjusted && !counterMade && (pron.empty() || fe_commlangzu::KeepKatakana(pron) != pron)) {
        read = rules_.CounterField(counter.surface, "Read=");
        pron.clear();
        rules_.ToReading(read, pron);
        if (fe_commlangzu::KeepKatakana(pron) != pron) pron.clear();
        if (pron.empty()) return false;
        SetSingleReading(counter, read, pron, counter.GetAccentFeature());
    }
    if (!currency && !counterMade && !pron.empty() && LeftForVoicing(shape, n->pron, counter)) {
        std::string feature = counter.GetAccentFeature();
        int a = 0, b = 0;
        const std::size_t at = feature.find("accent=");
        if (at == std::string::npos || !ParsePair(feature.substr(at + 7), a, b)) b = Mora(pron);
        SetSingleReading(counter, read, pron,
                         "accent=0-" + std::to_string(b) + ":accent_con=" + kStandingCon);
        return false;
    }
    // An adjusted counter that reads nothing (一日 ツイタチ) joins as well.
    if (pron.empty() && !adjusted) return false;
    FoldCounter(number, counter, read, pron, con, counterMade);
    return true;
}

void CNumRead::FoldCounter(ZuMorph& number, ZuMorph& counter, const std::string& read,
                           const std::string& pron, std::string con, bool counterMade) {
    fe_commlangzu::ZuYomi* n = number.yomi.At(number.yomi.selected());
    if (n == nullptr) return;
    if (con.empty() || con == "*") con = "C3@-1";
    std::string head, last;
    SplitLastItem(n->accent.GetAccent(), head, last);
    int a = 0, b = 0;
    if (!ParsePair(last, a, b)) {
        head = n->accent.GetAccent().empty() ? std::string() : n->accent.GetAccent() + ",";
        a = 0;
        b = 0;
    }
    const int morae = Mora(pron);
    const int nucleus = StartsWith(con, "C4") || morae == 0 ? a : b;
    n->read += read;
    n->pron += pron;
    n->accent.SetAccent(head + FormatPair(nucleus, b + morae));
    // A unit the reader made is not written in the text.
    if (!counterMade) {
        number.surface += counter.surface;
        number.base += counter.surface;
    }
    // Tags standing at the counter stay in the sentence.
    const std::size_t after = counter.tagsAfter;
    number.tags.insert(number.tags.end(), counter.tags.begin(), counter.tags.end());
    number.tagsAfter = after;
    counter.tags.clear();
    counter.tagsAfter = 0;
    // The number's morpheme now spans the counter too.
    if (number.srcOffset >= 0 && counter.srcOffset >= 0 && counter.srcLength >= 0 &&
        counter.srcOffset + counter.srcLength > number.srcOffset)
        number.srcLength = counter.srcOffset + counter.srcLength - number.srcOffset;
}

bool CNumRead::FoldStandingCounters(fe_commlangzu::SentenceWork& work, fe_commlangzu::ZuChunk* first,
                                    fe_commlangzu::ZuChunk* end) const {
    bool folded = false;
    for (fe_commlangzu::ZuChunk* c = first; c != nullptr && c != end && !c->IsEnd(); c = c->NextElem()) {
        ZuMorph* stop = c->ChildEnd();
        for (ZuMorph* m = c->firstMorph; m != nullptr && m != stop && !m->IsEnd();) {
            ZuMorph* p = m == c->firstMorph ? nullptr : m->PrevElem();
            if (p == nullptr || p->posId != kNumberPosId || m->GetAccentCon() != kStandingCon) {
                m = m->NextElem();
                continue;
            }
            // A number read in several pieces is one merged run: the counter
            // follows its last piece, as in JoinCounter.
            ZuMorph& last = p->attachedTail != nullptr ? *p->attachedTail : *p;
            FoldCounter(last, *m, m->GetRead(), m->GetPron(), "C3@-1", true);
            // The first morpheme of the number holds its surface.
            ZuMorph* head = p;
            while (head->surface.empty() && head != c->firstMorph && head->PrevElem() != nullptr &&
                   head->PrevElem()->posId == kNumberPosId)
                head = head->PrevElem();
            head->surface += m->surface;
            head->base += m->surface;
            m = work.RemoveMorph(m);
            ApplySpecialReading(*head);
            folded = true;
        }
    }
    return folded;
}

void CNumRead::ApplySpecialReading(ZuMorph& number) const {
    const std::string pron = number.GetPron();
    for (const SpecialReading& row : rules_.specials) {
        if (row.surface != number.surface || row.reading != pron) continue;
        if (row.read.empty() || row.sound.empty() || row.info.empty()) return;
        std::string feature = row.info;
        // A bare accent item stands for the whole feature text.
        if (feature.find('=') == std::string::npos) feature = "accent=" + feature + ":accent_con=*";
        SetSingleReading(number, row.read, row.sound, feature);
        return;
    }
}

}  // namespace fe_bancha::bancha
