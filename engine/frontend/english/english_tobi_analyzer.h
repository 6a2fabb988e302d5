// ToBI tone of every acoustic phrase, estimated by a CRF model from the
// marks after the phrase's words and from the tags of its first and last
// five spoken words.
#pragma once

#include <string>
#include <vector>

#include "engine/frontend/toolkit/crf_classifier.h"
#include "engine/label/structured_text.h"

namespace orvane2 {

class EnglishTobiAnalyzer {
public:
    virtual ~EnglishTobiAnalyzer() = default;

    // Writes "_tobi" and "_lang_dependent_attr1" on every acoustic phrase
    // whose "_tobi" is still empty. False when the model is missing or
    // refuses the rows.
    bool Analyze(StructuredText& text);

    // One row of 41 feature columns per acoustic phrase.
    static std::vector<std::vector<std::string>> MakeRows(const StructuredText& text);

    CrfClassifier& GetClassifier() noexcept { return classifier_; }

private:
    CrfClassifier classifier_;
};

}  // namespace orvane2
