/*
 * Finds the cheapest way to spread a word's phones over its letters, then groups the letters into
 * syllables by that alignment. Train fills two cost tables, first a rough one from co-occurrence,
 * then one from the alignments the search itself picks, and Cost reads both. Train therefore has
 * to run before Align, Split or SplitAt can tell likely chunks from unlikely ones; these three
 * leave the tables as they are. Split takes its cuts from the candidate's phone syllables and
 * SplitAt from flags on the letters, and both pass one owner number per letter to Gather.
 */
#include "tools/langgen/full/letter_alignment.h"

#include <cmath>
#include <set>
#include <limits>

namespace langgen {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kSilent = 3.0;  // a silent letter, or a second phone of one letter
// Added for a pair missing from a table. Costs are negative natural logarithms, so 10 stands for a
// probability of about 0.000045.
constexpr double kUnseen = 10.0;

// With `syllable_of` given, it grows in step with the phones, so entry k is the index of the
// syllable that holds phone k.
std::vector<std::string> FlatPhones(const LexiconCandidate& candidate,
                                    std::vector<std::size_t>* syllable_of) {
    std::vector<std::string> phones;
    for (std::size_t s = 0; s < candidate.syllables.size(); ++s) {
        for (const std::string& p : candidate.syllables[s].phones) {
            phones.push_back(p);
            if (syllable_of != nullptr) syllable_of->push_back(s);
        }
    }
    return phones;
}

// Undoes the joining done in Align: "k s" gives two phones and the empty chunk of a silent letter
// gives none.
std::vector<std::string> ChunkPhones(const std::string& chunk) {
    std::vector<std::string> out;
    std::size_t p = 0;
    while (p < chunk.size()) {
        std::size_t end = chunk.find(' ', p);
        if (end == std::string::npos) end = chunk.size();
        out.push_back(chunk.substr(p, end - p));
        p = end + 1;
    }
    return out;
}

bool IsVowelLetter(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y'; }

// Vowels that a closed syllable spells more often than an open one.
bool IsCheckedVowel(const std::string& phone) {
    static const std::set<std::string> kChecked = {"ae", "eh", "ih", "ah", "uh", "aa", "ao", "er", "ax"};
    return kChecked.count(phone) != 0;
}

// Cuts at the first and last vowel phone, so a consonant between two vowels stays in the nucleus.
// For s t aa r both cuts fall at index 2: onset s t, nucleus aa, coda r. Without a vowel phone
// everything becomes onset.
void Divide(const std::vector<std::string>& phones, LetterSyllable& syllable) {
    std::size_t first = phones.size(), last = phones.size();
    for (std::size_t k = 0; k < phones.size(); ++k) {
        if (!IsVowelPhone(phones[k])) continue;
        if (first == phones.size()) first = k;
        last = k;
    }
    if (first == phones.size()) {
        syllable.onset = phones;
        return;
    }
    syllable.onset.assign(phones.begin(), phones.begin() + static_cast<std::ptrdiff_t>(first));
    syllable.nucleus.assign(phones.begin() + static_cast<std::ptrdiff_t>(first),
                            phones.begin() + static_cast<std::ptrdiff_t>(last + 1));
    syllable.coda.assign(phones.begin() + static_cast<std::ptrdiff_t>(last + 1), phones.end());
}

// The letter syllables of letters whose chunks are spelled and whose
// syllable numbers are `owner`.
void Gather(const std::string& letters, const std::vector<std::string>& chunks,
            const std::vector<std::size_t>& owner, std::vector<LetterSyllable>& syllables) {
    // A new syllable opens wherever the owner differs from the previous letter's, so only changes
    // between neighbours matter, not the numbers themselves. The empty() test comes first and
    // keeps owner[i - 1] from being read at i = 0.
    syllables.clear();
    std::vector<std::vector<std::string>> spelled;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        if (syllables.empty() || owner[i] != owner[i - 1]) {
            syllables.emplace_back();
            spelled.emplace_back();
        }
        syllables.back().letters += letters[i];
        for (std::string& p : ChunkPhones(chunks[i])) spelled.back().push_back(std::move(p));
    }
    for (std::size_t s = 0; s < syllables.size(); ++s) Divide(spelled[s], syllables[s]);
}

}  // namespace

std::string LettersOf(const std::string& spelling) {
    std::string letters;
    for (char c : spelling) {
        if (c >= 'A' && c <= 'Z') letters += static_cast<char>(c - 'A' + 'a');
        if (c >= 'a' && c <= 'z') letters += c;
    }
    return letters;
}

