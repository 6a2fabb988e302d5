// Syllables and phonemes of one English word: a host-given pronunciation,
// else the user dictionary, else the system dictionary, else letter-to-sound
// for the pieces the dictionaries miss.
#pragma once

#include <cstdint>
#include <string>

#include "engine/label/structured_text.h"

namespace orvane2 {

class EnglishUnknownWordAnalyzer;
class WordDictionary;

class EnglishPronunciationAnalyzer {
public:
    EnglishPronunciationAnalyzer(const WordDictionary& system, const WordDictionary& user,
                                 const EnglishUnknownWordAnalyzer& unknown) noexcept
        : system_(system), user_(user), unknown_(unknown) {}
    virtual ~EnglishPronunciationAnalyzer() = default;

    // Replaces the word's syllables; always true.
    bool Analyze(StructuredText::Word& word) const;

private:
    bool LookUp(std::uint64_t id, const std::string& word_class, StructuredText::Word& word) const;

    const WordDictionary& system_;
    const WordDictionary& user_;
    const EnglishUnknownWordAnalyzer& unknown_;
};

}  // namespace orvane2
