#pragma once
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace orvane2 {

// A digit spelling, its value and its normalised kanji.
struct DigitSpelling {
    const char* surface;
    int value;
    const char* kanji;
};
const std::vector<DigitSpelling>& DigitSpellings();

// Feature strings of the kanji digits 〇..九 (index = value).
const std::vector<std::string>& DigitFeatures();
// Feature strings of 十, 百, 千 (index 0..2 = tens..thousands).
const std::vector<std::string>& InGroupUnitFeatures();
// Feature strings of 万 .. 無量大数 (index 0 = 10^4).
const std::vector<std::string>& GroupUnitFeatures();

// How a numeral reads before a counter: its value (1..9, 10 for 十, 100
// for 百, 1000 for 千), pronunciation, accent and morae.
struct NumeralPron {
    int value;
    std::string pron;
    int accent;
    int morae;
};

// Counters sharing one change of the numeral before them and of their own
// first kana. The group units (万, 億, 兆, ...) are counters here too.
struct CounterRule {
    std::vector<std::string> counters;
    std::vector<NumeralPron> numeralProns;
    // (numeral value, first kana, changed kana)
    std::vector<std::tuple<int, std::string, std::string>> kanaChanges;
};
const std::vector<CounterRule>& CounterRules();

// Numerals that read together with their counter as one word (一人, 三つ):
// value, counter and the feature of the whole.
struct CountedWord {
    int value;
    const char* counter;
    const char* feature;
};
const std::vector<CountedWord>& CountedWords();

// Counters the digit pass puts in place of signs: the hour and the minute of
// a clock time (９：１５ as ９時１５分) and a percent sign after a number.
struct SignCounters {
    std::string hour;
    std::string minute;
    std::string percent;
};
const SignCounters& SignCounterFeatures();

// Day-of-month rows: the spelling after a month, and its feature or the
// features it splits into.
struct DateRow {
    const char* surface;
    std::vector<std::string> features;
};
const std::vector<DateRow>& DateRows();

}  // namespace orvane2
