#include <algorithm>

#include "engine/frontend/japanese/njd_digit_tables.h"
#include "engine/frontend/japanese/njd_node.h"
#include "engine/frontend/japanese/njd_passes.h"

namespace orvane2 {
namespace {

constexpr size_t kMaxGroups = 18;

bool OneOf(const std::string& s, std::initializer_list<const char*> items) {
    for (const char* item : items) {
        if (s == item) return true;
    }
    return false;
}

// The value of a digit node, or -1.
int DigitValue(const NJDNode& node) {
    if (node.GetPosGroup1() != "数") return -1;
    for (const DigitSpelling& d : DigitSpellings()) {
        if (node.GetString() == d.surface || node.GetString() == d.kanji) return d.value;
    }
    return -1;
}

bool IsCounter(const NJDNode* node) {
    return node != nullptr && (node->GetPosGroup2() == "助数詞" || node->GetPosGroup1() == "副詞可能");
}

bool LowersScore(const NJDNode* node) {
    return node != nullptr &&
           OneOf(node->GetString(), {"－", "ー", "―", "−", "‐", "—", "～", "・", "番号", "講義"});
}

// Reloads `node` from a feature, keeping its links, byte range and chain
// flag.
void Reload(NJDNode& node, const std::string& feature) {
    const int start = node.start;
    const int end = node.end;
    const int flag = node.chain_flag;
    NJDNode* prev = node.prev;
    NJDNode* next = node.next;
    node.Clear();
    node.Load(feature);
    node.prev = prev;
    node.next = next;
    node.start = start;
    node.end = end;
    node.chain_flag = flag;
}

NJDNode* InsertUnit(NJD& njd, NJDNode* after, const std::string& feature) {
    auto unit = std::make_unique<NJDNode>();
    unit->Load(feature);
    unit->start = after->end;
    unit->end = after->end;
    unit->chain_flag = 1;
    return njd.InsertAfter(after, std::move(unit));
}

void Silence(NJDNode& node) {
    node.read.clear();
    node.pron.clear();
    node.mora_size = 0;
}

// Sound changes of 百 and 千 after particular digits.
void ChangeSounds(NJDNode& digit, NJDNode& unit, int value) {
    if (unit.string == "百") {
        if (value == 3) unit.pron = unit.read = "ビャク";
        if (value == 6 || value == 8) {
            digit.pron = digit.read = value == 6 ? "ロッ" : "ハッ";
            unit.pron = unit.read = "ピャク";
        }
    } else if (unit.string == "千") {
        if (value == 3) unit.pron = unit.read = "ゼン";
        if (value == 8) digit.pron = digit.read = "ハッ";
    }
}

void ReadDigitByDigit(std::vector<NJDNode*>& run) {
    for (size_t i = 0; i < run.size(); ++i) {
        NJDNode& n = *run[i];
        const int v = DigitValue(n);
        if (v == 0) n.pron = n.read = "ゼロ";
        if (v == 2) n.pron = n.read = "ニー";
        if (v == 5) n.pron = n.read = "ゴー";
        if (v == 0 || v == 2 || v == 5) n.mora_size = 2;
        n.chain_rule.clear();
        n.chain_flag = i % 2 == 0 ? 0 : 1;
        if (n.chain_flag == 1) run[i - 1]->SetAcc(3);
    }
}

// The value a numeral node stands for before a counter.
int NumeralValue(const NJDNode& node) {
    if (node.GetString() == "十") return 10;
    if (node.GetString() == "百") return 100;
    if (node.GetString() == "千") return 1000;
    return DigitValue(node);
}

// The numeral's reading, accent and morae and the counter's first kana as
// the counter's table says; false when no table lists the counter.
bool ApplyCounter(NJDNode& number, NJDNode& counter) {
    const int value = NumeralValue(number);
    for (const CounterRule& rule : CounterRules()) {
        if (std::find(rule.counters.begin(), rule.counters.end(), counter.GetString()) == rule.counters.end())
            continue;
        for (const NumeralPron& row : rule.numeralProns) {
            if (row.value != value) continue;
            number.pron = number.read = row.pron;
            number.mora_size = row.morae;
            number.SetAcc(row.accent);
        }
        for (const auto& [v, from, to] : rule.kanaChanges) {
            if (v != value || counter.pron.compare(0, from.size(), from) != 0) continue;
            counter.pron = to + counter.pron.substr(from.size());
            if (counter.read.compare(0, from.size(), from) == 0)
                counter.read = to + counter.read.substr(from.size());
            break;
        }
        return true;
    }
    return false;
}

// The nearest node before `node` that is still spoken, or null.
NJDNode* SpokenBefore(NJDNode* node) {
    NJDNode* p = node->prev;
    while (p != nullptr && p->pron.empty()) p = p->prev;
    return p;
}

void ReadAsNumber(NJD& njd, std::vector<NJDNode*>& run) {
    const size_t n = run.size();
    if ((n + 3) / 4 > kMaxGroups) return;
    bool groupHasValue = false;
    for (size_t i = 0; i < n; ++i) {
        NJDNode& node = *run[i];
        const int v = DigitValue(node);
        const size_t place = (n - 1 - i) % 4;
        const size_t group = (n - 1 - i) / 4;
        if (v == 0) {
            Silence(node);
        } else {
            groupHasValue = true;
            if (place > 0) {
                const std::string& unit = InGroupUnitFeatures()[place - 1];
                if (v == 1) {
                    Reload(node, unit);
                } else {
                    ChangeSounds(node, *InsertUnit(njd, &node, unit), v);
                }
            }
        }
        if (place == 0) {
            if (groupHasValue && group > 0) {
                NJDNode* unit = InsertUnit(njd, &node, GroupUnitFeatures()[group - 1]);
                NJDNode* number = SpokenBefore(unit);
                if (number != nullptr) ApplyCounter(*number, *unit);
                // The next group that is read starts an accent phrase of its own.
                for (size_t j = i + 1; j < n; ++j) {
                    if (!run[j]->pron.empty() && DigitValue(*run[j]) != 0) {
                        run[j]->chain_flag = 0;
                        break;
                    }
                }
            }
            groupHasValue = false;
        }
    }
}

// Digits after a decimal point: one by one, joined to the number.
void ReadFraction(std::vector<NJDNode*>& digits) {
    for (NJDNode* n : digits) {
        if (DigitValue(*n) == 0) {
            n->pron = n->read = "ゼロ";
            n->mora_size = 2;
        }
        n->chain_rule.clear();
        n->chain_flag = 1;
    }
}

// One stretch of a run between separators; `prev` and `next` are its
// neighbours outside it.
void ConvertDigits(NJD& njd, std::vector<NJDNode*>& digits, const NJDNode* prev, const NJDNode* next) {
    if (digits.size() < 2) return;
    while (prev != nullptr && prev->pron.empty()) prev = prev->prev;
    int score = 0;
    if (IsCounter(prev)) ++score;
    if (IsCounter(next)) ++score;
    if (LowersScore(prev)) --score;
    if (LowersScore(next)) --score;
    if (score < 0) {
        ReadDigitByDigit(digits);
    } else {
        ReadAsNumber(njd, digits);
    }
}

// Whether the commas of the whole-number stretch run[from, to) all separate
// groups of three digits (１，０００，０００), so that they are not read.
bool CommasGroupThousands(const std::vector<NJDNode*>& run, size_t from, size_t to) {
    std::vector<size_t> groups(1, 0);
    for (size_t i = from; i < to; ++i) {
        if (run[i]->GetString() == "，") {
            groups.push_back(0);
        } else {
            ++groups.back();
        }
    }
    if (groups.size() < 2 || groups.front() < 1 || groups.front() > 3) return false;
    return std::all_of(groups.begin() + 1, groups.end(), [](size_t g) { return g == 3; });
}

// A run of digits with commas, decimal points and "・" between them.
void ConvertRun(NJD& njd, std::vector<NJDNode*>& run) {
    // Which commas go: those of each stretch between points and dots whose
    // commas all group thousands. Any other comma parts the numbers.
    std::vector<bool> silentComma(run.size(), false);
    for (size_t from = 0; from < run.size();) {
        size_t to = from;
        while (to < run.size() && run[to]->GetString() != "．" && run[to]->GetString() != "・") ++to;
        const bool thousands = CommasGroupThousands(run, from, to);
        for (size_t i = from; i < to; ++i) silentComma[i] = thousands && run[i]->GetString() == "，";
        from = to + 1;
    }
    std::vector<NJDNode*> digits;
    const NJDNode* before = run.front()->prev;
    bool fraction = false;
    auto close = [&](const NJDNode* after) {
        if (fraction) {
            ReadFraction(digits);
        } else {
            ConvertDigits(njd, digits, before, after);
        }
        digits.clear();
    };
    for (size_t i = 0; i < run.size(); ++i) {
        NJDNode* node = run[i];
        const std::string& text = node->GetString();
        if (silentComma[i]) {
            Silence(*node);
        } else if (text == "，" || text == "．" || text == "・") {
            close(node);
            before = node;
            fraction = text == "．";
        } else {
            digits.push_back(node);
        }
    }
    close(run.back()->next);
}

bool IsDigit(const NJDNode* node) { return node != nullptr && DigitValue(*node) >= 0; }

// The value of `count` digit nodes from `first` on, or -1 when they are not
// all digits.
int ValueOf(const NJDNode* first, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i, first = first->next) {
        if (!IsDigit(first)) return -1;
        value = value * 10 + DigitValue(*first);
    }
    return value;
}

// A clock time H：MM (one or two hour digits up to 24, two minute digits up
// to 59) reads as H時MM分, with no minutes for ００.
void ReadClockTime(NJD& njd, NJDNode& colon) {
    NJDNode* hourFirst = colon.prev;
    int hourDigits = 0;
    while (IsDigit(hourFirst) && hourDigits < 3) {
        ++hourDigits;
        if (!IsDigit(hourFirst->prev)) break;
        hourFirst = hourFirst->prev;
    }
    if (hourDigits < 1 || hourDigits > 2) return;
    const NJDNode* before = hourFirst->prev;
    if (before != nullptr && OneOf(before->GetString(), {"，", "．", "・", "："})) return;
    NJDNode* minuteFirst = colon.next;
    const int hour = ValueOf(hourFirst, hourDigits);
    const int minute = ValueOf(minuteFirst, 2);
    if (hour < 0 || hour > 24 || minute < 0 || minute > 59) return;
    NJDNode* minuteLast = minuteFirst->next;
    const NJDNode* after = minuteLast->next;
    if (IsDigit(after) || (after != nullptr && OneOf(after->GetString(), {"：", "．", "，"}))) return;
    Reload(colon, SignCounterFeatures().hour);
    if (minute == 0) {
        Silence(*minuteFirst);
        Silence(*minuteLast);
    } else {
        InsertUnit(njd, minuteLast, SignCounterFeatures().minute);
    }
}

// Signs that count what the number before them counts.
void ReadSigns(NJD& njd) {
    for (NJDNode* node = njd.head; node != nullptr; node = node->next) {
        if (node->GetString() == "％" && IsDigit(node->prev)) {
            Reload(*node, SignCounterFeatures().percent);
        } else if (node->GetString() == "：" && IsDigit(node->prev) && IsDigit(node->next)) {
            ReadClockTime(njd, *node);
        }
    }
}

}  // namespace

