// Pronunciation texts (w,ao1|t,er0) into syllables, and the stress digits of
// the phoneme names into phoneme classes and syllable stress attributes.
#pragma once

#include <string>

#include "engine/label/structured_text.h"

namespace orvane2 {

// Appends the syllables of `pronunciation` to `word`: "|" ends a syllable,
// "," separates phonemes, names are trimmed. An empty name fails the whole
// parse and appends nothing. New phonemes have the class "xx".
bool ParseEnglishPronunciation(const std::string& pronunciation, StructuredText::Word& word);

class EnglishDependentFlagAnalyzer {
public:
    virtual ~EnglishDependentFlagAnalyzer() = default;
    // Strips the stress digits: a phoneme that had one is a vowel ("v"),
    // others consonants ("c"); each syllable gets "_stress_accent",
    // "_lang_dependent_flag" and "_lang_dependent_attr1"/"2".
    void Analyze(StructuredText::Word& word) const;
};

}  // namespace orvane2
