// Splits full-context label lines into their field values by a format
// pattern: a label line with `*` in place of each field ("*^*-*+*=*..."), and
// answers which field of a format lies between two delimiters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane2 {

class LabelAnalyzer {
public:
    // Receiver of split fields.
    class IResult {
    public:
        virtual ~IResult() = default;
        // index counts fields from 0.
        virtual void SetField(std::uint64_t index, const std::string& value) = 0;
    };

    LabelAnalyzer() = default;
    virtual ~LabelAnalyzer() = default;

    // Replaces the format. A run of `*` is one field; the text before the
    // first run is the prefix, the text after the last run the suffix (empty
    // when the pattern ends with `*`). An empty pattern leaves no format.
    void SetFormat(const std::string& pattern);
    // Back to no format.
    void Clear() noexcept;

    // Reports every field of `label` to `result` and returns true when the
    // line fits the format; a line that does not fit reports nothing. Fields
    // are reported from the last towards the first; a `*` in the label stands
    // for one or more whole fields, which are then not reported. Without a
    // format every label fits and nothing is reported. Does not modify the
    // analyzer, so several threads may split lines at once.
    bool Analyze(std::string_view label, IResult& result) const;

    // Places a pattern (a label with `*` wildcards) on the format as Analyze
    // does, but refuses one whose fixed fields can be placed in more than one
    // way ("*=3@*" when both "=*@" and another "=*@" run exist): the first
    // way that fits would silently test another field. A placement that reads
    // a delimiter of the format into a fixed value ("a=3" as one field) counts
    // only when none without exists, and one that puts a `*` into a fixed
    // value (which no label can match) only when no other exists at all.
    // On refusal `reason`, when given, says why.
    bool AnalyzePattern(std::string_view pattern, IResult& result, std::string* reason = nullptr) const;

    const std::vector<std::string>& GetDelimiters() const noexcept { return delimiters_; }
    // Number of fields of the format (0 without a format).
    std::uint64_t GetFieldCount() const noexcept {
        return delimiters_.size() < 2 ? 0 : delimiters_.size() - 1;
    }

private:
    struct Backtracking;
    struct Placements;
    bool Middle(std::string_view label, std::string_view& middle) const;
    bool Match(std::string_view text, std::size_t first_delimiter, IResult& result, std::uint64_t offset,
               Backtracking& backtracking) const;

    // delimiters_[0] is the prefix, back() the suffix.
    std::vector<std::string> delimiters_;
    // How often each byte value occurs in all delimiters together; lets the
    // literal scan skip bytes that cannot begin a delimiter.
    std::array<std::uint64_t, 256> occurrences_{};
};

// Finds the field that a format encloses between `left` and `right`
// ("-" and "+" give the current-phoneme field of the talker formats).
class LabelContextExtractor : public LabelAnalyzer::IResult {
public:
    LabelContextExtractor() = default;
    LabelContextExtractor(const LabelAnalyzer& analyzer, const std::string& left, const std::string& right);
    LabelContextExtractor(const LabelContextExtractor&) = default;
    LabelContextExtractor& operator=(const LabelContextExtractor&) = default;

    // The field number, or -1 when the format has no such field.
    std::int64_t GetIndex() const noexcept { return index_; }

    void SetField(std::uint64_t index, const std::string& value) override;

private:
    std::int64_t index_ = -1;
};

}  // namespace orvane2
