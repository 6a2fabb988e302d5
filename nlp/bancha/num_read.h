// The reader of one number expression: picks the reader its number type
// asks for, cuts the katakana reading into accent items, writes the result
// morphemes back into the sentence and joins the number with its counter.
// Texts are CP932; the rule tables belong to the BangouRC it is made on.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace nlp {
struct TextAttrs;
}
namespace fe_commlangzu {
class SentenceWork;
class ZuChunk;
class ZuMorph;
}  // namespace fe_commlangzu

namespace fe_bancha::bancha {

class BandakRC;
class BangouRC;
struct NumberSpan;

// Where tags met during the reading are applied.
struct TagState {
    nlp::TextAttrs& state;
    const nlp::TextAttrs& defaults;
};

// Reads every number expression in [first, end). Always true. With the
// rendaku rules `voicing`, a counter they voice after its number is left a
// word of its own (CNumRead::FoldStandingCounters joins it afterwards).
bool ReadNumbers(const BangouRC& rules, fe_commlangzu::ZuChunk* first, fe_commlangzu::ZuChunk* end,
                 fe_commlangzu::SentenceWork& work, const nlp::TextAttrs& textState,
                 const nlp::TextAttrs& defaults, const BandakRC* voicing = nullptr);
// Chooses the number type of the found expression and reads it; returns the type.
int ReadExpression(const BangouRC& rules, fe_commlangzu::SentenceWork& work, NumberSpan& span, TagState tags,
                   const BandakRC* voicing = nullptr);
// Offset of the first digit after one of "数何幾半余", or -1.
int FindNumberKanjiDigit(const BangouRC& rules, const std::string& text);

class CNumRead {
public:
    // Switches of the digit-by-digit reader.
    struct DigitOptions {
        bool zeroMaru = false;  // zero reads "マル"
        bool zeroRei = false;   // zero reads "レー"
        int group = 2;
        std::string signText;   // read for an inner sign when not empty
        std::string separator;  // put between groups
        bool breakOnClass = true;
        // The last digit two or five is lengthened (ニー, ゴー), as digits
        // are said one by one; off for the digits after a decimal point,
        // whose last one is said short (レイテンゴ).
        bool lengthenLast = true;
    };
    // Switches of the currency reader, for amounts written in digits:
    //   singleZeroWords  a run of one skipped place gets zero words too
    //                    (stock prices); otherwise only runs of two or more;
    //   zeroWords        every run of zero places between two digits is
    //                    spoken "トビマル" (one place) or "トビトビマル" (more),
    //                    which the types then rewrite ("トンデ", "トビトビ");
    //   oneBeforeTen     "一" is said before 十 and 百 (formal amounts);
    //   oneBeforeThousand "一" is said before 千 in the lowest group (イッセン).
    struct CurrencySwitches {
        bool singleZeroWords = false;
        bool zeroWords = false;
        bool oneBeforeTen = false;
        bool oneBeforeThousand = false;
    };
    // The reader's two outputs.
    struct Output {
        std::string reading;
        std::string shape;
        // Dates: set by the caller when the counter "日" follows, so the
        // date reader leaves the day word to it; the reader then gives where
        // the day's reading starts and the day's shape.
        bool dayCounterFollows = false;
        std::size_t dayAt = std::string::npos;
        std::string dayShape;
    };

    explicit CNumRead(const BangouRC& rules, const BandakRC* voicing = nullptr)
        : rules_(rules), voicing_(voicing) {}
    virtual ~CNumRead() = default;
    CNumRead(const CNumRead&) = delete;
    CNumRead& operator=(const CNumRead&) = delete;

    void Read(fe_commlangzu::SentenceWork& work, NumberSpan& span, int type, TagState tags) const;

