/*
 * Reads two text forms of a pronouncing dictionary into one sorted list of spellings with
 * syllabified readings, and writes a reading back as text. The syllabified form goes through
 * Tokens, ParseEntry and AddCandidate, and a malformed entry stops the read with an exception. The
 * flat form has no syllables, so MergeFlatLexicon learns legal onsets from the lexicon it is given
 * and cuts by them; it must run after the first reader, and it skips lines it cannot use instead
 * of throwing.
 */
#include "tools/langgen/full/cmu_lexicon.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "engine/foundation/string_utility.h"

namespace langgen {

namespace {

[[noreturn]] void Fail(std::size_t line, const std::string& what) {
    throw std::runtime_error("lexicon: line " + std::to_string(line) + ": " + what);
}

// Tokens of an s-expression line: "(", ")", quoted strings (without quotes)
// and bare atoms.
std::vector<std::string> Tokens(const std::string& line, std::size_t number) {
    std::vector<std::string> tokens;
    std::size_t p = 0;
    while (p < line.size()) {
        const char c = line[p];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++p;
        } else if (c == '(' || c == ')') {
            tokens.emplace_back(1, c);
            ++p;
        } else if (c == '"') {
            const std::size_t end = line.find('"', p + 1);
            if (end == std::string::npos) Fail(number, "unterminated string");
            // The opening quote stays on the token as a mark, so ParseEntry can tell the quoted
            // spelling from a bare atom. It also keeps each token non-empty, which the t[p][0]
            // test there relies on.
            tokens.push_back("\"" + line.substr(p + 1, end - p - 1));
            p = end + 1;
        } else {
            std::size_t end = p;
            while (end < line.size() && line[end] != ' ' && line[end] != '(' && line[end] != ')') ++end;
            tokens.push_back(line.substr(p, end - p));
            p = end;
        }
    }
    return tokens;
}

// Walks the tokens with one index p. For ("water" n (((w ao) 1) ((t er) 0))), p is 2 at n, 3 at
// the syllable list and 6 at w; the first syllable closes with p at 11, the start of the next one.
// The lower-cased spelling goes out through the reference parameter.
LexiconCandidate ParseEntry(const std::vector<std::string>& t, std::size_t number, std::string& spelling) {
    // ( "word pos ( ( ( ph... ) s ) ... ) )
    if (t.size() < 5 || t[0] != "(" || t[1].empty() || t[1][0] != '"') Fail(number, "not an entry");
    spelling = orvane2::Lowered(t[1].substr(1));
    if (spelling.empty()) Fail(number, "empty spelling");
    LexiconCandidate candidate;
    std::size_t p = 2;
    // Three forms mean no part of speech: (), nil, or nothing at all. In the last case t[2]
    // already opens the syllable list, so p stays where it is.
    if (t[p] == "(" && p + 1 < t.size() && t[p + 1] == ")") {
        p += 2;  // () as the part of speech
    } else if (t[p] != "(") {
        candidate.pos = t[p] == "nil" ? "" : t[p];
        ++p;
    }
    if (p >= t.size() || t[p] != "(") Fail(number, "no syllable list");
    ++p;
    while (p < t.size() && t[p] == "(") {
        if (p + 1 >= t.size() || t[p + 1] != "(") Fail(number, "bad syllable");
        p += 2;
        LexiconSyllable syllable;
        while (p < t.size() && t[p] != ")") {
            if (t[p] == "(" || t[p][0] == '"') Fail(number, "bad phone");
            syllable.phones.push_back(orvane2::Lowered(t[p]));
            ++p;
        }
        // Here p is at the bracket closing the phones, followed by the stress and another bracket.
        // The size test also catches a line that ended inside the phone list.
        if (p + 2 >= t.size() || t[p + 2] != ")") Fail(number, "bad stress");
        if (t[p + 1] != "0" && t[p + 1] != "1" && t[p + 1] != "2") Fail(number, "bad stress " + t[p + 1]);
        syllable.stress = t[p + 1][0] - '0';
        p += 3;
        if (syllable.phones.empty()) Fail(number, "syllable without phones");
        candidate.syllables.push_back(std::move(syllable));
    }
    if (candidate.syllables.empty()) Fail(number, "no syllables");
    return candidate;
}

bool SamePhones(const LexiconCandidate& a, const LexiconCandidate& b) {
    if (a.syllables.size() != b.syllables.size()) return false;
    for (std::size_t k = 0; k < a.syllables.size(); ++k) {
        if (a.syllables[k].phones != b.syllables[k].phones || a.syllables[k].stress != b.syllables[k].stress)
            return false;
    }
    return true;
}

// A tagged candidate is dropped only when tag, phones and stress all match a known one, so n and v
// readings that sound alike both stay. Without a tag, the first reading wins whatever the later
// ones sound like.
void AddCandidate(LexiconEntry& entry, LexiconCandidate candidate) {
    for (const LexiconCandidate& known : entry.candidates) {
        if (known.pos == candidate.pos && (candidate.pos.empty() || SamePhones(known, candidate))) return;
    }
    entry.candidates.push_back(std::move(candidate));
}

// Joins the half-open range [begin, end) with spaces; an empty range gives an empty string. The
// onset set and its lookups must both use this form to match.
std::string Joined(const std::vector<std::string>& phones, std::size_t begin, std::size_t end) {
    std::string out;
    for (std::size_t k = begin; k < end; ++k) out += (k > begin ? " " : "") + phones[k];
    return out;
}

}  // namespace

