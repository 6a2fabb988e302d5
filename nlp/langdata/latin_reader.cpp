#include "nlp/langdata/latin_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "nlp/langdata/abc2kana.h"
#include "nlp/util/encoding.h"
#include "nlp/util/kana.h"
#include "nlp/util/romaji_syllables.h"

namespace fe_commlangzu {
namespace {

struct LatinRow {
    const char* from;
    const char* to;
};

#include "nlp/langdata/latin_kana_table.inc"

std::string Sj(const char* utf8) { return nlp::Utf8ToCp932(utf8, std::strlen(utf8), " "); }

struct Row {
    std::string from;
    std::string to;  // CP932 for kana tables, ASCII for the spelling table
};

template <std::size_t N>
std::vector<Row> Rows(const LatinRow (&table)[N], bool kana) {
    std::vector<Row> rows;
    for (const LatinRow& r : table) rows.push_back({r.from, kana ? Sj(r.to) : std::string(r.to)});
    return rows;
}

const std::vector<Row>& Syllables() {
    static const std::vector<Row> rows = [] {
        std::vector<Row> out;
        for (const auto& [from, to] : nlp::RomajiSyllables()) out.push_back({from, to});
        return out;
    }();
    return rows;
}
const std::vector<Row>& LoneConsonants() {
    static const std::vector<Row> rows = Rows(kLoneConsonants, true);
    return rows;
}
const std::vector<Row>& Spellings() {
    static const std::vector<Row> rows = Rows(kEnglishSpellings, false);
    return rows;
}

bool IsVowel(char c) { return c == 'a' || c == 'i' || c == 'u' || c == 'e' || c == 'o'; }
bool IsLetter(char c) { return c >= 'a' && c <= 'z'; }

// The longest row of `rows` at `at` (rows of one length in table order).
const Row* Longest(const std::vector<Row>& rows, const std::string& text, std::size_t at) {
    const Row* best = nullptr;
    for (const Row& r : rows)
        if (text.compare(at, r.from.size(), r.from) == 0 &&
            (best == nullptr || r.from.size() > best->from.size()))
            best = &r;
    return best;
}

// English spelling rows at `at`, with their "^" and "$" anchors.
const Row* SpellingAt(const std::string& word, std::size_t at) {
    const Row* best = nullptr;
    std::size_t bestLen = 0;
    for (const Row& r : Spellings()) {
        std::string key = r.from;
        const bool start = !key.empty() && key.front() == '^';
        const bool end = !key.empty() && key.back() == '$';
        if (start) key.erase(0, 1);
        if (end) key.pop_back();
        if (key.empty() || (start && at != 0) || word.compare(at, key.size(), key) != 0) continue;
        if (end && at + key.size() != word.size()) continue;
        // A silent final "e" needs a consonant before it and a vowel earlier.
        if (end && key == "e" &&
            (at < 2 || IsVowel(word[at - 1]) ||
             std::none_of(word.begin(), word.begin() + static_cast<std::ptrdiff_t>(at), IsVowel)))
            continue;
        if (key.size() > bestLen) {
            best = &r;
            bestLen = key.size();
        }
    }
    return best;
}

std::size_t KeyLength(const Row& r) {
    std::size_t n = r.from.size();
    if (!r.from.empty() && r.from.front() == '^') --n;
    if (!r.from.empty() && r.from.back() == '$') --n;
    return n;
}

std::string EnglishToRomaji(const std::string& word) {
    std::string out;
    for (std::size_t i = 0; i < word.size();) {
        if (const Row* r = SpellingAt(word, i)) {
            out += r->to;
            i += KeyLength(*r);
        } else {
            out += word[i++];
        }
    }
    return out;
}

// Morae of a CP932 katakana reading, small kana joined to the mora before.
std::vector<std::string> Morae(const std::string& reading) {
    std::vector<std::string> morae;
    for (std::size_t i = 0; i + 1 < reading.size(); i += 2) {
        const std::string c = reading.substr(i, 2);
        if (nlp::CountMora(c.data(), 2) == 0 && !morae.empty())
            morae.back() += c;
        else
            morae.push_back(c);
    }
    return morae;
}

bool EndsWithAny(const std::string& reading, const std::vector<std::string>& endings) {
    return std::any_of(endings.begin(), endings.end(), [&](const std::string& e) {
        return reading.size() >= e.size() && reading.compare(reading.size() - e.size(), e.size(), e) == 0;
    });
}

// Spellings the rules do not trust themselves with: no vowel letter at all,
// or four consonant letters in a row ("strength"). They go to the model.
bool BeyondTheRules(const std::string& word) {
    int run = 0;
    bool vowel = false;
    for (char c : word) {
        const bool v = IsVowel(c) || c == 'y';
        vowel = vowel || v;
        run = v ? 0 : run + 1;
        if (run >= 4) return true;
    }
    return !vowel;
}

}  // namespace

bool IsWellFormedReading(const std::string& reading) {
    if (reading.empty()) return false;
    static const std::string kTsu = Sj("ッ"), kN = Sj("ン"), kLong = Sj("ー");
    static const std::vector<std::string> kVowels = {Sj("ア"), Sj("イ"), Sj("ウ"), Sj("エ"), Sj("オ")};
    const std::vector<std::string> morae = Morae(reading);
    if (morae.empty() || nlp::CountMora(reading.data(), 2) == 0) return false;  // a small kana first
    const std::string& first = morae.front();
    if (first == kTsu || first == kN || first == kLong) return false;
    for (std::size_t i = 0; i < morae.size(); ++i) {
        if (morae[i] != kTsu) continue;
        if (i + 1 == morae.size()) return false;
        const std::string& next = morae[i + 1];
        if (next == kTsu || next == kN || next == kLong) return false;
        if (std::find(kVowels.begin(), kVowels.end(), next.substr(0, 2)) != kVowels.end()) return false;
    }
    return true;
}

std::string RomajiToKana(const std::string& text, bool loose) {
    static const std::string kN = Sj("ン"), kSmallTsu = Sj("ッ"), kLong = Sj("ー");
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == ':') {
            if (!out.empty()) out += kLong;
            ++i;
            continue;
        }
        if (c == 'n' && !IsVowel(next) && next != 'y') {
            out += kN;
            i += next == 'n' && (i + 2 >= text.size() || !IsVowel(text[i + 2])) ? 2 : 1;
            continue;
        }
        if (IsLetter(c) && !IsVowel(c) && c == next) {
            out += kSmallTsu;
            ++i;
            continue;
        }
        if (const Row* r = Longest(Syllables(), text, i)) {
            out += r->to;
            i += r->from.size();
            continue;
        }
        if (!loose) return std::string();
        if (const Row* r = Longest(LoneConsonants(), text, i)) {
            out += r->to;
            i += r->from.size();
            continue;
        }
        ++i;
    }
    return out;
}

