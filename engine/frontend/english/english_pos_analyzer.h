// Part-of-speech tagging of English POS units: an n-gram model over
// detailed-POS ids decoded with a beam, each unit offering the candidates
// of its word id, its alternative key or the out-of-vocabulary key.
#pragma once

#include <cstdint>

#include "engine/foundation/stream.h"
#include "engine/frontend/toolkit/candidate_table.h"
#include "engine/frontend/toolkit/full_ngrammar.h"

namespace orvane2 {

class EnglishPosInfo;

class EnglishPosAnalyzer : public IStreamReadable, public IStreamWritable {
public:
    static constexpr std::uint64_t kBandWidth = 10000;

    ~EnglishPosAnalyzer() override = default;

    // Writes the best path's detailed POS to the units. False when a unit
    // has no candidates at all, the model refuses an id, or the path does
    // not cover every unit.
    bool Analyze(EnglishPosInfo& info) const;

    FullNgrammar& GetNgram() noexcept { return ngram_; }
    CandidateTable& GetCandidates() noexcept { return candidates_; }
    void SetStartSymbol(std::uint64_t id) noexcept { start_ = id; }
    void SetOovKey(std::uint64_t key) noexcept { oov_ = key; }
    std::uint64_t GetStartSymbol() const noexcept { return start_; }
    std::uint64_t GetOovKey() const noexcept { return oov_; }

    void Clear();
    // The n-gram model, the candidate table, the start symbol and the
    // out-of-vocabulary key (u64 each).
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    FullNgrammar ngram_;
    CandidateTable candidates_;
    std::uint64_t start_ = 0;
    std::uint64_t oov_ = 0;
};

// The probability of the last id of `ids` after the ones before it, backing
// off to shorter histories (each step costs a factor 0.1); a small floor
// instead of 0.
double BackoffProbability(const INgrammar& ngram, const std::uint64_t* ids, std::uint64_t length);

}  // namespace orvane2
