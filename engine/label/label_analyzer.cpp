#include "engine/label/label_analyzer.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace orvane2 {

// Wildcards in a label make the matcher try every delimiter that may end
// them. Whether the rest of the label matches from a given byte and
// delimiter on never depends on how the matcher got there, so a failed try
// is remembered and not repeated: a label full of wildcards then costs at
// most (label length x delimiters) tries instead of exponentially many.
struct LabelAnalyzer::Backtracking {
    std::string_view middle;
    std::unique_ptr<std::unordered_set<std::uint64_t>> failed;

    std::uint64_t Key(std::string_view text, std::size_t delimiter, std::size_t count) const {
        return static_cast<std::uint64_t>(text.data() - middle.data()) * (count + 1) + delimiter;
    }
};

void LabelAnalyzer::Clear() noexcept {
    delimiters_.clear();
    occurrences_.fill(0);
}

void LabelAnalyzer::SetFormat(const std::string& pattern) {
    Clear();
    if (pattern.empty()) return;

    std::size_t begin = 0;
    bool ends_with_separator = false;
    while (true) {
        const std::size_t star = pattern.find('*', begin);
        if (star == std::string::npos) {
            delimiters_.push_back(pattern.substr(begin));
            ends_with_separator = false;
            break;
        }
        delimiters_.push_back(pattern.substr(begin, star - begin));
        std::size_t after = star;
        while (after < pattern.size() && pattern[after] == '*') ++after;
        begin = after;
        if (begin >= pattern.size()) {
            ends_with_separator = true;
            break;
        }
    }
    if (ends_with_separator) delimiters_.emplace_back();

    for (const std::string& delimiter : delimiters_) {
        for (const char byte : delimiter) ++occurrences_[static_cast<unsigned char>(byte)];
    }
}

// The part of `label` between prefix and suffix; false when they do not fit.
bool LabelAnalyzer::Middle(std::string_view label, std::string_view& middle) const {
    std::size_t begin = 0;
    const std::string& prefix = delimiters_.front();
    if (!prefix.empty() && label.front() != '*') {
        if (label.substr(0, prefix.size()) != prefix) return false;
        begin = prefix.size();
    }

    std::size_t end = label.size();
    const std::string& suffix = delimiters_.back();
    if (!suffix.empty() && label.back() != '*') {
        if (label.size() < suffix.size() || label.substr(label.size() - suffix.size()) != suffix) {
            return false;
        }
        end = label.size() - suffix.size();
    }
    // Prefix and suffix overlapping leave no room for the fields.
    if (end < begin) return false;
    middle = label.substr(begin, end - begin);
    return true;
}

bool LabelAnalyzer::Analyze(std::string_view label, IResult& result) const {
    if (delimiters_.empty()) return true;
    if (delimiters_.size() < 2 || label.empty()) return false;
    std::string_view middle;
    if (!Middle(label, middle)) return false;

    if (delimiters_.size() == 2) {
        result.SetField(0, std::string(middle));
        return true;
    }
    Backtracking backtracking{middle, nullptr};
    return Match(middle, 1, result, 0, backtracking);
}

