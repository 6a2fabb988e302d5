// Letter-to-phone alignment of lexicon words and the letter syllables it
// gives: each letter takes no phone, one, or two (x as k s), in order, with
// chunk probabilities learnt by hard EM over the lexicon.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/langgen/full/cmu_lexicon.h"

namespace langgen {

// One letter syllable of a word and the phones its letters spell.
struct LetterSyllable {
    std::string letters;
    std::vector<std::string> onset;    // phones before the first vowel phone
    std::vector<std::string> nucleus;  // first vowel phone through the last
    std::vector<std::string> coda;     // phones after the last vowel phone
};

class LetterAligner {
public:
    // Learns chunk probabilities from `lexicon` (first candidates).
    void Train(const Lexicon& lexicon, int iterations = 4);

    // The chunk (phones joined by " ", "" for none) of each letter of
    // `letters` (a-z only); false when the phones cannot be aligned.
    bool Align(const std::string& letters, const std::vector<std::string>& phones,
               std::vector<std::string>& chunks) const;

    // The word cut where the candidate's syllables are cut: a letter goes
    // with the syllable of its first phone, a silent letter with the letter
    // before it. Non-letters are dropped, upper case lowered. False when the
    // word does not align.
    bool Split(const std::string& spelling, const LexiconCandidate& candidate,
               std::vector<LetterSyllable>& syllables) const;

    // The word's phones cut where `ends` (one flag per letter) cuts its
    // letters.
    bool SplitAt(const std::string& spelling, const LexiconCandidate& candidate,
                 const std::vector<bool>& ends, std::vector<LetterSyllable>& syllables) const;

private:
    double Cost(char letter, const std::string& chunk) const;

    std::map<std::pair<char, std::string>, double> cost_;   // -log P(chunk | letter)
    std::map<std::pair<char, std::string>, double> guess_;  // -log P(phone | letter) from co-occurrence
};

// Letters of a spelling as the unknown-word analyzer sees them.
std::string LettersOf(const std::string& spelling);

// The syllable ends of a split as byte counts of `spelling` ("2|5"), as the
// dictionary's SYLLABLE column holds them; a mark such as ' goes with the
// syllable after it, or with the last. Empty when the split does not fit
// the spelling.
std::string SyllableEnds(const std::vector<LetterSyllable>& syllables, const std::string& spelling);

}  // namespace langgen
