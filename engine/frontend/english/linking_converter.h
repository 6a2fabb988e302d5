// Linking of adjacent English words: the last phoneme of a word and the
// first of the next are renamed or deleted by rules from the configuration.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/label/structured_text.h"

namespace orvane2 {

class Configuration;
class IStringIdMapper;

// (last phoneme, first phoneme) -> (new last, new first); an empty
// replacement deletes the phoneme.
class PhonemeConverter {
public:
    using Pair = std::pair<std::string, std::string>;
    virtual ~PhonemeConverter() = default;

    // "A,B:C,D;..." with "<null>" (any case) for an empty field. False for a
    // malformed rule, an empty A or B, or a repeated (A, B); the table is
    // cleared first.
    bool SetRules(const std::string& text);
    // True when (last of `left`, first of `right`) has a rule; the rule then
    // changes each side whose word carries no "pronunciation" key.
    bool Apply(StructuredText::Word& left, StructuredText::Word& right) const;
    std::size_t GetSize() const noexcept { return table_.size(); }

private:
    std::map<Pair, Pair> table_;
};

class ConversionRule {
public:
    ConversionRule(std::uint64_t left_id, std::uint64_t right_id) noexcept
        : left_id_(left_id), right_id_(right_id) {}
    virtual ~ConversionRule() = default;

    bool Matches(std::uint64_t left, std::uint64_t right) const noexcept {
        return (left_id_ == 0 || left_id_ == left) && (right_id_ == 0 || right_id_ == right);
    }
    PhonemeConverter& GetConverter() noexcept { return converter_; }
    const PhonemeConverter& GetConverter() const noexcept { return converter_; }

private:
    std::uint64_t left_id_;   // 0 = any word
    std::uint64_t right_id_;  // 0 = any word
    PhonemeConverter converter_;
};

class LinkingConverter {
public:
    virtual ~LinkingConverter() = default;

    // Rules from "LINKING_RULES" ("prev,next:KEY;..." with "*" for any word);
    // words are added to `vocabulary`. An absent or empty key loads no rules.
    bool Load(const Configuration& configuration, IStringIdMapper& vocabulary);
    // Applies the first matching rule at every word junction; always true.
    bool Convert(StructuredText::DataManager& data) const;
    void Clear() { rules_.clear(); }
    std::size_t GetRuleCount() const noexcept { return rules_.size(); }

private:
    std::vector<std::unique_ptr<ConversionRule>> rules_;
};

}  // namespace orvane2