// Before the first training round ends, cost_ is empty and "k s" for x costs guess(k) + guess(s) +
// 3. Later a chunk missing from cost_ pays 10 more, so a missing silent chunk costs 13.
double LetterAligner::Cost(char letter, const std::string& chunk) const {
    const auto found = cost_.find({letter, chunk});
    if (found != cost_.end()) return found->second;
    // A chunk never chosen yet: the first guess, made dearer.
    double cost = cost_.empty() ? 0.0 : kUnseen;
    if (chunk.empty()) return cost + kSilent;
    const std::size_t space = chunk.find(' ');
    for (const std::string& phone :
         {chunk.substr(0, space), space == std::string::npos ? std::string() : chunk.substr(space + 1)}) {
        if (phone.empty()) continue;
        const auto guess = guess_.find({letter, phone});
        cost += guess == guess_.end() ? kUnseen : guess->second;
    }
    return cost + (space == std::string::npos ? 0.0 : kSilent);
}

bool LetterAligner::Align(const std::string& letters, const std::vector<std::string>& phones,
                          std::vector<std::string>& chunks) const {
    const std::size_t n = letters.size(), m = phones.size();
    // A letter takes two phones at most, so more than 2n phones cannot fit. No phones at all is
    // accepted and leaves each letter silent.
    if (n == 0 || m > 2 * n) return false;
    // best[i][j]: first i letters spell the first j phones.
    std::vector<double> best((n + 1) * (m + 1), kInfinity);
    // Phones taken by letter i on the best way into cell (i, j). Both tables are flat, with m + 1
    // cells to a row.
    std::vector<unsigned char> step((n + 1) * (m + 1), 0);
    best[0] = 0;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j <= m; ++j) {
            const double here = best[i * (m + 1) + j];
            if (here == kInfinity) continue;
            std::string chunk;
            for (std::size_t k = 0; k <= 2 && j + k <= m; ++k) {
                if (k > 0) chunk += (k > 1 ? " " : "") + phones[j + k - 1];
                const double cost = here + Cost(letters[i], chunk);
                double& next = best[(i + 1) * (m + 1) + j + k];
                // Cell j + k is offered chunks of two phones first, then one, then none, because j
                // ascends. The strict comparison thus settles a tie for the longer chunk.
                if (cost < next) {
                    next = cost;
                    step[(i + 1) * (m + 1) + j + k] = static_cast<unsigned char>(k);
                }
            }
        }
    }
    if (best[n * (m + 1) + m] == kInfinity) return false;
    chunks.assign(n, "");
    // Walks back from the full word. If box is aligned with b aa k s, the step at (3, 4) is 2, so
    // x gets "k s" and j drops to 2 for the letters before it.
    std::size_t j = m;
    for (std::size_t i = n; i > 0; --i) {
        const std::size_t k = step[i * (m + 1) + j];
        std::string chunk;
        for (std::size_t q = j - k; q < j; ++q) chunk += (q > j - k ? " " : "") + phones[q];
        chunks[i - 1] = chunk;
        j -= k;
    }
    return true;
}

void LetterAligner::Train(const Lexicon& lexicon, int iterations) {
    // Cost must see an empty table in the first round, or chunks from an earlier training would
    // mix with the new guess. With no iterations it stays empty and Align works from the guess
    // alone.
    cost_.clear();
    // First guess: how often a letter and a phone meet in one word.
    std::map<char, std::map<std::string, double>> meets;
    for (const LexiconEntry& entry : lexicon) {
        const std::string letters = LettersOf(entry.spelling);
        const std::vector<std::string> phones = FlatPhones(entry.candidates.front(), nullptr);
        if (phones.empty()) continue;
        for (char l : letters) {
            // Each letter shares a weight of 1 among the word's phones, 0.25 each for four, so
            // long words don't count for more per letter.
            for (const std::string& p : phones) meets[l][p] += 1.0 / static_cast<double>(phones.size());
        }
    }
    std::map<std::pair<char, std::string>, double> first;
    for (const auto& [l, row] : meets) {
        double total = 0;
        for (const auto& [p, count] : row) total += count;
        for (const auto& [p, count] : row) first[{l, p}] = -std::log(count / total);
    }
    guess_ = std::move(first);
    for (int round = 0; round < iterations; ++round) {
        std::map<std::pair<char, std::string>, double> counts;
        std::map<char, double> totals;
        for (const LexiconEntry& entry : lexicon) {
            const std::string letters = LettersOf(entry.spelling);
            const std::vector<std::string> phones = FlatPhones(entry.candidates.front(), nullptr);
            std::vector<std::string> chunks;
            if (!Align(letters, phones, chunks)) continue;
            for (std::size_t i = 0; i < letters.size(); ++i) {
                counts[{letters[i], chunks[i]}] += 1;
                totals[letters[i]] += 1;
            }
        }
        std::map<std::pair<char, std::string>, double> next;
        for (const auto& [key, count] : counts) {
            // The smoothing keeps the ratio below 1 and the cost above 0 even for a letter with a
            // single chunk: 9 of 9 gives 9.1 / 10, a cost of about 0.09.
            next[key] = -std::log((count + 0.1) / (totals[key.first] + 1.0));
        }
        // Swapped in only after the whole pass, so all words of a round are aligned with the same
        // costs. A chunk not chosen in this round counts as unseen in the next.
        cost_ = std::move(next);
    }
}

