// Key id (a word class) -> candidate symbol ids, each with a weight.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/foundation/stream.h"
#include "engine/frontend/toolkit/compact_array.h"

namespace orvane2 {

class CandidateTable : public IStreamReadable, public IStreamWritable {
public:
    using Candidate = std::pair<std::uint64_t, double>;  // (id, weight)

    // Appends a candidate to `key`. False (nothing changes) when the key
    // already has candidates that are not the last of the table.
    bool Add(std::uint64_t key, std::uint64_t id, double weight);
    // Replaces `candidates` with those of the key in stored order; empty for
    // a key beyond the table.
    void GetCandidate(std::uint64_t key, std::vector<Candidate>& candidates) const;

    std::uint64_t GetKeyCount() const noexcept { return counts_.size(); }
    void Clear() noexcept;

    // Stored form: u64 key count K, u64 candidate count C, K u32 counts, K
    // u64 firsts, C u64 ids, C f64 weights. StreamException
    // "CandidateTable::FromStream() Invalid format." for candidates without
    // keys or a key whose candidates lie outside the table; failures empty
    // the table.
    IInputStream& FromStream(IInputStream& stream) override;
    // StreamException "CandidateTable::ToStream() Data is invalid." for
    // arrays of unequal length, "CandidateTable::ToStream() Invalid format."
    // for candidates without keys.
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    // Each as narrow as the values read allow.
    CompactArray<std::uint32_t> counts_;
    CompactArray<std::uint64_t> firsts_;
    CompactArray<std::uint64_t> candidateIds_;
    CompactArray<double> candidateWeights_;
};

}  // namespace orvane2