// Matches `text` against the inner delimiters from `first_delimiter` on; the
// field that begins at the start of `text` has number `offset`. Offsets are
// carried as numbers instead of nested receivers so that reporting a field
// costs one call however deep the match is.
bool LabelAnalyzer::Match(std::string_view text, std::size_t first_delimiter, IResult& result,
                          std::uint64_t offset, Backtracking& backtracking) const {
    const std::size_t inner_end = delimiters_.size() - 1;  // the suffix is not inner
    if (text.empty()) return false;
    if (text.size() == 1 && text.front() == '*') return true;
    if (first_delimiter >= inner_end) {
        result.SetField(offset, std::string(text));
        return true;
    }

    if (text.front() == '*') {
        // A wildcard stands for one or more whole fields: try each following
        // delimiter as the one that ends it.
        for (std::size_t i = first_delimiter; i < inner_end; ++i) {
            const std::string& delimiter = delimiters_[i];
            if (text.size() < 1 + delimiter.size() + 1) continue;
            if (text.compare(1, delimiter.size(), delimiter) != 0) continue;
            const std::string_view rest = text.substr(1 + delimiter.size());
            const std::uint64_t key = backtracking.Key(rest, i + 1, delimiters_.size());
            if (backtracking.failed != nullptr && backtracking.failed->count(key) != 0) continue;
            if (Match(rest, i + 1, result, offset + (i - first_delimiter) + 1, backtracking)) {
                return true;
            }
            if (backtracking.failed == nullptr) {
                backtracking.failed = std::make_unique<std::unordered_set<std::uint64_t>>();
            }
            backtracking.failed->insert(key);
        }
        return false;
    }

    const std::string& delimiter = delimiters_[first_delimiter];
    for (std::size_t p = 1; p + delimiter.size() < text.size(); ++p) {
        if (occurrences_[static_cast<unsigned char>(text[p])] == 0) continue;
        if (text.compare(p, delimiter.size(), delimiter) != 0) continue;
        // The first occurrence decides; later ones are not tried.
        if (!Match(text.substr(p + delimiter.size()), first_delimiter + 1, result, offset + 1,
                   backtracking)) {
            return false;
        }
        result.SetField(offset, std::string(text.substr(0, p)));
        return true;
    }
    return false;
}

// Every way a pattern's middle part fits the inner delimiters, following the
// matcher's rules, kept to at most two distinct field assignments per state
// (text position, next delimiter) and tier, so that even a pattern full of
// wildcards costs polynomial time. Field numbers in an assignment are
// relative to the field that begins at the state's position. Tier 0 holds
// assignments whose fixed values hold no delimiter of the format, tier 1
// those where some value does ("a=3" read as one field); a value holding a
// `*` can match no label and only sets the `starred` flag.
struct LabelAnalyzer::Placements {
    using Assignment = std::vector<std::pair<std::uint64_t, std::string_view>>;
    struct Found {
        std::vector<Assignment> tiers[2];
        bool starred = false;
    };

    // Real patterns have a few wildcards; one with so many that the search
    // outgrows this is placed as the matcher places it.
    static constexpr std::size_t kBudgetBytes = 256 * 1024;

    const LabelAnalyzer& analyzer;
    std::string_view middle;
    std::unordered_map<std::uint64_t, Found> memo;
    std::size_t spent = 0;
    bool exhausted = false;

    void Add(std::vector<Assignment>& into, Assignment a) {
        if (into.size() >= 2) return;
        for (const Assignment& b : into) {
            if (b == a) return;
        }
        spent += sizeof(Assignment) + a.size() * sizeof(Assignment::value_type);
        into.push_back(std::move(a));
    }

    int TierOf(std::string_view value) const {
        for (const std::string& delimiter : analyzer.delimiters_) {
            if (!delimiter.empty() && value.find(delimiter) != std::string_view::npos) return 1;
        }
        return 0;
    }

    // Adds every assignment of `rest`, shifted by `shift` fields, behind an
    // optional fixed value of field 0.
    void Combine(Found& found, const Found& rest, std::uint64_t shift, const std::string_view* value,
                        int value_tier) {
        found.starred = found.starred || rest.starred;
        for (int tier = 0; tier < 2; ++tier) {
            for (const Assignment& a : rest.tiers[tier]) {
                Assignment shifted;
                if (value != nullptr) shifted.emplace_back(0, *value);
                for (const auto& [field, v] : a) shifted.emplace_back(field + shift, v);
                Add(found.tiers[std::max(tier, value_tier)], std::move(shifted));
            }
        }
    }

