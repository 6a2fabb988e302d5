// The pronouncing lexicon read from CMUdict: every spelling with its
// candidates, each a syllabified pronunciation and an optional part of
// speech letter (n, v, j, dt, ...).
#pragma once

#include <string>
#include <vector>

namespace langgen {

struct LexiconSyllable {
    std::vector<std::string> phones;  // lower-case ARPAbet without digits
    int stress = 0;                   // 0 or 1 (2 for secondary in 0.7b words)
};

struct LexiconCandidate {
    std::string pos;  // empty when the source gives none
    std::vector<LexiconSyllable> syllables;
};

struct LexiconEntry {
    std::string spelling;  // lower-case letters (and ' or - or . as the source has them)
    std::vector<LexiconCandidate> candidates;
};

using Lexicon = std::vector<LexiconEntry>;  // sorted by spelling, spellings unique

bool IsVowelPhone(const std::string& phone);

// The candidate as a dictionary pronunciation: w,ao1|t,er0.
std::string PronunciationText(const LexiconCandidate& candidate);

// Reads the Festival-form lexicon: ("word" pos (((ph ...) stress) ...)).
// Spellings are lower-cased; a spelling's candidates keep the source order.
// A second candidate without a part of speech is dropped: the dictionary
// would pick the last such one, and the source lists the usual one first.
// Throws std::runtime_error naming the line for a malformed entry.
Lexicon ReadSyllabifiedLexicon(const std::string& text);

// Reads the npm CMUdict 0.7b module ("word": "PH1 PH0 ...", variants as
// word(2)) and adds the spellings `lexicon` lacks, syllabified by the longest
// legal onset seen in `lexicon` (its first reading only, no part of speech;
// AH0 is the lexicon's ax). Returns the number of spellings added.
std::size_t MergeFlatLexicon(const std::string& text, Lexicon& lexicon);

}  // namespace langgen