bool LetterAligner::Split(const std::string& spelling, const LexiconCandidate& candidate,
                          std::vector<LetterSyllable>& syllables) const {
    const std::string letters = LettersOf(spelling);
    std::vector<std::size_t> syllable_of;
    const std::vector<std::string> phones = FlatPhones(candidate, &syllable_of);
    std::vector<std::string> chunks;
    if (!Align(letters, phones, chunks)) return false;
    // The syllable of each letter: that of its first phone, else the one
    // before (the first syllable at the start).
    std::vector<std::size_t> owner(letters.size(), 0);
    // `phone` is the index of the first phone not yet spelled. A letter whose two phones lie in
    // different syllables goes with the first, and a syllable left without a letter is missing
    // from the result.
    std::size_t phone = 0, current = 0;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        if (!chunks[i].empty()) current = syllable_of[phone];
        owner[i] = current;
        phone += ChunkPhones(chunks[i]).size();
    }
    // A syllable whose last phone is a checked vowel takes the consonant
    // letters after it up to the last one before the next vowel letter, so
    // that its letters show what the vowel sounds like (hab|it against
    // ho|bo): the trees see one syllable's letters only, while the syllable
    // model learns the cut from the letters around it.
    for (std::size_t i = 1; i + 1 < letters.size(); ++i) {
        // Only a consonant letter that starts a syllable of at least two letters qualifies, so the
        // syllable cannot be emptied.
        if (owner[i] == owner[i - 1] || owner[i + 1] != owner[i] || IsVowelLetter(letters[i])) continue;
        std::size_t last = i;  // one past the last letter before i that spells a phone
        while (last > 0 && chunks[last - 1].empty()) --last;
        if (last == 0) continue;
        const std::vector<std::string> before = ChunkPhones(chunks[last - 1]);
        const std::vector<std::string> here = ChunkPhones(chunks[i]);
        if (before.empty() || !IsCheckedVowel(before.back()) || here.empty() || IsVowelPhone(here.front()))
            continue;
        // Kept aside because the loop overwrites owner[i] on its first pass.
        const std::size_t next = owner[i];
        // The first consonant moves even right before a vowel letter; later ones move only when
        // another consonant letter follows. A syllable spelled stro gives up s and t and keeps ro.
        for (std::size_t k = i; k + 1 < letters.size() && owner[k + 1] == next &&
                                !IsVowelLetter(letters[k]) && (k == i || !IsVowelLetter(letters[k + 1]));
             ++k) {
            owner[k] = owner[i - 1];
        }
    }
    Gather(letters, chunks, owner, syllables);
    return true;
}

bool LetterAligner::SplitAt(const std::string& spelling, const LexiconCandidate& candidate,
                            const std::vector<bool>& ends, std::vector<LetterSyllable>& syllables) const {
    const std::string letters = LettersOf(spelling);
    // One flag per letter, not per byte of the spelling: marks and digits have none.
    if (ends.size() != letters.size()) return false;
    std::vector<std::string> chunks;
    if (!Align(letters, FlatPhones(candidate, nullptr), chunks)) return false;
    std::vector<std::size_t> owner(letters.size(), 0);
    // Counts the ends passed so far: habit with a flag on b gives 0 0 0 1 1. The flag of the last
    // letter is not read.
    for (std::size_t i = 1; i < letters.size(); ++i) owner[i] = owner[i - 1] + (ends[i - 1] ? 1 : 0);
    Gather(letters, chunks, owner, syllables);
    return true;
}

std::string SyllableEnds(const std::vector<LetterSyllable>& syllables, const std::string& spelling) {
    std::string out;
    std::size_t letters = 0, position = 0;
    for (std::size_t k = 0; k < syllables.size(); ++k) {
        letters += syllables[k].letters.size();
        std::size_t end = spelling.size();  // the last syllable takes what follows its letters
        if (k + 1 < syllables.size()) {
            std::size_t seen = 0;
            // Stops right after the last letter counted, which leaves a following mark to the next
            // syllable: o'clock cut as o and clock gives "1|7".
            for (end = 0; end < spelling.size() && seen < letters; ++end) {
                if (!LettersOf(spelling.substr(end, 1)).empty()) ++seen;
            }
        }
        if (end <= position && k > 0) return "";  // more letters than the spelling holds
        position = end;
        out += (out.empty() ? "" : "|") + std::to_string(end);
    }
    return out;
}

}  // namespace langgen
