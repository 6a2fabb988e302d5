// Dense n-gram count tables over integer symbol ids, and the candidate
// symbols of a key with their weights.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/stream.h"
#include "engine/frontend/toolkit/compact_array.h"

namespace orvane2 {

class INgrammar {
public:
    virtual ~INgrammar() = default;
    // `ids` lists the oldest symbol first and the current one last.
    virtual void Add(const std::uint64_t* ids, std::uint64_t length, double value) = 0;
    virtual double GetCount(const std::uint64_t* ids, std::uint64_t length) const = 0;
    // Count over the total; 0 while the total is 0.
    virtual double GetProbability(const std::uint64_t* ids, std::uint64_t length) const;
    virtual std::uint64_t GetOrder() const = 0;
};

// Level i holds w0 * ... * wi counts; an id list (x1..xn) addresses level
// n-1 from the current id backwards: a = xn, then a = a * wk + x(n-k).
class FullNgrammar : public INgrammar, public IStreamReadable, public IStreamWritable {
public:
    FullNgrammar() = default;
    // Levels with these widths, all counts 0. A width of 0 or a level too
    // large to address throws std::logic_error "FullNgrammar::FullNgrammar()
    // Width is invalid.".
    explicit FullNgrammar(const std::vector<std::uint32_t>& widths);

    // Adds the value to every suffix of the list (the current id alone, the
    // last two, ...) and to the total. std::logic_error "FullNgrammar::Add()
    // ID list size is too large" / "FullNgrammar::Add() ID list is
    // invalid." (earlier levels keep what they received).
    void Add(const std::uint64_t* ids, std::uint64_t length, double value) override;
    // Length 0 gives the total. Same size error as Add; "FullNgrammar::
    // GetCount() ID list is invalid." for an id beyond its width.
    double GetCount(const std::uint64_t* ids, std::uint64_t length) const override;
    std::uint64_t GetOrder() const override { return levels_.size(); }

    double GetTotal() const noexcept { return total_; }
    const std::vector<std::uint32_t>& GetWidths() const noexcept { return widths_; }
    void Clear() noexcept;

    // Stored form: u32 level count, f64 total, then per level its u32 width
    // and its counts. StreamException "FullNgrammar::FromStream() Width is
    // zero." for a zero width; a level whose size overflows is refused with
    // "FullNgrammar::FromStream() Invalid format."; failures clear it.
    IInputStream& FromStream(IInputStream& stream) override;
    // StreamException "FullNgrammar::ToStream() Data is invalid." when a
    // level does not hold the product of the widths.
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    bool Address(const std::uint64_t* ids, std::uint64_t length, std::uint64_t& index) const;

    // Read levels are packed; Add turns a level back into plain doubles.
    std::vector<CompactArray<double>> levels_;
    std::vector<std::uint32_t> widths_;
    double total_ = 0.0;
};

}  // namespace orvane2
