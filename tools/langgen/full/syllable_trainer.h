// The letter-level syllable boundary model: a linear-chain model over
// windows of letters (labels "0" and "1" = a syllable ends after the
// letter), learnt by the averaged structured perceptron and written as a
// CRF model that the engine's classifier runs unchanged.
#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/crfgen/tiny_model.h"

namespace langgen {

struct SyllabifiedWord {
    std::string letters;     // a-z
    std::vector<bool> ends;  // one per letter; the last is always true
};

struct SyllableTrainerOptions {
    int epochs = 20;
    int window = 4;  // letters each side the templates look at
};

// The templates the model uses ("U00:%x[-1,0]/%x[0,0]", ..., "B").
std::vector<std::string> SyllableTemplates(int window);

// Cuts letters with a trained model as the engine's classifier does (the
// highest-scoring label sequence).
class SyllableCutter {
public:
    SyllableCutter(const crfgen::TinyModel& model, int window);
    // One flag per letter: a syllable ends after it; the last is always set.
    std::vector<bool> Cut(const std::string& letters) const;

private:
    int window_;
    std::unordered_map<std::string, std::array<double, 2>> weights_;
    std::array<double, 4> transitions_{};
};

crfgen::TinyModel TrainSyllableModel(const std::vector<SyllabifiedWord>& words,
                                     const SyllableTrainerOptions& options = {});

// The model without the letter-window features seen at fewer than
// `min_count` letters of `words` (the words it was trained on). Such
// features make up most of the model and almost never fire on a word
// outside the training words, so unseen words are cut much as before.
crfgen::TinyModel DropRareSyllableFeatures(const crfgen::TinyModel& model,
                                           const std::vector<SyllabifiedWord>& words, std::size_t min_count,
                                           int window = SyllableTrainerOptions{}.window);

}  // namespace langgen
