// Delimiter and mark matchers used by the text segmenter.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nlp::detail {

class IStrMatcher {
public:
    virtual ~IStrMatcher() = default;
    // Matched length in bytes, 0 for no match.
    virtual std::size_t Match(const char* bytes, std::size_t available) const = 0;
};

class PrefixMatcher : public IStrMatcher {
public:
    explicit PrefixMatcher(std::string pattern) : pattern_(std::move(pattern)) {}
    std::size_t Match(const char* bytes, std::size_t available) const override;
    const std::string& pattern() const { return pattern_; }

private:
    std::string pattern_;
};

// The pattern plus any white space (space, tab, LF, CR) behind it.
class PrefixWithWsMatcher : public PrefixMatcher {
public:
    using PrefixMatcher::PrefixMatcher;
    std::size_t Match(const char* bytes, std::size_t available) const override;
};

class NeverMatcher : public IStrMatcher {
public:
    std::size_t Match(const char*, std::size_t) const override { return 0; }
};

using MatcherList = std::vector<std::unique_ptr<IStrMatcher>>;

// The first match of a list, 0 for none.
std::size_t MatchAny(const MatcherList& list, const char* bytes, std::size_t available);

struct DelimiterSet {
    // Indexed by the text-format code.
    std::array<MatcherList, 4> sentenceEnds, pauses, unitStarts;
    MatcherList tagOpen, tagClose, rubyOpen, rubySeparator, rubyClose;

    DelimiterSet(std::int32_t encoding, const std::vector<std::string>& tagOpenMarks,
                 const std::vector<std::string>& tagCloseMarks, const std::string& rubyOpenMark,
                 const std::string& rubySeparatorMark, const std::string& rubyCloseMark);
};

}  // namespace nlp::detail
