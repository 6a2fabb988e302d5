#include "engine/frontend/toolkit/candidate_table.h"

#include <limits>

#include "engine/foundation/exceptions.h"

namespace orvane2 {

bool CandidateTable::Add(std::uint64_t key, std::uint64_t id, double weight) {
    const std::uint64_t total = candidateIds_.size();
    if (key < counts_.size() && counts_[key] != 0) {
        if (firsts_[key] + counts_[key] != total) return false;
        if (counts_[key] == std::numeric_limits<std::uint32_t>::max()) return false;
    }
    if (key >= counts_.size()) {
        counts_.Resize(key + 1, 0);
        firsts_.Resize(key + 1, 0);
    }
    if (counts_[key] == 0) firsts_.Set(key, total);
    candidateIds_.PushBack(id);
    candidateWeights_.PushBack(weight);
    counts_.Set(key, counts_[key] + 1);
    return true;
}

void CandidateTable::GetCandidate(std::uint64_t key, std::vector<Candidate>& candidates) const {
    candidates.clear();
    if (key >= counts_.size()) return;
    const std::uint64_t first = firsts_[key];
    for (std::uint64_t i = 0; i < counts_[key]; ++i) {
        candidates.emplace_back(candidateIds_[first + i], candidateWeights_[first + i]);
    }
}

void CandidateTable::Clear() noexcept {
    counts_.Clear();
    firsts_.Clear();
    candidateIds_.Clear();
    candidateWeights_.Clear();
}

IInputStream& CandidateTable::FromStream(IInputStream& stream) {
    Clear();
    const auto keys = stream.ReadValue<std::uint64_t>();
    const auto total = stream.ReadValue<std::uint64_t>();
    if (keys == 0) {
        if (total != 0) throw StreamException("CandidateTable::FromStream() Invalid format.");
        return stream;
    }
    try {
        counts_.Read(stream, keys);
        firsts_.Read(stream, keys);
        if (total > 0) {
            candidateIds_.Read(stream, total);
            candidateWeights_.Read(stream, total);
        }
        // Lookups index the candidate arrays directly.
        for (std::uint64_t k = 0; k < keys; ++k) {
            if (firsts_[k] > total || counts_[k] > total - firsts_[k]) {
                throw StreamException("CandidateTable::FromStream() Invalid format.");
            }
        }
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& CandidateTable::ToStream(IOutputStream& stream) {
    if (counts_.size() != firsts_.size() || candidateIds_.size() != candidateWeights_.size()) {
        throw StreamException("CandidateTable::ToStream() Data is invalid.");
    }
    const std::uint64_t keys = counts_.size();
    const std::uint64_t total = candidateIds_.size();
    if (keys == 0 && total != 0) throw StreamException("CandidateTable::ToStream() Invalid format.");
    stream.WriteValue(keys);
    stream.WriteValue(total);
    if (keys == 0) return stream;
    counts_.Write(stream);
    firsts_.Write(stream);
    if (total > 0) {
        candidateIds_.Write(stream);
        candidateWeights_.Write(stream);
    }
    return stream;
}

}  // namespace orvane2
