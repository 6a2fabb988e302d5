// Entry index -> a short list of (first, second) pairs of 32-bit ids. The
// results of an entry are consecutive; entry 0 conventionally means "none"
// in tables that index other tables.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/stream.h"
#include "engine/frontend/toolkit/compact_array.h"

namespace orvane2 {

class IdTable : public IStreamReadable, public IStreamWritable {
public:
    class Result {
    public:
        Result(const IdTable& table, std::uint64_t index) noexcept : table_(&table), index_(index) {}
        std::uint32_t GetFirstValue() const noexcept { return table_->firstValues_[index_]; }
        std::uint32_t GetSecondValue() const noexcept { return table_->secondValues_[index_]; }

    private:
        const IdTable* table_;
        std::uint64_t index_;
    };

    // The results of one entry; an entry beyond the table is taken as 0.
    class ResultList {
    public:
        ResultList(const IdTable& table, std::uint64_t entry) noexcept;
        std::uint64_t GetSize() const noexcept { return count_; }
        bool IsEmpty() const noexcept { return count_ == 0; }
        // Throws std::out_of_range "IdTable::ResultList::GetResult() Index
        // is out of range." for i not below GetSize().
        Result GetResult(std::uint64_t i) const;

    private:
        const IdTable* table_;
        std::uint64_t first_ = 0;
        std::uint64_t count_ = 0;
    };

    // Appends a result to `entry`; false (nothing changes) when the entry
    // already has results that are not the last of the table, or holds
    // 65,535 results already.
    bool Add(std::uint64_t entry, std::uint32_t first, std::uint32_t second);
    ResultList GetResults(std::uint64_t entry) const noexcept { return ResultList(*this, entry); }

    std::uint64_t GetEntryCount() const noexcept { return counts_.size(); }
    std::uint64_t GetResultCount() const noexcept { return firstValues_.size(); }
    void Clear() noexcept;

    // Stored form: u64 entry count n, u64 result count m, n u16 counts, n
    // u32 firsts, m u32 first values, m u32 second values. Reading throws
    // StreamException "IdTable::FromStream() Invalid format." for results
    // without entries or an entry whose results lie outside the table; any
    // failure leaves the table empty.
    IInputStream& FromStream(IInputStream& stream) override;
    // "IdTable::ToStream() Data is invalid." / "IdTable::ToStream() Invalid
    // format." as StreamException.
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    // Each as narrow as the values read allow.
    CompactArray<std::uint16_t> counts_;
    CompactArray<std::uint32_t> firsts_;
    CompactArray<std::uint32_t> firstValues_;
    CompactArray<std::uint32_t> secondValues_;
};

}  // namespace orvane2
