#include "engine/frontend/english/english_pronunciation_analyzer.h"

#include "engine/frontend/english/english_dependent_flag_analyzer.h"
#include "engine/frontend/english/english_unknown_word_analyzer.h"
#include "engine/frontend/toolkit/word_dictionary.h"

namespace orvane2 {

namespace {

// A candidate of the word's class wins; else one of the word's part of
// speech; else the last class-free one; else, with fallback, the first.
// The part of speech tells homographs apart ("record" n / v) where the
// class cannot: every content word has the one class "cont".
bool Select(const WordDictionary& dictionary, std::uint64_t id, const std::string& word_class,
            const std::string& part_of_speech, bool fallback, StructuredText::Word& word) {
    const WordDictionary::CandidateList candidates = dictionary.GetCandidates(id);
    if (candidates.IsEmpty()) return false;
    std::string any_class;
    bool have_any_class = false;
    std::string of_part_of_speech;
    bool have_part_of_speech = false;
    for (std::uint64_t i = 0; i < candidates.GetSize(); ++i) {
        const WordDictionary::Candidate candidate = candidates.GetCandidate(i);
        const std::string pos = candidate.GetValue("POS");
        if (!pos.empty() && pos == word_class) {
            return ParseEnglishPronunciation(candidate.GetText(), word);
        }
        if (!pos.empty() && pos == part_of_speech && !have_part_of_speech) {
            of_part_of_speech = candidate.GetText();
            have_part_of_speech = true;
        }
        if (pos.empty()) {
            any_class = candidate.GetText();
            have_any_class = true;
        }
    }
    if (have_part_of_speech) return ParseEnglishPronunciation(of_part_of_speech, word);
    if (have_any_class) return ParseEnglishPronunciation(any_class, word);
    if (!fallback) return false;
    return ParseEnglishPronunciation(candidates.GetCandidate(0).GetText(), word);
}

}  // namespace

bool EnglishPronunciationAnalyzer::LookUp(std::uint64_t id, const std::string& word_class,
                                          StructuredText::Word& word) const {
    if (id == 0) return false;
    const std::string part_of_speech = word.GetAttribute("pos");
    return Select(user_, id, word_class, part_of_speech, false, word) ||
           Select(system_, id, word_class, part_of_speech, true, word);
}

bool EnglishPronunciationAnalyzer::Analyze(StructuredText::Word& word) const {
    word.GetSyllables().clear();
    const std::string given = word.GetAttribute("pronunciation");
    if (!given.empty() && ParseEnglishPronunciation(given, word)) {
        EnglishDependentFlagAnalyzer().Analyze(word);
        return true;
    }
    const std::string word_class = word.GetAttribute("_word_class");
    if (!LookUp(word.GetId(), word_class, word)) {
        const auto entries = word.GetSubEntries();
        for (const auto& [text, id] : entries) {
            if (!LookUp(id, word_class, word)) unknown_.AnalyzeWord(text, word);
        }
    }
    EnglishDependentFlagAnalyzer().Analyze(word);
    return true;
}

}  // namespace orvane2