// Expects a lower-case phone without its stress digit: "ao" is a vowel, "ao1" is not.
bool IsVowelPhone(const std::string& phone) {
    static const std::set<std::string> kVowels = {"aa", "ae", "ah", "ao", "aw", "ax", "ay", "eh",
                                                  "er", "ey", "ih", "iy", "ow", "oy", "uh", "uw"};
    return kVowels.count(phone) != 0;
}

std::string PronunciationText(const LexiconCandidate& candidate) {
    std::string out;
    for (std::size_t s = 0; s < candidate.syllables.size(); ++s) {
        if (s > 0) out += '|';
        const LexiconSyllable& syllable = candidate.syllables[s];
        for (std::size_t p = 0; p < syllable.phones.size(); ++p) {
            if (p > 0) out += ',';
            out += syllable.phones[p];
            if (IsVowelPhone(syllable.phones[p])) out += static_cast<char>('0' + syllable.stress);
        }
    }
    return out;
}

// Gathering in a map keyed by the lower-cased spelling gives the sorted, unique order that Lexicon
// promises, and joins entries that differ only in case or lie far apart in the source.
Lexicon ReadSyllabifiedLexicon(const std::string& text) {
    std::map<std::string, LexiconEntry> entries;
    std::istringstream in(text);
    std::string line;
    std::size_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] != '(') continue;  // the header line and blanks
        std::string spelling;
        LexiconCandidate candidate = ParseEntry(Tokens(line, number), number, spelling);
        LexiconEntry& entry = entries[spelling];
        entry.spelling = spelling;
        AddCandidate(entry, std::move(candidate));
    }
    Lexicon lexicon;
    lexicon.reserve(entries.size());
    for (auto& [spelling, entry] : entries) lexicon.push_back(std::move(entry));
    return lexicon;
}

