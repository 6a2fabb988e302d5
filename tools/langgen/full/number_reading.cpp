#include "tools/langgen/full/number_reading.h"

#include <cstdint>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

namespace langgen {

namespace {

using Words = std::vector<std::string>;

constexpr const char* kUnits[] = {"zero", "one", "two",   "three", "four",
                                  "five", "six", "seven", "eight", "nine"};
constexpr const char* kTeens[] = {"ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                  "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
constexpr const char* kTens[] = {"",      "",      "twenty",  "thirty", "forty",
                                 "fifty", "sixty", "seventy", "eighty", "ninety"};
// Closing marks a number may carry, read as marks of their own.
constexpr char kClosing[] = ".,;:!?)]}\"'";

struct Unit {
    const char* written;
    const char* read;
};
constexpr Unit kAttachedUnits[] = {
    {"kg", "kilograms"}, {"km", "kilometers"}, {"cm", "centimeters"}, {"mm", "millimeters"},
    {"g", "grams"},      {"lb", "pounds"},     {"lbs", "pounds"},     {"ft", "feet"},
    {"mi", "miles"},     {"oz", "ounces"},     {"ml", "milliliters"}, {"mph", "miles per hour"},
};

Words Below100(int n) {
    if (n == 0) return {};
    if (n < 10) return {kUnits[n]};
    if (n < 20) return {kTeens[n - 10]};
    Words words{kTens[n / 10]};
    if (n % 10 != 0) words.push_back(kUnits[n % 10]);
    return words;
}

std::string Ordinal(const std::string& word) {
    static const std::map<std::string, std::string> kIrregular = {
        {"one", "first"},    {"two", "second"}, {"three", "third"},   {"five", "fifth"},
        {"eight", "eighth"}, {"nine", "ninth"}, {"twelve", "twelfth"}};
    const auto found = kIrregular.find(word);
    if (found != kIrregular.end()) return found->second;
    if (word.back() == 'y') return word.substr(0, word.size() - 1) + "ieth";
    return word + "th";
}

std::string Digits(int n, int width) {
    std::string text = std::to_string(n);
    while (static_cast<int>(text.size()) < width) text.insert(text.begin(), '0');
    return text;
}

class Network {
public:
    std::uint64_t New() { return next_++; }

    void Arc(std::uint64_t from, std::uint64_t to, const std::string& in, const std::string& out,
             double weight = 0) {
        lines_ << "fst " << from << ' ' << to << ' ' << (in.empty() ? "<eps>" : in) << ' '
               << (out.empty() ? "<eps>" : out);
        if (weight != 0) lines_ << ' ' << weight;
        lines_ << '\n';
    }
    void Final(std::uint64_t state) { lines_ << "fst-final " << state << '\n'; }

    // Words said on the way from one state to another, reading nothing.
    void Say(std::uint64_t from, std::uint64_t to, const Words& words) {
        if (words.empty()) {
            Arc(from, to, "", "");
            return;
        }
        std::uint64_t at = from;
        for (std::size_t k = 0; k < words.size(); ++k) {
            const std::uint64_t next = k + 1 == words.size() ? to : New();
            Arc(at, next, "", words[k]);
            at = next;
        }
    }

    // The exact byte string `text` read from `from`, ending in a new state.
    std::uint64_t Read(std::uint64_t from, const std::string& text, double weight = 0) {
        std::uint64_t at = from;
        for (std::size_t k = 0; k < text.size(); ++k) {
            const std::uint64_t next = New();
            Arc(at, next, std::string(1, text[k]), "", k == 0 ? weight : 0);
            at = next;
        }
        return at;
    }

    // A trie of digit strings from `from`; `end` is called with the state
    // where each string has been read.
    void Trie(std::uint64_t from, const std::vector<std::pair<std::string, int>>& strings,
              const std::function<void(std::uint64_t, int)>& end, double weight = 0) {
        std::map<std::string, std::uint64_t> nodes{{"", from}};
        for (const auto& [text, value] : strings) {
            for (std::size_t k = 1; k <= text.size(); ++k) {
                const std::string prefix = text.substr(0, k);
                if (nodes.count(prefix) != 0) continue;
                const std::uint64_t node = New();
                Arc(nodes[text.substr(0, k - 1)], node, text.substr(k - 1, 1), "", k == 1 ? weight : 0);
                nodes[prefix] = node;
            }
            end(nodes[text], value);
        }
    }

    std::string Text() const { return lines_.str(); }

private:
    std::uint64_t next_ = 1;  // state 0 starts
    std::ostringstream lines_;
};

std::vector<std::pair<std::string, int>> Full(int width, int count) {
    std::vector<std::pair<std::string, int>> strings;
    for (int n = 0; n < count; ++n) strings.emplace_back(Digits(n, width), n);
    return strings;
}

// Where a group of digits has been read: the words still to say (the last
// one, which an ordinal changes), whether the group was exactly "1", and
// whether it was all zeros (then no scale word follows it).
using GroupEnd = std::function<void(std::uint64_t, const Words&, bool, bool)>;

// One group of digits from `start`: a leading group of one to three digits
// (no leading zero; "0" alone when `zero` is set) or a full group of three.
// Words are said as soon as the digits fix them; the last word waits for
// the group's end, so that one end state serves every group that ends in
// the same word.
void ReadGroup(Network& net, std::uint64_t start, bool leading, bool zero, const GroupEnd& end) {
    std::map<std::string, std::uint64_t> ends;
    auto end_at = [&](const Words& pending, bool exactly_one = false, bool all_zero = false) {
        std::string key = exactly_one ? "=1" : all_zero ? "=0" : "";
        for (const std::string& w : pending) key += " " + w;
        const auto found = ends.find(key);
        if (found != ends.end()) return found->second;
        const std::uint64_t node = net.New();
        ends.emplace(key, node);
        end(node, pending, exactly_one, all_zero);
        return node;
    };
    auto digit = [](int d) { return std::to_string(d); };

    // Tens and units, after the hundreds or alone: the state after tens digit b.
    std::uint64_t tens[10] = {};
    for (int b = 1; b < 10; ++b) tens[b] = net.New();
    for (int c = 0; c < 10; ++c) net.Arc(tens[1], end_at({kTeens[c]}), digit(c), "");
    for (int b = 2; b < 10; ++b) {
        net.Arc(tens[b], end_at({kTens[b]}), "0", "");
        for (int c = 1; c < 10; ++c) net.Arc(tens[b], end_at({kUnits[c]}), digit(c), kTens[b]);
    }
    // After a hundreds digit other than 0 (said on its arc): "hundred" waits
    // only when nothing follows it.
    const std::uint64_t hundreds = net.New();
    const std::uint64_t hundreds_zero = net.New();
    net.Arc(hundreds, hundreds_zero, "0", "");
    for (int b = 1; b < 10; ++b) net.Arc(hundreds, tens[b], digit(b), "hundred");
    net.Arc(hundreds_zero, end_at({"hundred"}), "0", "");
    for (int c = 1; c < 10; ++c) net.Arc(hundreds_zero, end_at({kUnits[c]}), digit(c), "hundred");
    for (int a = 1; a < 10; ++a) net.Arc(start, hundreds, digit(a), kUnits[a]);

    if (leading) {
        if (zero) net.Arc(start, end_at({"zero"}), "0", "");
        for (int d = 1; d < 10; ++d) {
            net.Arc(start, end_at({kUnits[d]}, d == 1), digit(d), "");
            net.Arc(start, tens[d], digit(d), "");
        }
        return;
    }
    const std::uint64_t no_hundreds = net.New();
    const std::uint64_t no_tens = net.New();
    net.Arc(start, no_hundreds, "0", "");
    net.Arc(no_hundreds, no_tens, "0", "");
    for (int b = 1; b < 10; ++b) net.Arc(no_hundreds, tens[b], digit(b), "");
    net.Arc(no_tens, end_at({}, false, true), "0", "");
    for (int c = 1; c < 10; ++c) net.Arc(no_tens, end_at({kUnits[c]}), digit(c), "");
}

// Cardinals of one to three groups from `start`; `finish` is called where
// the last group's digits are read, with the words of the number still to
// say and whether the number is exactly one.
void Cardinals(Network& net, std::uint64_t start,
               const std::function<void(std::uint64_t, const Words&, bool)>& finish) {
    static const char* kScale[] = {"", "thousand", "million"};
    for (int groups = 1; groups <= 3; ++groups) {
        const std::uint64_t copy = net.New();
        net.Arc(start, copy, "", "");
        if (groups == 1) {
            ReadGroup(net, copy, true, true, [&](std::uint64_t node, const Words& pending, bool one, bool) {
                finish(node, pending, one);
            });
            continue;
        }
        // The leading group, then full groups; commas between them optional.
        std::uint64_t at = net.New();
        ReadGroup(net, copy, true, false,
                  [&, at, groups](std::uint64_t node, const Words& pending, bool, bool) {
                      Words words = pending;
                      words.push_back(kScale[groups - 1]);
                      net.Say(node, at, words);
                  });
        for (int g = groups - 2; g >= 0; --g) {
            const std::uint64_t group_start = net.New();
            net.Arc(at, group_start, "", "");
            net.Arc(at, group_start, ",", "");
            if (g == 0) {
                ReadGroup(net, group_start, false, false,
                          [&](std::uint64_t node, const Words& pending, bool, bool) {
                              finish(node, pending, false);
                          });
                break;
            }
            const std::uint64_t next = net.New();
            ReadGroup(net, group_start, false, false,
                      [&, next, g](std::uint64_t node, const Words& pending, bool, bool all_zero) {
                          Words words = pending;
                          if (!all_zero) words.push_back(kScale[g]);
                          net.Say(node, next, words);
                      });
            at = next;
        }
    }
}

// A two-digit reading after a year's century or a clock's hour: "oh five".
Words Minutes(int n, const char* on_the_hour) {
    if (n == 0) return on_the_hour[0] == '\0' ? Words{} : Words{on_the_hour};
    if (n < 10) return {"oh", kUnits[n]};
    return Below100(n);
}

Words Split(const char* text) {
    std::istringstream in(text);
    Words words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace

std::string NumberReadingLines() {
    Network net;
    const std::uint64_t start = 0;

    // Where every reading may close: final, or closing marks said as marks.
    const std::uint64_t closing = net.New();
    net.Final(closing);
    for (const char* c = kClosing; *c != '\0'; ++c) {
        net.Arc(closing, closing, std::string(1, *c), std::string(1, *c));
    }

    // After a whole number: decimals, a percent sign or an attached unit.
    const std::uint64_t number = net.New();
    net.Arc(number, closing, "", "");
    const std::uint64_t percent = net.New();
    net.Say(percent, closing, {"percent"});
    net.Arc(number, percent, "%", "");
    {
        const std::uint64_t point = net.Read(number, ".");
        const std::uint64_t decimals = net.New();
        for (int d = 0; d < 10; ++d) {
            const std::uint64_t first = net.New();
            net.Arc(point, first, std::to_string(d), "point");
            net.Say(first, decimals, {kUnits[d]});
            net.Arc(decimals, decimals, std::to_string(d), kUnits[d]);
        }
        net.Arc(decimals, closing, "", "");
        net.Arc(decimals, percent, "%", "");
    }
    for (const Unit& unit : kAttachedUnits)
        net.Say(net.Read(number, unit.written), closing, Split(unit.read));

    // Plain numbers, said as cardinals, or as ordinals before st/nd/rd/th.
    const std::uint64_t ordinal = net.New();
    for (const char* ending : {"st", "nd", "rd", "th"}) {
        const std::uint64_t read = net.Read(ordinal, ending);
        net.Arc(read, closing, "", "");
    }
    Cardinals(net, start, [&](std::uint64_t node, const Words& words, bool) {
        net.Say(node, number, words);
        if (words.empty()) return;
        Words ordinal_words = words;
        ordinal_words.back() = Ordinal(ordinal_words.back());
        net.Say(node, ordinal, ordinal_words);
    });

    // Years: four digits from 1100 to 2099 but 2000 to 2009, by centuries;
    // they outweigh the cardinal reading of the same digits.
    {
        std::vector<std::pair<std::string, int>> years;
        for (int y = 1100; y < 2100; ++y) {
            if (y < 2000 || y >= 2010) years.emplace_back(std::to_string(y), y);
        }
        net.Trie(
            start, years,
            [&](std::uint64_t node, int y) {
                Words words = Below100(y / 100);
                const Words rest = Minutes(y % 100, "hundred");
                words.insert(words.end(), rest.begin(), rest.end());
                net.Say(node, closing, words);
                // Decades: "1960s" is "nineteen sixties".
                if (y % 10 != 0) return;
                Words decade = words;
                const std::string last = decade.back();
                decade.back() = last.back() == 'y' ? last.substr(0, last.size() - 1) + "ies" : last + "s";
                const std::uint64_t plural = net.New();
                net.Say(plural, closing, decade);
                net.Arc(net.Read(node, "s"), plural, "", "");
                net.Arc(net.Read(node, "'s"), plural, "", "");
            },
            1.0);
    }

    // Clock times: an hour, a colon and two digits of minutes.
    {
        std::vector<std::pair<std::string, int>> hours;
        for (int h = 0; h < 24; ++h) {
            hours.emplace_back(std::to_string(h), h);
            if (h < 10) hours.emplace_back(Digits(h, 2), h);
        }
        // "am" or "pm" written onto the time: the abbreviations' words.
        const std::uint64_t time = net.New();
        net.Arc(time, closing, "", "");
        for (const char* half : {"am", "pm", "a.m.", "p.m.", "AM", "PM", "A.M.", "P.M."}) {
            const std::string said = std::string(1, static_cast<char>(half[0] | 0x20)) + ".m.";
            net.Say(net.Read(time, half), closing, {said});
        }
        for (const auto& [written, h] : hours) {
            const std::uint64_t colon = net.Read(start, written + ":");
            net.Trie(colon, Full(2, 60), [&, h = h](std::uint64_t node, int m) {
                Words words = h == 0 ? Words{"zero"} : Below100(h);
                const Words rest = Minutes(m, h >= 1 && h <= 12 ? "o'clock" : "hundred");
                words.insert(words.end(), rest.begin(), rest.end());
                net.Say(node, time, words);
            });
        }
    }

    // Dollars: the amount, "dollars" (one "dollar"), then "and" the cents.
    {
        const std::uint64_t dollar_sign = net.Read(start, "$");
        const std::uint64_t one = net.New();
        const std::uint64_t many = net.New();
        const std::uint64_t dollars = net.New();
        net.Say(one, dollars, {"dollar"});
        net.Say(many, dollars, {"dollars"});
        Cardinals(net, dollar_sign, [&](std::uint64_t node, const Words& words, bool is_one) {
            net.Say(node, is_one ? one : many, words);
        });
        net.Arc(dollars, closing, "", "");
        const std::uint64_t point = net.Read(dollars, ".");
        net.Trie(point, Full(2, 100), [&](std::uint64_t node, int cents) {
            if (cents == 0) {
                net.Arc(node, closing, "", "");
                return;
            }
            Words words{"and"};
            const Words amount = Below100(cents);
            words.insert(words.end(), amount.begin(), amount.end());
            words.push_back(cents == 1 ? "cent" : "cents");
            net.Say(node, closing, words);
        });
    }
    return net.Text();
}

}  // namespace langgen