    // Readers.
    void ReadDigits(const std::string& text, const DigitOptions& o, Output& out) const;
    bool ReadRuns(const std::string& text, const std::string& joined, bool skipLeadingZero, bool zeroRei,
                  Output& out) const;
    bool ReadNumeral(const std::string& run, bool skipLeadingZero, bool zeroRei, Output& out,
                     const CurrencySwitches* currency = nullptr) const;
    bool ReadDecimal(const std::string& text, bool zeroRei, Output& out) const;
    // Appends the reading of a place or unit kanji after the digit `previous`;
    // false when the unit stays the previous word ("十", "何").
    bool UnitReading(const std::string& unit, const std::string& previous, std::string& reading) const;
    bool ReadDigitSeries(const std::string& text, bool everyDigit, Output& out) const;
    bool ReadGrouped(const std::string& text, Output& out) const;
    bool ReadGroupedDecimal(const std::string& text, bool zeroRei, Output& out) const;
    bool ReadFraction(const std::string& text, bool kaForm, bool zeroRei, Output& out) const;
    bool ReadTime(const std::string& text, int type, Output& out) const;
    bool ReadTimeRange(const std::string& text, int type, Output& out) const;
    bool ReadDate(const std::string& text, int type, Output& out) const;
    bool ReadDateRange(const std::string& text, int type, Output& out) const;
    bool ReadDollarCent(const std::string& text, Output& out) const;
    bool ReadPair(const std::string& text, int type, Output& out) const;
    bool ReadFromTo(const std::string& text, int type, Output& out) const;
    bool ReadCurrency(const std::string& text, const CurrencySwitches& switches, Output& out) const;
    bool ReadEnglish(const std::string& text, Output& out) const;
    bool ReadDefault(const std::string& text, Output& out) const;

    // Accent items and counters.
    void BuildAccentItems(const std::string& reading, std::string& accentList,
                          std::vector<std::size_t>& positions, std::size_t capacity) const;
    static std::string PopAccentItem(std::string& accentList, int& skipped);
    // The day forms before the counter "日" (三日 ミッカ, 一日 ツイタチ) and
    // "日間", which always counts (三日間 ミッカカン, 一日間 イチニチカン).
    // With `counted` the days are a count, not a date (一日中, 一日おき):
    // one day is then イチニチ, and the counter keeps its reading.
    bool AdjustDayCounter(const std::string& shape, fe_commlangzu::ZuMorph& counter, std::string& reading,
                          bool counted = false) const;
    // True when the word after the counter "日" makes its number a count of
    // days (中, おき, 間, ぶり, ..., or a number: 一日三回).
    static bool CountsDays(const fe_commlangzu::ZuMorph* next);
    bool AdjustPersonCounter(const std::string& shape, fe_commlangzu::ZuMorph& counter,
                             std::string& reading) const;
    bool AdjustCounterEntry(const std::string& shape, fe_commlangzu::ZuMorph& counter,
                            std::string& reading) const;
    // True when the counter, read `counter`'s pron after the number `reading`
    // of shape `shape`, is to be voiced by the rendaku stage.
    bool LeftForVoicing(const std::string& shape, const std::string& reading,
                        const fe_commlangzu::ZuMorph& counter) const;
    // Gives the counter its reading after the number; true when the counter
    // was folded into the number and is to be deleted.
    bool JoinCounter(const std::string& shape, fe_commlangzu::ZuMorph& number,
                     fe_commlangzu::ZuMorph& counter, bool readOk, bool adjusted, int type,
                     bool counterMade) const;
    void ApplySpecialReading(fe_commlangzu::ZuMorph& number) const;
    // Appends the counter's reading to the number's and its accent item to
    // the number's last one (`con` "C4" keeps the number's nucleus).
    static void FoldCounter(fe_commlangzu::ZuMorph& number, fe_commlangzu::ZuMorph& counter,
                            const std::string& read, const std::string& pron, std::string con,
                            bool counterMade);
    // Joins every counter left standing for the rendaku stage to the number
    // before it, in [first, end); true when one was joined.
    bool FoldStandingCounters(fe_commlangzu::SentenceWork& work, fe_commlangzu::ZuChunk* first,
                              fe_commlangzu::ZuChunk* end) const;

    // Character class 1 to 4 of one character, 0 when it has none.
    int ClassOf(const std::string& ch) const;

private:
    bool Dispatch(int type, const std::string& text, Output& out) const;
    std::string Sound(const std::string& ch) const;
    std::string Jap(const std::string& ch) const;
    void ReadRunPart(const std::string& run, int cls, bool skipLeadingZero, bool zeroRei, Output& out,
                     bool& numeralOk) const;
    bool ReadTimeParts(const std::string& text, int type, Output& out) const;
    bool ReadDateParts(const std::string& text, int type, Output& out) const;
    // "A～B" read as "A カラ B", each side by `side` as the type ten below.
    bool ReadRange(const std::string& text, int type, Output& out,
                   bool (CNumRead::*side)(const std::string&, int, Output&) const) const;
    bool ReadSide(const std::string& text, int kind, bool zeroRei, Output& out) const;

    const BangouRC& rules_;
    const BandakRC* voicing_;
};

}  // namespace fe_bancha::bancha
