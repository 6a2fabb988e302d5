#include "engine/frontend/toolkit/id_table.h"

#include <limits>
#include <stdexcept>

#include "engine/foundation/exceptions.h"

namespace orvane2 {

IdTable::ResultList::ResultList(const IdTable& table, std::uint64_t entry) noexcept : table_(&table) {
    if (entry >= table.counts_.size()) entry = 0;
    if (entry < table.counts_.size()) {
        first_ = table.firsts_[entry];
        count_ = table.counts_[entry];
    }
}

IdTable::Result IdTable::ResultList::GetResult(std::uint64_t i) const {
    if (i >= count_) throw std::out_of_range("IdTable::ResultList::GetResult() Index is out of range.");
    return Result(*table_, first_ + i);
}

bool IdTable::Add(std::uint64_t entry, std::uint32_t first, std::uint32_t second) {
    const std::uint64_t results = firstValues_.size();
    if (results >= std::numeric_limits<std::uint32_t>::max()) return false;
    if (entry < counts_.size() && counts_[entry] != 0) {
        if (firsts_[entry] + static_cast<std::uint64_t>(counts_[entry]) != results) return false;
        if (counts_[entry] == std::numeric_limits<std::uint16_t>::max()) return false;
    }
    if (entry >= counts_.size()) {
        counts_.Resize(entry + 1, 0);
        firsts_.Resize(entry + 1, 0);
    }
    if (counts_[entry] == 0) firsts_.Set(entry, static_cast<std::uint32_t>(results));
    firstValues_.PushBack(first);
    secondValues_.PushBack(second);
    counts_.Set(entry, static_cast<std::uint16_t>(counts_[entry] + 1));
    return true;
}

void IdTable::Clear() noexcept {
    counts_.Clear();
    firsts_.Clear();
    firstValues_.Clear();
    secondValues_.Clear();
}

IInputStream& IdTable::FromStream(IInputStream& stream) {
    Clear();
    try {
        const auto entries = stream.ReadValue<std::uint64_t>();
        const auto results = stream.ReadValue<std::uint64_t>();
        if (entries == 0 && results != 0) throw StreamException("IdTable::FromStream() Invalid format.");
        if (entries > 0) {
            counts_.Read(stream, entries);
            firsts_.Read(stream, entries);
            if (results > 0) {
                firstValues_.Read(stream, results);
                secondValues_.Read(stream, results);
            }
        }
        // Result views index the value arrays directly.
        for (std::uint64_t e = 0; e < entries; ++e) {
            if (static_cast<std::uint64_t>(firsts_[e]) + counts_[e] > results) {
                throw StreamException("IdTable::FromStream() Invalid format.");
            }
        }
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& IdTable::ToStream(IOutputStream& stream) {
    if (counts_.size() != firsts_.size() || firstValues_.size() != secondValues_.size()) {
        throw StreamException("IdTable::ToStream() Data is invalid.");
    }
    const std::uint64_t entries = counts_.size();
    const std::uint64_t results = firstValues_.size();
    stream.WriteValue(entries);
    stream.WriteValue(results);
    if (entries == 0 && results != 0) throw StreamException("IdTable::ToStream() Invalid format.");
    if (entries == 0) return stream;
    counts_.Write(stream);
    firsts_.Write(stream);
    if (results > 0) {
        firstValues_.Write(stream);
        secondValues_.Write(stream);
    }
    return stream;
}

}  // namespace orvane2