void NjdPassDigits(NJD& njd) {
    bool anyNumber = false;
    for (NJDNode* node = njd.head; node != nullptr; node = node->next) {
        if (node->GetPosGroup1() == "数") anyNumber = true;
        const int v = DigitValue(*node);
        if (v >= 0) {
            const std::string digit = DigitFeatures()[static_cast<size_t>(v)];
            Reload(*node, digit);
        }
    }
    if (!anyNumber) return;
    ReadSigns(njd);

    std::vector<NJDNode*> run;
    for (NJDNode* node = njd.head; node != nullptr;) {
        NJDNode* next = node->next;
        const bool digit = DigitValue(*node) >= 0;
        const std::string& text = node->GetString();
        const bool between = (text == "，" || text == "．" || text == "・") && !run.empty() &&
                             next != nullptr && DigitValue(*next) >= 0;
        if (digit || between) {
            run.push_back(node);
        } else if (!run.empty()) {
            ConvertRun(njd, run);
            run.clear();
        }
        node = next;
    }
    if (!run.empty()) ConvertRun(njd, run);
    njd.RemoveSilentNodes();

    // Decimal points between digits.
    for (NJDNode* node = njd.head; node != nullptr; node = node->next) {
        if (node->GetString() != "．" || node->prev == nullptr || node->next == nullptr) continue;
        // The number before may end in a unit (十．五).
        const int before = node->prev->GetPosGroup1() == "数" ? NumeralValue(*node->prev) : -1;
        if (before < 0 || DigitValue(*node->next) < 0) continue;
        Reload(*node, "．,名詞,接尾,助数詞,*,*,*,．,テン,テン,0/2,*,-1");
        node->chain_flag = 1;
        NJDNode& p = *node->prev;
        if (before == 0) p.pron = p.read = "レー";
        if (before == 2) p.pron = p.read = "ニー";
        if (before == 5) p.pron = p.read = "ゴー";
        if (before == 0 || before == 2 || before == 5) p.mora_size = 2;
        if (before == 6) p.SetAcc(1);
    }
    // Days of the month: the number and "日" after a month become one reading.
    for (NJDNode* node = njd.head; node != nullptr; node = node->next) {
        if (node->GetString() != "日" && node->GetString() != "日間") continue;
        NJDNode* first = node->prev;
        if (first == nullptr || first->GetPosGroup1() != "数") continue;
        while (first->prev != nullptr && first->prev->GetPosGroup1() == "数") first = first->prev;
        if (first->prev == nullptr || first->prev->GetString().find("月") == std::string::npos) continue;
        std::string spelling;
        for (NJDNode* n = first; n != node->next; n = n->next) spelling += n->string;
        for (const DateRow& row : DateRows()) {
            if (spelling != row.surface) continue;
            NJDNode* at = first;
            for (size_t k = 0; k < row.features.size() && at != node->next; ++k, at = at->next) {
                Reload(*at, row.features[k]);
                if (k == 0) at->chain_flag = -1;
                if (k > 0) at->chain_flag = 0;
            }
            for (; at != node->next; at = at->next) Silence(*at);
            break;
        }
    }
    njd.RemoveSilentNodes();
    // Counters join the number before them and change its sound and theirs.
    for (NJDNode* node = njd.head; node != nullptr; node = node->next) {
        NJDNode* number = node->prev;
        if (number == nullptr || number->GetPosGroup1() != "数" || !IsCounter(node)) continue;
        // A lone numeral that reads with its counter as one word.
        const bool alone = number->prev == nullptr || number->prev->GetPosGroup1() != "数";
        const CountedWord* whole = nullptr;
        for (const CountedWord& word : CountedWords()) {
            if (alone && word.value == DigitValue(*number) && node->GetString() == word.counter)
                whole = &word;
        }
        if (whole != nullptr) {
            Reload(*number, whole->feature);
            Silence(*node);
            continue;
        }
        ApplyCounter(*number, *node);
        node->chain_flag = 1;
    }
    njd.RemoveSilentNodes();
}

}  // namespace orvane2
