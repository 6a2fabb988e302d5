// Tagging accuracy as the engine tags: the model's description built into a
// language directory, loaded into the English analyzer, and each sentence
// decoded by the analyzer's own POS n-gram.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/langgen/full/tag_model.h"

namespace langgen {

struct TagScore {
    std::size_t tokens = 0;
    std::size_t right = 0;
    std::size_t words = 0;  // tokens that are not punctuation
    std::size_t words_right = 0;
    std::size_t unseen = 0;  // words the training corpus lacks
    std::size_t unseen_right = 0;
    std::size_t failed = 0;  // sentences the analyzer could not decode

    double Accuracy() const { return tokens == 0 ? 0.0 : static_cast<double>(right) / tokens; }
};

// `description` is a whole language description (the model's lines, plus
// anything else); `model` tells which words it saw and what is punctuation.
TagScore ScoreWithEngine(const TagModel& model, const std::string& description,
                         const std::vector<TaggedSentence>& sentences);

}  // namespace langgen