    const Found& Of(std::size_t position, std::size_t first_delimiter) {
        const auto& delimiters = analyzer.delimiters_;
        const std::uint64_t key = static_cast<std::uint64_t>(position) * (delimiters.size() + 1) + first_delimiter;
        if (const auto at = memo.find(key); at != memo.end()) return at->second;
        static const Found kNothing;
        spent += sizeof(Found) + 4 * sizeof(void*);
        if (exhausted || spent > kBudgetBytes) {
            exhausted = true;
            return kNothing;
        }
        Found found;
        const std::size_t inner_end = delimiters.size() - 1;
        const std::string_view text = middle.substr(position);
        if (text.empty()) {
        } else if (text == "*") {
            found.tiers[0].emplace_back();
        } else if (first_delimiter >= inner_end) {
            if (text.find('*') == std::string_view::npos) {
                found.tiers[TierOf(text)].push_back({{0, text}});
            } else {
                found.starred = true;
            }
        } else if (text.front() == '*') {
            for (std::size_t i = first_delimiter; i < inner_end; ++i) {
                const std::string& delimiter = delimiters[i];
                if (text.size() < 1 + delimiter.size() + 1) continue;
                if (text.compare(1, delimiter.size(), delimiter) != 0) continue;
                Combine(found, Of(position + 1 + delimiter.size(), i + 1), (i - first_delimiter) + 1, nullptr, 0);
            }
        } else {
            const std::string& delimiter = delimiters[first_delimiter];
            for (std::size_t p = 1; p + delimiter.size() < text.size(); ++p) {
                if (analyzer.occurrences_[static_cast<unsigned char>(text[p])] == 0) continue;
                if (text.compare(p, delimiter.size(), delimiter) != 0) continue;
                // As in the matcher, the first occurrence decides.
                const Found& rest = Of(position + p + delimiter.size(), first_delimiter + 1);
                const std::string_view value = text.substr(0, p);
                if (value.find('*') != std::string_view::npos) {
                    found.starred = rest.starred || !rest.tiers[0].empty() || !rest.tiers[1].empty();
                } else {
                    Combine(found, rest, 1, &value, TierOf(value));
                }
                break;
            }
        }
        return memo.emplace(key, std::move(found)).first->second;
    }
};

bool LabelAnalyzer::AnalyzePattern(std::string_view pattern, IResult& result, std::string* reason) const {
    auto refuse = [&](std::string why) {
        if (reason != nullptr) *reason = std::move(why);
        return false;
    };
    if (delimiters_.size() < 3 || pattern.empty()) {
        if (Analyze(pattern, result)) return true;
        return refuse("it does not fit the label format");
    }
    std::string_view middle;
    if (!Middle(pattern, middle)) return refuse("its ends do not fit the label format");
    Placements placements{*this, middle, {}};
    const Placements::Found& found = placements.Of(0, 1);
    if (placements.exhausted) {
        if (Analyze(pattern, result)) return true;
        return refuse("it does not fit the label format");
    }
    // The placements that read no delimiter into a value go first.
    const std::vector<Placements::Assignment>& best = found.tiers[found.tiers[0].empty() ? 1 : 0];
    if (best.empty()) {
        // Only placements that no label can match, or none: as the matcher
        // has it.
        if (Analyze(pattern, result)) return true;
        return refuse("it does not fit the label format");
    }
    if (best.size() > 1) {
        std::string why = "it fits the label format in more than one way (fields";
        for (const auto& assignment : best) {
            why += assignment.empty() ? std::string(" none") : " " + std::to_string(assignment.front().first);
            for (std::size_t k = 1; k < assignment.size(); ++k) why += "+" + std::to_string(assignment[k].first);
            if (&assignment != &best.back()) why += " or";
        }
        return refuse(why + ")");
    }
    const Placements::Assignment& only = best.front();
    for (auto it = only.rbegin(); it != only.rend(); ++it) result.SetField(it->first, std::string(it->second));
    return true;
}

LabelContextExtractor::LabelContextExtractor(const LabelAnalyzer& analyzer, const std::string& left,
                                             const std::string& right) {
    std::string probe;
    if (!left.empty()) {
        probe += '*';
        probe += left;
    }
    probe += 'x';
    if (!right.empty()) {
        probe += right;
        probe += '*';
    }
    index_ = -1;
    if (!analyzer.Analyze(probe, *this)) index_ = -1;
}

void LabelContextExtractor::SetField(std::uint64_t index, const std::string& value) {
    if (!value.empty()) {
        index_ = static_cast<std::int64_t>(index);
    } else if (static_cast<std::int64_t>(index) == index_) {
        index_ = -1;
    }
}

}  // namespace orvane2