std::size_t MergeFlatLexicon(const std::string& text, Lexicon& lexicon) {
    std::set<std::string> onsets;
    for (const LexiconEntry& entry : lexicon) {
        for (const LexiconCandidate& c : entry.candidates) {
            for (const LexiconSyllable& s : c.syllables) {
                std::size_t n = 0;
                while (n < s.phones.size() && !IsVowelPhone(s.phones[n])) ++n;
                // A syllable that starts with its vowel adds the empty onset, which the cutting
                // loop below never looks up.
                onsets.insert(Joined(s.phones, 0, n));
            }
        }
    }
    std::set<std::string> known;
    for (const LexiconEntry& entry : lexicon) known.insert(entry.spelling);

    std::map<std::string, LexiconEntry> added;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // "word": "PH1 PH0",
        const std::size_t q1 = line.find('"');
        // A missing quote passes npos down the chain, so testing q4 alone covers all four.
        const std::size_t q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
        const std::size_t q3 = q2 == std::string::npos ? q2 : line.find('"', q2 + 1);
        const std::size_t q4 = q3 == std::string::npos ? q3 : line.find('"', q3 + 1);
        if (q4 == std::string::npos) continue;
        const std::string spelling = orvane2::Lowered(line.substr(q1 + 1, q2 - q1 - 1));
        // Variants such as word(2) are dropped by their bracket. The known set keeps the lexicon's
        // own readings untouched, and the added map keeps the first flat reading of a repeated
        // spelling.
        if (spelling.empty() || spelling.find('(') != std::string::npos || known.count(spelling) ||
            added.count(spelling)) {
            continue;
        }
        bool letters = true;
        for (char c : spelling) letters = letters && ((c >= 'a' && c <= 'z') || c == '\'');
        if (!letters) continue;
        std::vector<std::string> phones;
        std::vector<int> stress;
        std::istringstream ph(line.substr(q3 + 1, q4 - q3 - 1));
        std::string p;
        while (ph >> p) {
            std::string name = orvane2::Lowered(p);
            int digit = -1;
            if (!name.empty() && name.back() >= '0' && name.back() <= '2') {
                digit = name.back() - '0';
                name.pop_back();
            }
            if (name == "ah" && digit == 0) name = "ax";
            phones.push_back(name);
            stress.push_back(digit);
        }
        std::vector<std::size_t> vowels;
        for (std::size_t k = 0; k < phones.size(); ++k) {
            if (IsVowelPhone(phones[k])) vowels.push_back(k);
        }
        // Each syllable is built around one vowel, so a word without vowels cannot be cut.
        if (vowels.empty()) continue;
        LexiconCandidate candidate;
        std::size_t begin = 0;
        for (std::size_t v = 0; v < vowels.size(); ++v) {
            std::size_t end = phones.size();
            if (v + 1 < vowels.size()) {
                // The next syllable takes the longest onset the lexicon knows.
                end = vowels[v + 1];
                // Moving the start rightwards tries the longest onset first. For m ih s t er, "s
                // t" is tried before "t": if known, the cut is m ih | s t er, otherwise "t" gives
                // m ih s | t er. If nothing matches, all the consonants stay with the earlier
                // syllable.
                for (std::size_t start = vowels[v] + 1; start < vowels[v + 1]; ++start) {
                    if (onsets.count(Joined(phones, start, vowels[v + 1]))) {
                        end = start;
                        break;
                    }
                }
            }
            LexiconSyllable syllable;
            syllable.phones.assign(phones.begin() + static_cast<std::ptrdiff_t>(begin),
                                   phones.begin() + static_cast<std::ptrdiff_t>(end));
            // Secondary stress 2 becomes 1, and a vowel without a digit, held as -1, becomes 0.
            syllable.stress = stress[vowels[v]] > 0 ? 1 : 0;
            candidate.syllables.push_back(std::move(syllable));
            begin = end;
        }
        LexiconEntry& entry = added[spelling];
        entry.spelling = spelling;
        entry.candidates.push_back(std::move(candidate));
    }
    const std::size_t count = added.size();
    for (auto& [spelling, entry] : added) lexicon.push_back(std::move(entry));
    // The new entries were appended behind the old ones, so the whole list is sorted again to keep
    // the order Lexicon promises.
    std::sort(lexicon.begin(), lexicon.end(),
              [](const LexiconEntry& a, const LexiconEntry& b) { return a.spelling < b.spelling; });
    return count;
}

}  // namespace langgen
