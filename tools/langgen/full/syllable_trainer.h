// The letter-level syllable boundary model: a linear-chain model over
// windows of letters (labels "0" and "1" = a syllable ends after the
// letter), learnt by the averaged structured perceptron and written as a
// CRF model that the engine's classifier runs unchanged.
#pragma once

#include <string>
#include <vector>

#include "tools/crfgen/tiny_model.h"

namespace langgen {

struct SyllabifiedWord {
    std::string letters;       // a-z
    std::vector<bool> ends;    // one per letter; the last is always true
};

struct SyllableTrainerOptions {
    int epochs = 20;
    int window = 4;  // letters each side the templates look at
};

// The templates the model uses ("U00:%x[-1,0]/%x[0,0]", ..., "B").
std::vector<std::string> SyllableTemplates(int window);

crfgen::TinyModel TrainSyllableModel(const std::vector<SyllabifiedWord>& words,
                                     const SyllableTrainerOptions& options = {});

}  // namespace langgen
