// Accent connection rules: how a reading's accent combines with the word
// before it, by the kind of that word.
#include <array>
#include <cstring>
#include <string_view>

#include "nlp/langdata/zu_accent.h"
#include "nlp/util/encoding.h"

namespace fe_commlangzu {
namespace {

struct RuleName {
    const char* text;
    int code;
};

// "CF" before "C" so that the longer spelling wins.
constexpr std::array<RuleName, 32> kRules = {{
    {"CF1", 8}, {"CF2", 9}, {"CF3", 10}, {"CF4", 11}, {"CF5", 12}, {"CF6", 13}, {"P1", 0},  {"P2", 1},
    {"P3", 2},  {"P4", 3},  {"C1", 4},   {"C2", 5},   {"C3", 6},   {"C4", 7},   {"F1", 8},  {"F2", 9},
    {"F3", 10}, {"F4", 11}, {"F5", 12},  {"F6", 13},  {"S1", 14},  {"S2", 15},  {"S3", 16}, {"K1", 17},
    {"K2", 18}, {"K3", 19}, {"K4", 20},  {"K5", 21},  {"K6", 22},  {"K7", 23},  {"K8", 24}, {"A1", 25},
}};

const std::string& KindName(int kind) {
    static const std::array<std::string, 6> names = [] {
        const char* utf8[] = {"", "名詞", "動詞", "形容詞", "特殊助動詞", "連体修飾節"};
        std::array<std::string, 6> out;
        for (int i = 0; i < 6; ++i)
            out[static_cast<std::size_t>(i)] = nlp::Utf8ToCp932(utf8[i], std::strlen(utf8[i]), " ");
        return out;
    }();
    return names[static_cast<std::size_t>(kind)];
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number of digits with an optional leading "-"; false when none is there.
bool ReadNumber(std::string_view t, std::size_t& i, int& value) {
    std::size_t j = i;
    bool negative = false;
    if (j < t.size() && t[j] == '-') negative = true, ++j;
    if (j >= t.size() || !IsDigit(t[j])) return false;
    long v = 0;
    while (j < t.size() && IsDigit(t[j])) {
        if (v < 100000000) v = v * 10 + (t[j] - '0');
        ++j;
    }
    value = static_cast<int>(negative ? -v : v);
    i = j;
    return true;
}

}  // namespace

int EvalAccentConRule(int& nucleusOut, int& valueOut, std::string_view rule, int moraLength, bool* atGiven) {
    const int savedNucleus = nucleusOut;
    const int savedValue = valueOut;
    bool at = false;
    const auto done = [&](int result) {
        if (atGiven != nullptr) *atGiven = at;
        return result;
    };
    int result = 26;
    std::size_t i = 0;
    while (i < rule.size()) {
        const char c = rule[i];
        if (c == ',' || c == '|') return done(result);
        if (c == '*' || c == '@') {
            ++i;
            int v = 0;
            if (ReadNumber(rule, i, v)) {
                (c == '*' ? nucleusOut : valueOut) = v;
                if (c == '@') at = true;
            }
            continue;
        }
        if (rule.compare(i, 4, "else") == 0) {
            nucleusOut = savedNucleus;
            valueOut = savedValue;
            at = false;
            result = 26;
            i += 4;
            continue;
        }
        const std::string_view op = rule.substr(i, 2);
        if (op == "eq" || op == "ge" || op == "le") {
            i += 2;
            int n = 0;
            while (i < rule.size() && IsDigit(rule[i])) {
                if (n < 100000000) n = n * 10 + (rule[i] - '0');
                ++i;
            }
            const bool holds = n >= 0 && ((op == "eq" && moraLength == n) ||
                                          (op == "ge" && moraLength >= n) || (op == "le" && n >= moraLength));
            if (holds) return done(result);
            continue;
        }
        bool named = false;
        for (const RuleName& r : kRules) {
            const std::size_t len = std::strlen(r.text);
            if (len > 0 && rule.compare(i, len, r.text) == 0) {
                result = r.code;
                i += len;
                named = true;
                break;
            }
        }
        if (!named) return done(result);
    }
    return done(result);
}

int ZuAccent2::EvalAccentCon(int& nucleusOut, int& valueOut, int kind, int moraLength, bool* atGiven) const {
    nucleusOut = valueOut = -9999;
    if (atGiven != nullptr) *atGiven = false;
    const std::string& text = kaccentCon_.empty() ? accentCon_ : kaccentCon_;
    const std::string_view t(text);
    std::string_view rule;
    if (kind >= 1 && kind <= 5) {
        // Entries start the text or follow a separator; a name that only
        // ends another one ("動詞" inside "特殊助動詞") is not the kind.
        const std::string& name = KindName(kind);
        std::size_t at = 0;
        bool found = false;
        while ((at = t.find(name, at)) != std::string_view::npos) {
            if (at == 0 || t[at - 1] == ',' || t[at - 1] == '|') {
                found = true;
                break;
            }
            ++at;
        }
        if (!found || at + name.size() >= t.size() || t[at + name.size()] != '%') return 27;
        rule = t.substr(at + name.size() + 1);
    } else {
        if (t.empty()) return 26;
        std::size_t i = 0;
        if (static_cast<unsigned char>(t[0]) >= 0x80) {
            while (i < t.size() && static_cast<unsigned char>(t[i]) >= 0x80) ++i;
            if (i >= t.size()) return 26;
            ++i;  // the separator
        }
        rule = t.substr(i);
    }
    int accClass = 0, sValue = -1;
    GetItem(accClass, nucleusOut, valueOut, sValue, 0);
    return EvalAccentConRule(nucleusOut, valueOut, rule, moraLength, atGiven);
}

}  // namespace fe_commlangzu
