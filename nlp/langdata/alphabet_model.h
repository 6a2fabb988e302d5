// The alphabet-reading model as a resource of a loaded dictionary: read once
// from the package, shared read-only by every analyser of the dictionary.
#pragma once

#include <memory>

#include "nlp/core/stage_seams.h"
#include "nlp/langdata/abc2kana.h"

namespace fe_commlangzu {

class AlphabetModel final : public nlp::stages::Resource {
public:
    explicit AlphabetModel(std::unique_ptr<Abc2Kana> model) : model_(std::move(model)) {}
    ~AlphabetModel() override { model_->Clear(); }

    const Abc2Kana& model() const noexcept { return *model_; }

private:
    std::unique_ptr<Abc2Kana> model_;  // never null
};

}  // namespace fe_commlangzu