LatinLetterReading ReadLatinLetters(const std::string& word) {
    LatinLetterReading out;
    if (word.empty() || !std::all_of(word.begin(), word.end(), IsLetter)) return out;
    out.kana = RomajiToKana(word, false);
    if (!out.kana.empty() || BeyondTheRules(word)) return out;
    out.kana = RomajiToKana(EnglishToRomaji(word), true);
    if (!IsWellFormedReading(out.kana)) {
        out.kana.clear();
        out.spell = true;
    }
    return out;
}

std::string ReadLatinByModel(const Abc2Kana& model, const std::string& word) {
    std::string framed = "^" + word + "$";
    if (framed.size() > 30) framed.resize(30);
    const std::string units = DecodeAbc2Kana(model, framed);
    if (units.empty()) return std::string();
    std::string romaji;
    for (char c : units)
        if (c != '_') romaji += c;
    // Syllables the model lists read its way; the rest by the romaji table.
    std::string out, plain;
    for (std::size_t i = 0; i < romaji.size();) {
        std::size_t best = 0;
        for (const Abc2KanaEntry& e : model.tables[3].entries)
            if (e.kind > 0 && e.text.size() > best && romaji.compare(i, e.text.size(), e.text) == 0)
                best = e.text.size();
        const std::string kana = best > 0 ? Abc2KanaException(model, romaji.substr(i, best)) : std::string();
        if (kana.empty()) {
            plain += romaji[i++];
            continue;
        }
        out += RomajiToKana(plain, true) + kana;
        plain.clear();
        i += best;
    }
    return out + RomajiToKana(plain, true);
}

int LoanwordAccent(const std::string& reading) {
    const std::vector<std::string> morae = Morae(reading);
    const int n = static_cast<int>(morae.size());
    if (n <= 3) return 1;
    static const std::vector<std::string> kHeavy = {Sj("ッド"), Sj("ント"), Sj("ング"),
                                                    Sj("ンス"), Sj("ンツ"), Sj("ブル")};
    static const std::vector<std::string> kLight = {Sj("ネス"), Sj("スト")};
    static const std::string kChoon = Sj("ー"), kN = Sj("ン"), kTsu = Sj("ッ");
    static const std::string kI = Sj("イ"), kU = Sj("ウ"), kE = Sj("エ");
    const auto special = [&](int p) {  // p is 1-based
        const std::string& m = morae[static_cast<std::size_t>(p - 1)];
        if (m == kChoon || m == kN || m == kTsu) return true;
        // イ, ウ, エ after another mora are the second half of a long vowel
        // or diphthong (エイ, オウ, イエ) and do not carry the accent.
        return p > 1 && (m == kI || m == kU || m == kE);
    };
    int p;
    if (EndsWithAny(reading, kLight)) {
        // "-ness", "-st": one mora further back (ビジネス, テキスト).
        p = n - 3;
    } else if (EndsWithAny(reading, kHeavy)) {
        // The ending's first mora is special: the accent falls just before it.
        p = n - 2;
    } else {
        // Trailing long vowels and moraic consonants are not counted.
        int e = n;
        while (e > 1 && (morae[static_cast<std::size_t>(e - 1)] == kChoon ||
                         morae[static_cast<std::size_t>(e - 1)] == kN ||
                         morae[static_cast<std::size_t>(e - 1)] == kTsu))
            --e;
        p = e - 2;
    }
    while (p > 1 && special(p)) --p;
    return p > 0 ? p : 1;
}

}  // namespace fe_commlangzu
