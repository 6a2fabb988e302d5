// Phrase breaks between English words from two POS-pair count models: how
// often a pair of parts of speech was seen, and how often with a break
// between them. The break scale weighs breaks against joins.
#pragma once

#include "engine/foundation/stream.h"
#include "engine/frontend/toolkit/full_ngrammar.h"

namespace orvane2 {

class EnglishPosInfo;

class EnglishPhraseAnalyzer : public IStreamReadable, public IStreamWritable {
public:
    ~EnglishPhraseAnalyzer() override = default;

    // Ends the acoustic and linguistic phrase after a word when
    // scale * breaks > joins for its POS and the next word's; fixed
    // boundaries and ends already set are kept. False when the models
    // refuse an id.
    bool Analyze(EnglishPosInfo& info) const;

    // Throws std::range_error for a negative scale.
    void SetBreakScale(double scale);
    double GetBreakScale() const noexcept { return scale_; }

    FullNgrammar& GetPairs() noexcept { return pairs_; }
    FullNgrammar& GetBreaks() noexcept { return breaks_; }

    void Clear();
    // The pair model, then the break model.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    FullNgrammar pairs_;
    FullNgrammar breaks_;
    double scale_ = 1.0;
};

}  // namespace orvane2
