// The readers that turn the text of one number expression into katakana.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "nlp/bancha/bangou_rc.h"
#include "nlp/bancha/cp932_text.h"
#include "nlp/bancha/num_read.h"
#include "nlp/langdata/zu_morph.h"

namespace fe_bancha::bancha {

namespace {

// Turns the text of one number expression into katakana and, beside it, a shape, mainly in kanji,
// by which sound changes and counter forms are picked. Characters are sorted by ClassOf into
// digits (1 and 2), units (3) and signs (4). ReadDigits says digits in small groups; ReadRuns cuts
// at signs and class changes and hands runs to ReadNumeral. The readers for times, dates,
// fractions, pairs and amounts split their text and build on these. Readers append to the output,
// so a composed reading grows from left to right.
std::vector<std::string> Chars(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = CharLen(text, i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// The last kana becomes the doubled-consonant mark ("イチ" -> "イッ").
void Geminate(std::string& reading) {
    // Needs the number's kana to be the last thing in the reading, so callers use it before they
    // add the unit. A reading shorter than one two-byte character is left alone.
    static const std::string kTsu = Sj("ッ");
    if (reading.size() >= 2 && IsCp932Lead(static_cast<unsigned char>(reading[reading.size() - 2])))
        reading.replace(reading.size() - 2, 2, kTsu);
}

void ReplaceTail(std::string& reading, const std::string& from, const std::string& to) {
    if (EndsWith(reading, from)) reading.replace(reading.size() - from.size(), from.size(), to);
}

void Append(CNumRead::Output& out, const CNumRead::Output& part) {
    out.reading += part.reading;
    out.shape += part.shape;
}

bool HasMark(const std::string& reading) {
    static const std::string kSmallP = Sj("ｐ"), kBigP = Sj("Ｐ");
    return EndsWith(reading, kSmallP) || EndsWith(reading, kBigP);
}

}  // namespace

int CNumRead::ClassOf(const std::string& ch) const {
    for (int cls = 1; cls <= 4; ++cls)
        if (rules_.IsCharClass(cls, ch)) return cls;
    return 0;
}

std::string CNumRead::Sound(const std::string& ch) const {
    const CNumChar* c = rules_.FindChar(ch);
    return c != nullptr ? c->sound.text : std::string();
}

std::string CNumRead::Jap(const std::string& ch) const {
    const CNumChar* c = rules_.FindChar(ch);
    return c != nullptr ? c->jap.text : std::string();
}

// The separator goes in front of a digit once the group is full. With group 2 and separator ｂ, １２３
// is said as one and a long two (ニー), then ｂ and three.
void CNumRead::ReadDigits(const std::string& text, const DigitOptions& o, Output& out) const {
    static const std::string kTwo = Sj("二"), kFive = Sj("五"), kLong = Sj("ー"), kZero = Sj("ゼロ"),
                             kMaru = Sj("マル"), kRei = Sj("レー"), kSmallP = Sj("ｐ"), kBigP = Sj("Ｐ");
    const std::vector<std::string> cs = Chars(text);
    int count = 0;
    int prevCls = 0;
    std::string previous;
    for (std::size_t i = 0; i < cs.size(); ++i) {
        const std::string& c = cs[i];
        const int k = c.size() == 2 ? ClassOf(c) : 0;
        const bool first = i == 0, last = i + 1 == cs.size();
        if (k == 1 || k == 2) {
            const bool changed = (prevCls == 1 && k == 2) || (prevCls == 2 && k == 1);
            const std::string form = k == 1 ? c : Jap(c);
            if (count >= o.group || (o.breakOnClass && changed)) {
                if (!out.reading.empty()) out.reading += o.separator;
                count = 0;
            }
            out.shape += form;
            out.reading += Sound(c);
            // A two or five before a unit stays short, as in 二百. With group 1 a digit opens its
            // own group, so count is 0 here and a last two or five stays short as well.
            const bool lengthen =
                last ? o.lengthenLast && (o.group != 1 || count > 0) : ClassOf(cs[i + 1]) != 3;
            if (lengthen && (EndsWith(out.shape, kTwo) || EndsWith(out.shape, kFive))) out.reading += kLong;
            if (o.zeroMaru) ReplaceTail(out.reading, kZero, kMaru);
            if (o.zeroRei) ReplaceTail(out.reading, kZero, kRei);
            ++count;
            previous = form;
        } else if (k == 3) {
            out.shape += c;
            // previous is kept for 十 and 何, so that a unit after them can still change its sound.
            previous = UnitReading(c, previous, out.reading) ? std::string() : c;
            ++count;
        } else if (k == 4) {
            out.shape += c;
            const std::string sound = Sound(c);
            // A pause sign in front is silent. signText takes over for signs inside the text,
            // while a last sign keeps its own sound.
            if (!(first && (sound == kSmallP || sound == kBigP)))
                out.reading += !o.signText.empty() && !first && !last ? o.signText : sound;
            // A sign in front of everything adds no mark of its own.
            if (!out.reading.empty() && !HasMark(out.reading)) out.reading += o.separator;
            count = 0;
        } else {
            out.shape += c;
        }
        prevCls = k;
    }
}

// Changes the sound of the unit and, after some digits, the end of what was said before it: 八 and
// 百 give ハッピャク, 三 and 千 give サンゼン, 十 and 兆 give ジュッチョー. The reading must therefore still end with
// the sound of `previous`.
bool CNumRead::UnitReading(const std::string& unit, const std::string& previous, std::string& reading) const {
    static const std::string kHyaku = Sj("百"), kSen = Sj("千"), kChou = Sj("兆"), kKei = Sj("京"),
                             kJuu = Sj("十"), kNan = Sj("何"), kSan = Sj("三"), kRoku = Sj("六"),
                             kHachi = Sj("八"), kIchi = Sj("一");
    if (unit.empty()) return true;
    std::string sound = Sound(unit);
    const auto prevIs = [&](std::initializer_list<const std::string*> set) {
        for (const std::string* s : set)
            if (previous == *s) return true;
        return false;
    };
    if (unit == kHyaku) {
        if (prevIs({&kSan, &kNan}))
            sound = Sj("ビャク");
        else if (prevIs({&kRoku, &kHachi}))
            Geminate(reading), sound = Sj("ピャク");
    } else if (unit == kSen) {
        if (prevIs({&kIchi, &kHachi}))
            Geminate(reading), sound = Sj("セン");
        else if (prevIs({&kSan, &kNan}))
            sound = Sj("ゼン");
    } else if (unit == kChou || unit == kKei) {
        if (prevIs({&kIchi, &kHachi, &kJuu}))
            Geminate(reading), sound = Sj(unit == kChou ? "チョー" : "ケイ");
    }
    reading += sound;
    return unit != kJuu && unit != kNan;
}

// Works in two passes. The first goes from right to left and builds the numeral in kanji, counting
// places inside groups of four; the second goes from left to right and says it, because a unit's
// sound depends on the digit before it. １２０５ becomes 千二百五 and is then read.
bool CNumRead::ReadNumeral(const std::string& run, bool skipLeadingZero, bool zeroRei, Output& out,
                           const CurrencySwitches* currency) const {
    // Stands in the numeral for one skipped place of a zero run; never a
    // character of a number run (those hold digits and units only).
    static const std::string kZeroPlace = "\x81\x7E";
    static const std::string kKanjiZero = Sj("〇"), kWideZero = Sj("０"), kZero = Sj("ゼロ"),
                             kRei = Sj("レー"), kGroups = Sj("万億兆京垓"), kPlaces = Sj("十百千"),
                             kNotDigit = Sj("数幾何余半、"), kIchi = Sj("一");
    const std::vector<std::string> cs = Chars(run);
    const std::size_t readingAtStart = out.reading.size(), shapeAtStart = out.shape.size();
    std::size_t i = 0;
    for (; i < cs.size() && (cs[i] == kKanjiZero || cs[i] == kWideZero); ++i) {
        // With skipLeadingZero a leading zero is said just when it ends the run: ０５ loses its zero
        // and ００ is said as one zero. Without it both zeros of ００ are said.
        if (skipLeadingZero && i + 1 != cs.size()) continue;
        out.reading += Sound(cs[i]);
        out.shape += kKanjiZero;
    }
    if (zeroRei) ReplaceTail(out.reading, kZero, kRei);
    if (i == cs.size()) return true;

    const auto indexIn = [](const std::string& set, const std::string& c) {
        const long at = c.size() == 2 ? FindText(set, c, 0) : -1;
        return at < 0 ? -1 : static_cast<int>(at / 2);
    };
    std::string numeral;
    // place is the position within a group of four, 0 to 3. group is 0 for the lowest four digits,
    // 1 for 万, 2 for 億 and so on up to 5.
    int place = 0, group = 0;
    bool digitSeen = false;
    std::string pendingGroup;
    // Zero places met since the last digit that is not zero, once one was.
    int zeroRun = 0;
    bool nonZeroRight = false;
    for (std::size_t j = cs.size(); j-- > i;) {
        std::string c = cs[j];
        if (ClassOf(c) == 2) c = Jap(c);
        if (const int g = indexIn(kGroups, c); g >= 0) {
            // A written group unit restarts the count: in １２万 the digits to the left of 万 begin
            // again at place 0 and give 十二万. A pending unit is dropped, since the written one
            // takes its place.
            group = g + 1;
            place = 0;
            digitSeen = false;
            pendingGroup.clear();
            numeral.insert(0, c);
            continue;
        }
        if (const int p = indexIn(kPlaces, c); p >= 0) {
            place = p + 1;
            digitSeen = false;
            numeral.insert(0, c);
            continue;
        }
        if (!digitSeen) {
            // The first digit to the left of a unit or of the end goes in without a place; a zero
            // there is silent, so 120 ends in 十. Characters such as 数 or 何 do not count as digits,
            // and the next character is again treated as the first.
            if (c != kKanjiZero) numeral.insert(0, c);
            if (!IsOneOf(c, kNotDigit)) digitSeen = true;
            nonZeroRight = c != kKanjiZero;
            continue;
        }
        if (++place > 3) {
            place = 0;
            // Six groups of four hold 24 plain digits. The 25th makes group 6, for which there is
            // no unit, so the whole run is said digit by digit and the leading zeros already
            // written are taken back.
            if (++group > 5) {
                // Past the highest group the run is read digit by digit.
                out.reading.resize(readingAtStart);
                out.shape.resize(shapeAtStart);
                DigitOptions o;
                o.separator = Sj("ｂ");
                o.zeroRei = zeroRei;
                ReadDigits(run, o, out);
                return true;
            }
            // The unit waits for a digit that is not zero. In 100000000 the 万 is pending through
            // four zeros, then 億 replaces it, and the result is 一億 with no 万.
            pendingGroup = kGroups.substr(static_cast<std::size_t>(group - 1) * 2, 2);
        }
        if (c == kKanjiZero) {
            if (nonZeroRight) ++zeroRun;
            continue;
        }
        std::string piece;
        const bool keepBeforeTen = currency != nullptr && currency->oneBeforeTen;
        const bool keepBeforeThousand = currency != nullptr && currency->oneBeforeThousand;
        // Without switches 1100 becomes 千百, while 11000000 keeps the one before 千 as 一千百万, since
        // there it is dropped just in the lowest group.
        const bool dropOne = c == kIchi && (((place == 1 || place == 2) && !keepBeforeTen) ||
                                            (place == 3 && group == 0 && !keepBeforeThousand));
        if (!dropOne) piece = c;
        if (place > 0) piece += kPlaces.substr(static_cast<std::size_t>(place - 1) * 2, 2);
        piece += pendingGroup;
        pendingGroup.clear();
        // The marks go behind this digit's unit, where the skipped places were: with zeroWords on,
        // 10005 becomes 一万, two marks and 五. A run longer than two gets two marks as well.
        if (currency != nullptr && currency->zeroWords && zeroRun > 0 &&
            (zeroRun > 1 || currency->singleZeroWords))
            piece += zeroRun > 1 ? kZeroPlace + kZeroPlace : kZeroPlace;
        zeroRun = 0;
        nonZeroRight = true;
        numeral.insert(0, piece);
    }
    std::string shape = numeral;
    ReplaceAll(shape, kZeroPlace, std::string());
    out.shape += shape;
    std::string previous;
    const std::vector<std::string> ns = Chars(numeral);
    for (std::size_t n = 0; n < ns.size(); ++n) {
        const std::string& c = ns[n];
        if (c == kZeroPlace) {
            out.reading += Sj("トビ");
            if (n + 1 >= ns.size() || ns[n + 1] != kZeroPlace) out.reading += Sj("マル");
            continue;
        }
        const int k = ClassOf(c);
        if (k == 3) {
            previous = UnitReading(c, previous, out.reading) ? std::string() : c;
        } else {
            out.reading += Sound(c);
            previous = c;
        }
    }
    return true;
}

// A kanji run with 零 is spelled out and does not set numeralOk, so ReadRuns returns false when no
// other run was read as a numeral.
void CNumRead::ReadRunPart(const std::string& run, int cls, bool skipLeadingZero, bool zeroRei, Output& out,
                           bool& numeralOk) const {
    static const std::string kRei = Sj("零");
    if (run.empty()) return;
    if (cls == 1 && FindText(run, kRei, 0) >= 0) {
        DigitOptions o;
        o.separator = Sj("ｂ");
        o.zeroRei = zeroRei;
        ReadDigits(run, o, out);
        return;
    }
    if (ReadNumeral(run, skipLeadingZero, zeroRei, out)) numeralOk = true;
}

// Collects characters of one class into a run and reads the run when the class changes, a sign
// comes or the text ends. A character without a class joins the run it meets. The result is true
// once at least one run was read as a numeral.
bool CNumRead::ReadRuns(const std::string& text, const std::string& joined, bool skipLeadingZero,
                        bool zeroRei, Output& out) const {
    static const std::string kPlaces = Sj("十百千"), kRei = Sj("零"), kBoundary = Sj("ｂ");
    bool numeralOk = false;
    std::string run;
    int runCls = 0;
    bool afterSign = false;
    std::size_t pos = 0;
    for (const std::string& c : Chars(text)) {
        const int k = c.size() == 2 ? ClassOf(c) : 0;
        if (k == 4) {
            ReadRunPart(run, runCls, skipLeadingZero, zeroRei, out, numeralOk);
            run.clear();
            runCls = 0;
            out.shape += c;
            out.reading += rules_.SignReading(c, joined, pos, text.size());
            afterSign = true;
        } else {
            // A number after a sign starts a new word unless a pause stands there.
            if (afterSign && !out.reading.empty() && !HasMark(out.reading)) out.reading += kBoundary;
            afterSign = false;
            if (run.empty() || k == 0 || runCls == 0 || k == runCls) {
                run += c;
                if (runCls == 0) runCls = k;
            } else if (runCls == 1 && k == 3 && FindText(run, kRei, 0) < 0 &&
                       !(run.size() > 8 || (run.size() > 2 && IsOneOf(c, kPlaces)))) {
                // A kanji run takes a unit while it is short. 五 takes 十, but 二五 is closed before
                // 十; 二五 still takes a larger unit such as 万, and past four characters no unit is
                // added.
                run += c;
            } else if (runCls == 2 && k == 3) {
                run += c;
            } else {
                ReadRunPart(run, runCls, skipLeadingZero, zeroRei, out, numeralOk);
                run = c;
                runCls = k;
            }
        }
        pos += c.size();
    }
    ReadRunPart(run, runCls, skipLeadingZero, zeroRei, out, numeralOk);
    return numeralOk;
}

// Splits at the signs: the part before the first is read as a number without its leading zeros,
// the parts after it digit by digit, with テン between them. １２．５ is therefore twelve, テン and five.
bool CNumRead::ReadDecimal(const std::string& text, bool zeroRei, Output& out) const {
    static const std::string kTwo = Sj("二"), kFive = Sj("五"), kOne = Sj("一"), kEight = Sj("八"),
                             kTen = Sj("十"), kLong = Sj("ー"), kPoint = Sj("テン"), kDot = Sj("・");
    DigitOptions fraction;
    fraction.zeroRei = zeroRei;
    fraction.separator = Sj("ｂ");
    std::string part;
    bool seenPoint = false;
    bool ok = false;
    for (const std::string& c : Chars(text)) {
        if (c.size() != 2 || ClassOf(c) != 4) {
            part += c;
            continue;
        }
        if (!seenPoint) {
            // The shape may already hold the left side of a range, so the test for a lone two or
            // five looks at what this call added.
            const std::size_t from = out.shape.size();
            ok = ReadRuns(part, std::string(), true, zeroRei, out) || !out.reading.empty();
            // Only a one-mora number is lengthened before the point: 2.5
            // ニーテンゴ, but 12.5 ジューニテンゴ.
            const std::string whole = out.shape.substr(from);
            if (whole == kTwo || whole == kFive)
                out.reading += kLong;
            else if (EndsWith(out.shape, kOne) || EndsWith(out.shape, kEight) || EndsWith(out.shape, kTen))
                Geminate(out.reading);
            seenPoint = true;
        } else {
            ReadDigits(part, fraction, out);
        }
        out.reading += kPoint;
        out.shape += kDot;
        part.clear();
    }
    if (!seenPoint) return ReadRuns(text, std::string(), true, zeroRei, out);
    // The number's last digit is said short: 0.5 レイテンゴ, 1.25 イッテンニーゴ.
    fraction.lengthenLast = false;
    ReadDigits(part, fraction, out);
    return ok || !out.reading.empty();
}

bool CNumRead::ReadDigitSeries(const std::string& text, bool everyDigit, Output& out) const {
    if (!everyDigit) return ReadRuns(text, std::string(), false, false, out);
    DigitOptions o;
    o.group = 1;
    o.separator = Sj("ｂ");
    ReadDigits(text, o, out);
    return !out.reading.empty();
}

namespace {

// The text without its class-4 characters, those in `keep` excepted.
std::string WithoutSigns(const CNumRead& r, const std::string& text,
                         const std::string& keep = std::string()) {
    std::string t;
    for (const std::string& c : Chars(text))
        if (c.size() != 2 || r.ClassOf(c) != 4 || c == keep) t += c;
    return t;
}

// Splits at the first occurrence of `sep`; false when it is missing or a
// side is empty.
bool SplitAt(const std::string& text, const std::string& sep, std::string& left, std::string& right) {
    const long at = FindText(text, sep, 0);
    // An offset of 0 means an empty left side and -1 a missing separator. Later separators stay in
    // the right part.
    if (at <= 0) return false;
    left = text.substr(0, static_cast<std::size_t>(at));
    right = text.substr(static_cast<std::size_t>(at) + sep.size());
    return !right.empty();
}

}  // namespace

bool CNumRead::ReadGrouped(const std::string& text, Output& out) const {
    // Taking the signs out first keeps the number in one run: １，２３４ is read as 1234, not as 1 and
    // 234.
    return ReadRuns(WithoutSigns(*this, text), std::string(), false, false, out);
}

bool CNumRead::ReadGroupedDecimal(const std::string& text, bool zeroRei, Output& out) const {
    return ReadDecimal(WithoutSigns(*this, text, Sj("．")), zeroRei, out);
}

// SplitAt first puts everything before the slash into num; a sign in it then cuts off the whole
// part. Two, a sign and 1/3 give 2, ト, 3, ブンノ, 1, with the denominator said before the numerator.
// Failures return before anything is written, so Read can fall back to digits.
bool CNumRead::ReadFraction(const std::string& text, bool kaForm, bool zeroRei, Output& out) const {
    static const std::string kSlash = Sj("／"), kBunno = Sj("ブンノ"), kBunnoShape = Sj("分ノ"),
                             kTo = Sj("ト"), kKa = Sj("カ");
    std::string whole, num, den;
    if (!SplitAt(text, kSlash, num, den)) return false;
    // A mixed fraction has its whole part in front of a sign.
    std::string head;
    const std::vector<std::string> cs = Chars(num);
    for (std::size_t i = 0; i < cs.size(); ++i) {
        if (cs[i].size() == 2 && ClassOf(cs[i]) == 4) {
            whole = head;
            num.clear();
            for (std::size_t j = i + 1; j < cs.size(); ++j) num += cs[j];
            break;
        }
        head += cs[i];
    }
    if (num.empty()) return false;
    if (!whole.empty()) {
        ReadRuns(whole, std::string(), false, zeroRei, out);
        out.reading += kaForm ? kKa : kTo;
        out.shape += kTo;
    }
    ReadRuns(den, std::string(), false, zeroRei, out);
    out.reading += kBunno;
    out.shape += kBunnoShape;
    ReadRuns(num, std::string(), false, zeroRei, out);
    return true;
}

bool CNumRead::ReadTimeParts(const std::string& text, int type, Output& out) const {
    static const std::string kJi = Sj("ジ"), kFun = Sj("フン"), kPun = Sj("プン"), kByou = Sj("ビョー"),
                             kZero = Sj("ゼロ"), kRei = Sj("レー"), kMarks = Sj("時分秒"), kOne = Sj("一"),
                             kSix = Sj("六"), kEight = Sj("八"), kTen = Sj("十"), kThree = Sj("三"),
                             kFour = Sj("四"), kSeven = Sj("七"), kNine = Sj("九"), kYo = Sj("ヨ"),
                             kShichi = Sj("シチ"), kKu = Sj("ク");
    // Types by their names: 36 H:M, 37-40 M:S, 41-45 H:M:S; "レイ" and
    // "ゼロ" read a zero part, "先頭...あり" reads leading zeros.
    const int t = type;
    const bool ms = t >= 37 && t <= 40;
    const bool rei = t == 38 || t == 42;
    const bool zero = t == 39 || t == 43;
    const bool leading = t == 38 || t == 40 || t == 42 || t == 44;
    std::vector<std::string> parts(1);
    for (const std::string& c : Chars(text)) {
        if ((c.size() == 2 && ClassOf(c) == 4) || IsOneOf(c, kMarks))
            parts.emplace_back();
        else
            parts.back() += c;
    }
    // A trailing mark leaves an empty last part, which is dropped: １０時３０分 gives 10, 30 and
    // nothing, so two parts remain.
    if (!parts.empty() && parts.back().empty()) parts.pop_back();
    const std::size_t want = ms || t == 36 ? 2 : 3;
    if (parts.size() != want) return false;
    std::vector<const std::string*> units;
    if (ms)
        units = {&kFun, &kByou};
    else if (want == 2)
        units = {&kJi, &kFun};
    else
        units = {&kJi, &kFun, &kByou};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        if (p.empty()) return false;
        bool allZero = true;
        for (const std::string& c : Chars(p))
            if (ClassOf(c) > 2 || (c != Sj("０") && c != Sj("〇"))) allZero = false;
        // A zero part behind the first is left out unless the type asks for ゼロ or レー, so １０：００ as
        // type 36 is just ジュージ. The first part is read even when it is zero, as in ０：３０.
        if (allZero && i > 0) {
            if (!rei && !zero) continue;
            out.reading += rei ? kRei : kZero;
            out.reading += *units[i];
            continue;
        }
        Output part;
        ReadRuns(p, std::string(), !leading, rei, part);
        std::string unit = *units[i];
        if (unit == kJi) {
            // Hours take the short four, seven and nine (ヨジ, シチジ, クジ).
            if (EndsWith(part.shape, kFour))
                ReplaceTail(part.reading, Sound(kFour), kYo);
            else if (EndsWith(part.shape, kSeven))
                ReplaceTail(part.reading, Sound(kSeven), kShichi);
            else if (EndsWith(part.shape, kNine))
                ReplaceTail(part.reading, Sound(kNine), kKu);
        }
        if (unit == kFun) {
            // The last kanji decides, so larger numbers follow the same rule: 30 ends in 十 and
            // gives サンジュップン, 24 ends in 四 and takes プン without doubling, 25 keeps フン.
            if (EndsWith(part.shape, kOne) || EndsWith(part.shape, kSix) || EndsWith(part.shape, kEight) ||
                EndsWith(part.shape, kTen)) {
                Geminate(part.reading);
                unit = kPun;
            } else if (EndsWith(part.shape, kThree) || EndsWith(part.shape, kFour)) {
                unit = kPun;
            }
        }
        Append(out, part);
        out.reading += unit;
    }
    return true;
}

bool CNumRead::ReadTime(const std::string& text, int type, Output& out) const {
    return ReadTimeParts(text, type, out);
}

// Both sides go through the same reader with the same type, so a time range of type 46 reads its
// sides as type 36 and a date range of type 65 as type 55. If the right side fails, what the left
// side wrote stays in the output.
bool CNumRead::ReadRange(const std::string& text, int type, Output& out,
                         bool (CNumRead::*side)(const std::string&, int, Output&) const) const {
    static const std::string kRange = Sj("～"), kKara = Sj("カラ");
    std::string left, right;
    if (!SplitAt(text, kRange, left, right)) return false;
    // Each range type reads its sides as the type ten below it.
    if (!(this->*side)(left, type - 10, out)) return false;
    out.reading += kKara;
    out.shape += kRange;
    return (this->*side)(right, type - 10, out);
}

bool CNumRead::ReadTimeRange(const std::string& text, int type, Output& out) const {
    return ReadRange(text, type, out, &CNumRead::ReadTimeParts);
}

// Two parts are month and day, three are year, month and day. The count and the empty parts are
// checked before anything is written, so a failed date leaves the output as it was.
bool CNumRead::ReadDateParts(const std::string& text, int type, Output& out) const {
    static const std::string kNen = Sj("ネン"), kGatsu = Sj("ガツ"), kNichi = Sj("ニチ"),
                             kMarks = Sj("年月日"), kFour = Sj("四"), kSeven = Sj("七"), kNine = Sj("九"),
                             kShi = Sj("シ"), kShichi = Sj("シチ"), kKu = Sj("ク"), kKa = Sj("カ");
    const int t = type;
    const bool leading = t == 57 || t == 59 || t == 61 || t == 63;
    const bool rei = t == 58 || t == 59 || t == 62 || t == 63;
    std::vector<std::string> parts(1);
    for (const std::string& c : Chars(text)) {
        if ((c.size() == 2 && ClassOf(c) == 4) || IsOneOf(c, kMarks))
            parts.emplace_back();
        else
            parts.back() += c;
    }
    if (!parts.empty() && parts.back().empty()) parts.pop_back();
    if (parts.size() != 2 && parts.size() != 3) return false;
    for (const std::string& p : parts)
        if (p.empty()) return false;
    std::size_t i = 0;
    if (parts.size() == 3) {
        ReadRuns(parts[i++], std::string(), !leading, rei, out);
        out.reading += kNen;
        out.shape += Sj("年");
    }
    Output month;
    ReadRuns(parts[i++], std::string(), !leading, rei, month);
    // Four, seven and nine take their month forms.
    if (EndsWith(month.shape, kFour))
        ReplaceTail(month.reading, Sound(kFour), kShi);
    else if (EndsWith(month.shape, kSeven))
        ReplaceTail(month.reading, Sound(kSeven), kShichi);
    else if (EndsWith(month.shape, kNine))
        ReplaceTail(month.reading, Sound(kNine), kKu);
    Append(out, month);
    out.reading += kGatsu;
    out.shape += Sj("月");
    Output day;
    ReadRuns(parts[i], std::string(), !leading, rei, day);
    // Taken before the day is added, since Read cuts the reading here to adjust the day on its
    // own. dayShape is separate because out.shape also holds the month and perhaps the year.
    out.dayAt = out.reading.size();
    out.dayShape = day.shape;
    if (out.dayCounterFollows) {
        // The counter "日" says the day word; the number rules give its forms.
        Append(out, day);
        return true;
    }
    // Here the day word is said as part of the reading, so a temporary morpheme carries 日 through
    // AdjustDayCounter, which can change both the number's reading and the counter's.
    fe_commlangzu::ZuMorph scratch;
    scratch.surface = Sj("日");
    std::string dayReading = day.reading;
    if (AdjustDayCounter(day.shape, scratch, dayReading)) {
        out.reading += dayReading;
        // For forms like ミッカ the カ sits in the counter's reading and would be lost with the
        // temporary morpheme, so it is added here.
        if (scratch.GetRead() == kKa) out.reading += kKa;
    } else {
        out.reading += day.reading + kNichi;
    }
    out.shape += day.shape + Sj("日");
    return true;
}

bool CNumRead::ReadDate(const std::string& text, int type, Output& out) const {
    return ReadDateParts(text, type, out);
}

bool CNumRead::ReadDateRange(const std::string& text, int type, Output& out) const {
    // Read sets dayCounterFollows just for types 55 to 64, so in a range both sides say their own
    // day word.
    return ReadRange(text, type, out, &CNumRead::ReadDateParts);
}

// Without a point the amount is a plain grouped number and the counter says its unit. With one,
// ５．２５ gives 5, ドル and 25, and Read changes a ＄ counter to セント.
bool CNumRead::ReadDollarCent(const std::string& text, Output& out) const {
    static const std::string kPoint = Sj("．"), kDoru = Sj("ドル");
    std::string dollars, cents;
    if (!SplitAt(text, kPoint, dollars, cents)) return ReadGrouped(text, out);
    ReadGrouped(dollars, out);
    out.reading += kDoru;
    out.shape += kDoru;
    ReadGrouped(cents, out);
    return true;
}

// Part kinds: 0 integer, 1 decimal, 2 fraction, 3 decimal without its
// integer part, 4 grouped integer.
bool CNumRead::ReadSide(const std::string& text, int kind, bool zeroRei, Output& out) const {
    static const std::string kSlash = Sj("／"), kPoint = Sj("．"), kTen = Sj("テン");
    if (kind == 2 || FindText(text, kSlash, 0) > 0) return ReadFraction(text, false, zeroRei, out);
    // A side such as ．８ has no integer part for ReadDecimal to say, so it begins straight with テン
    // and its digits. A kind 3 side that has an integer part goes on to ReadDecimal.
    if (kind == 3 && StartsWith(text, kPoint)) {
        DigitOptions o;
        o.zeroRei = zeroRei;
        o.separator = Sj("ｂ");
        out.reading += kTen;
        out.shape += Sj("・");
        ReadDigits(text.substr(kPoint.size()), o, out);
        return true;
    }
    if (kind == 4) return ReadRuns(WithoutSigns(*this, text), std::string(), false, zeroRei, out);
    if (kind == 1 || kind == 3 || FindText(text, kPoint, 0) > 0) return ReadDecimal(text, zeroRei, out);
    return ReadRuns(text, std::string(), false, zeroRei, out);
}

bool CNumRead::ReadPair(const std::string& text, int type, Output& out) const {
    static const std::string kTai = Sj("対"), kTaiReading = Sj("タイ"), kPoint = Sj("．"), kSlash = Sj("／"),
                             kTen = Sj("十");
    const bool rei = type >= 88 && type <= 90;
    const int kind = type == 86 || type == 89 ? 1 : type == 87 || type == 90 ? 2 : 0;
    std::string left, right;
    if (!SplitAt(text, kTai, left, right)) {
        // Without the kanji the first sign that is not part of a side splits.
        const std::vector<std::string> cs = Chars(text);
        std::size_t at = 0;
        for (const std::string& c : cs) {
            // Points and slashes belong to a decimal or fraction side and do not split it, and
            // neither does a sign at the very start. ３：２ breaks at byte 2.
            if (at > 0 && c.size() == 2 && ClassOf(c) == 4 && c != kPoint && c != kSlash) break;
            at += c.size();
        }
        if (at == 0 || at >= text.size()) return false;
        left = text.substr(0, at);
        right = text.substr(at + 2);
        if (right.empty()) return false;
    }
    ReadSide(left, kind, rei, out);
    // A side ending in ten doubles before "タイ" (ジュッタイ).
    if (EndsWith(out.shape, kTen)) Geminate(out.reading);
    out.reading += kTaiReading;
    out.shape += kTai;
    ReadSide(right, kind, rei, out);
    return true;
}

bool CNumRead::ReadFromTo(const std::string& text, int type, Output& out) const {
    static const std::string kRange = Sj("～"), kKara = Sj("カラ");
    std::string left, right;
    if (!SplitAt(text, kRange, left, right)) return false;
    const bool rei = type >= 97 && type <= 100;
    int leftKind = 0, rightKind = 0;
    switch (type) {
        case 92:
        case 93:
        case 107:
        case 108:
        case 98:
        case 99:
            leftKind = rightKind = 1;
            break;
        case 94:
        case 109:
            // The right side may leave out its integer part, as in １．５～．８, where it begins with
            // テン.
            leftKind = 1, rightKind = 3;
            break;
        case 95:
        case 96:
        case 100:
            leftKind = rightKind = 4;
            break;
        case 106:
            rightKind = 1;
            break;
        default:
            break;
    }
    // Type 107 shares the case of the decimal pairs above but has an integer on the right, so its
    // right kind is set back.
    if (type == 107) rightKind = 0;
    ReadSide(left, leftKind, rei, out);
    out.reading += kKara;
    out.shape += kRange;
    ReadSide(right, rightKind, rei, out);
    return true;
}

bool CNumRead::ReadCurrency(const std::string& text, const CurrencySwitches& switches, Output& out) const {
    static const std::string kPoint = Sj("．");
    // Grouping signs have to go before the class test below, or １，０００ would not count as digits
    // alone and would miss the switches.
    const std::string t = WithoutSigns(*this, text, kPoint);
    if (FindText(t, kPoint, 0) > 0) return ReadDecimal(t, false, out);
    // An amount in digits alone takes the switches; one with unit kanji is
    // read as it is written.
    const std::vector<std::string> cs = Chars(t);
    if (!cs.empty() &&
        std::all_of(cs.begin(), cs.end(), [&](const std::string& c) { return ClassOf(c) == 2; }))
        return ReadNumeral(t, false, false, out, &switches);
    return ReadRuns(t, std::string(), false, false, out);
}

// Says the digits one after another by their English words, with the ordinary sound where there is
// none. The shape is the text as written, not a kanji form.
bool CNumRead::ReadEnglish(const std::string& text, Output& out) const {
    static const std::string kTen = Sj("１０");
    out.shape += text;
    // "１０" stays as written; the write-back reads it "テン".
    if (text == kTen) {
        out.reading += kTen;
        return true;
    }
    for (const std::string& c : Chars(text)) {
        const CNumChar* e = rules_.FindChar(c);
        if (e == nullptr) continue;
        out.reading += !e->eng.text.empty() ? e->eng.text : e->sound.text;
    }
    return !out.reading.empty();
}

// The first key in table order that begins the text gives the reading of the front part, and
// ReadRuns reads what is left. With no such key the whole text goes to ReadRuns.
bool CNumRead::ReadDefault(const std::string& text, Output& out) const {
    std::size_t taken = 0;
    for (int i = 0; i < rules_.typeCount; ++i) {
        const std::string& key = rules_.typeKeys[i].text;
        if (key.empty() || !StartsWith(text, key)) continue;
        const std::string read = rules_.FindTypeEntry(text, "Read=");
        const std::string sound = rules_.FindTypeEntry(text, "Sound=");
        const std::string len = rules_.FindTypeEntry(text, "Len=");
        const bool labelled = FindText(rules_.typeValues[i].text, "=", 0) >= 0;
        // A value without "=" is the reading itself; in a labelled one Sound= is preferred to
        // Read=.
        out.reading += labelled ? (!sound.empty() ? sound : read) : rules_.typeValues[i].text;
        taken = key.size();
        if (labelled && !len.empty()) {
            const long n = std::strtol(len.c_str(), nullptr, 10);
            if (n > 0 && static_cast<std::size_t>(n) <= text.size()) taken = static_cast<std::size_t>(n);
        }
        // Never split a character.
        std::size_t at = 0;
        while (at < taken) at += CharLen(text, at);
        // A length that ends inside a character is rounded up to its end: 3 with two-byte
        // characters becomes 4.
        taken = at;
        out.shape += text.substr(0, taken);
        break;
    }
    ReadRuns(text.substr(taken), std::string(), false, false, out);
    // Nothing said is a failure: the expression then keeps its morphemes.
    return !out.reading.empty();
}

}  // namespace fe_bancha::bancha
