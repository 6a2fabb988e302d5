// The phrase passes that run after pronunciation: acoustic-phrase ends at
// pause marks, phrase types from trailing symbols, word classes from parts of
// speech.
#pragma once

#include <string>
#include <vector>

#include "engine/label/structured_text.h"

namespace orvane2 {

class Configuration;

class MandarinPhraseAnalyzer {
public:
    // Always true: PAUSE_MARKS cut at ","; a missing key gives no marks.
    bool LoadPauseMarks(const Configuration& configuration);
    // Ends the acoustic phrase after every word (but the last) whose text
    // holds a pause mark; words in phrases with a fixed boundary keep theirs.
    bool Analyze(StructuredText::DataManager& data) const;

    const std::vector<std::string>& GetPauseMarks() const noexcept { return pause_marks_; }

private:
    std::vector<std::string> pause_marks_;
};

// Type j of `types` is bit j (mod 64) of the value written into
// "_lang_dependent_attr1" of every acoustic phrase: set when a string of the
// type occurs in the run of symbol words that ends the phrase.
void SetMandarinPhraseTypes(StructuredText::DataManager& data,
                            const std::vector<std::vector<std::string>>& types);

// Reads PHRASE_TYPES (types at ";", strings of a type at ","); a missing or
// unreadable key gives no types.
std::vector<std::vector<std::string>> LoadMandarinPhraseTypes(const Configuration& configuration);

// "_word_class" = "pos" for spoken words that have a part of speech and no
// class yet.
void SetMandarinWordClasses(StructuredText::DataManager& data);

}  // namespace orvane2
