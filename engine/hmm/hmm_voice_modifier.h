// Voice modification rules: change PDF means or variances of the states of
// labels that match given patterns. One rule line reads
//   [states][positions][dimensions][MEAN|VARIANCE][ADD|MULTIPLY|CEIL]:pattern,value,...
// where each range is a-b, a- (to the last), -b (from 0), a, or - (all).
//
// Stored form (little-endian): u32 rule count; per rule u32 pattern id and
// f64 value; u32 state first, state last, position first, position last,
// dimension first, dimension last; u8 operation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/stream.h"
#include "engine/label/analyzed_label.h"

namespace orvane2 {

class LabelPatternPool;

class IParameterVectorModifier {
public:
    virtual ~IParameterVectorModifier() = default;
    virtual bool Modify(const AnalyzedContext& label, std::uint32_t state, std::uint32_t position,
                        double* values) = 0;
};

// Reads a range text into first and last (inclusive); "a-" ends at
// default_last. False for a text without any number piece.
bool IndexRange(const std::string& text, std::uint32_t default_last, std::uint32_t& first,
                std::uint32_t& last);

class HmmVoiceModifier : public IParameterVectorModifier, public IStreamReadable, public IStreamWritable {
public:
    struct Rule {
        std::uint32_t pattern = 0;
        double value = 0.0;
    };

    // The pool is not owned; rule patterns are added to it.
    explicit HmmVoiceModifier(LabelPatternPool* pool) noexcept : pool_(pool) {}

    // Parses one rule line for a PDF vector of `dimensions` means followed by
    // `dimensions` variances. False on any format error, a refused pattern,
    // or a dimension range that does not lie inside that vector.
    bool ParseRules(const std::string& text, std::uint32_t dimensions);

    // Applies the first matching rule to values[dimension first ... last].
    // The caller's vector must hold the values the rule was checked against
    // (see FitsVectorLength). Always true.
    bool Modify(const AnalyzedContext& label, std::uint32_t state, std::uint32_t position,
                double* values) override;

    // Whether every index the rule may write lies below value_count; stored
    // rules must be checked against their vector before they are used.
    bool FitsVectorLength(std::uint64_t value_count) const noexcept;

    const std::vector<Rule>& GetRules() const noexcept { return rules_; }
    std::uint32_t GetStateFirst() const noexcept { return state_first_; }
    std::uint32_t GetStateLast() const noexcept { return state_last_; }
    std::uint32_t GetPositionFirst() const noexcept { return position_first_; }
    std::uint32_t GetPositionLast() const noexcept { return position_last_; }
    std::uint32_t GetDimensionFirst() const noexcept { return dimension_first_; }
    std::uint32_t GetDimensionLast() const noexcept { return dimension_last_; }
    // 'a' add, 'm' multiply, 'c' ceiling, 0 none.
    char GetOperation() const noexcept { return operation_; }

    // Refuses pattern ids the pool does not hold.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    void Reset() noexcept;

    LabelPatternPool* pool_;  // not owned
    std::vector<Rule> rules_;
    std::uint32_t state_first_ = 0;
    std::uint32_t state_last_ = 0;
    std::uint32_t position_first_ = 0;
    std::uint32_t position_last_ = 0;
    std::uint32_t dimension_first_ = 0;
    std::uint32_t dimension_last_ = 0;
    char operation_ = 0;
};

}  // namespace orvane2
